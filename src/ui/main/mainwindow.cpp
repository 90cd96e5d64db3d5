#include "ui/main/mainwindow.h"

#include "core/common/messageboxes.h"
#include "core/common/operateonly.h"
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "core/sequence/sequenceplayer.h"
#include "core/settings/preferences.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/keypad.h"
#include "ui/effects/effectspage.h"
#include "ui/main/linestatus.h"
#include "ui/main/operateonlyview.h"
#include "ui/main/setupkeeper.h"
#include "ui/main/setuppage.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/presets/presetspanel.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/classicfont.h"
#include "ui/toolkit/containeraccessible.h"
#include "ui/toolkit/lazytabs.h"
#include "ui/toolkit/windowplaces.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/undoactions.h"
#include "ui/wall/workspaceview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>

namespace {

// `keys` anywhere in `window` clicks `button`, whichever page is in front;
// the button's tooltip names the keys.
QShortcut *AddShortcut(QWidget *window, const QKeySequence &keys, QAbstractButton *button)
{
    auto *shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(button->toolTip(), keys.toString(QKeySequence::NativeText)));
    return shortcut;
}

} // namespace

MainWindow::MainWindow(WallModel &model, Sequence &sequence, SequencePlayer &player, Link &link,
                       WallCommands &commands, Document &document, Preferences &preferences,
                       SourceDirectory &directory, MessageBoxes &boxes, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_model(model), m_sequenceDocument(sequence), m_player(player), m_commands(commands),
      m_boxes(boxes), m_link(link), m_document(document), m_preferences(preferences),
      m_directory(directory)
{
    setObjectName(QStringLiteral("TForm2"));
    // Before any window or page is made: without it the windows and pages
    // would be unnamed panes ("filler") to a screen reader.
    ContainerAccessible::installFactory();
    setFont(ClassicFont(8, 0, true));
    // Smaller, the pages' controls would be cut off; larger, the workspace
    // takes what there is more.
    setMinimumSize(DefaultSize);
    resize(DefaultSize);

    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_notebook->setAccessibleName(QStringLiteral("Pages"));
    m_notebook->setGeometry(rect());
    m_notebook->setUsesScrollButtons(false);
    // Beside the tabs, so that every page shows what the line is doing.
    m_notebook->setCornerWidget(new LineStatus(m_link, m_notebook), Qt::TopRightCorner);

    // Made inside the notebook, so that their controls take the window's
    // font as they are made, not all over again when a tab takes them.
    m_editWall = new EditWallPage(m_model, commands, m_notebook);
    m_notebook->addTab(m_editWall, QStringLiteral("Edit Wall"));
    // The other pages wait until they are first shown or asked for.
    m_startDirectory = m_directory.path();
    m_defaultDirectory = m_startDirectory;
    m_lazyPages = new LazyTabs(*m_notebook);
    m_sequenceTab
        = m_lazyPages->add(QStringLiteral("Sequence"), [this] { return makeSequencePage(); });
    m_effectsTab
        = m_lazyPages->add(QStringLiteral("Effects"), [this] { return makeEffectsPage(); });
    m_setUpTab = m_lazyPages->add(QStringLiteral("SetUp"), [this] { return makeSetUpPage(); });
    connect(m_editWall, &EditWallPage::patchSaveRequested, this, &MainWindow::showPatchSave);
    connect(&m_editWall->editor(), &WallEditor::monitorSettingsRequested, this,
            &MainWindow::openDisplayWindow);
    connect(m_editWall, &EditWallPage::displayControllerRequested, this,
            &MainWindow::lendLineToDisplayWindow);
    // Any page brought to the front stops a running sequence.
    connect(m_notebook, &QTabWidget::currentChanged, this, [this] { m_player.runner().stop(); });
    connect(&m_player, &SequencePlayer::titleRequested, this, [this](const QString &title) {
        // A sequence that stopped gives the title back to the document,
        // with its mark of unsaved work.
        if (!m_player.runner().running()) {
            updateTitle();
            return;
        }
        setWindowTitle(operateOnly() ? title + QStringLiteral(" - ") + OperateOnly::Caption
                                     : title);
    });
    connect(&m_preferences, &Preferences::defaultDirectoryChanged, this,
            &MainWindow::followDefaultDirectory);
    connect(&m_preferences, &Preferences::defaultFileNameChanged, this,
            &MainWindow::followDefaultDirectory);
    followDefaultDirectory();
    // "Global Device Properties" and "Move Wall" are kept with the preferences;
    // the editor acts on them, and "Move Wall" is cleared by the editor too.
    WallEditor &editor = m_editWall->editor();
    editor.setBoxes(&boxes);
    editor.setGlobalProperties(m_preferences.globalDeviceProperties());
    connect(&m_preferences, &Preferences::globalDevicePropertiesChanged, &editor,
            &WallEditor::setGlobalProperties);
    editor.setMoveWall(m_preferences.moveWall());
    connect(&m_preferences, &Preferences::moveWallChanged, &editor, &WallEditor::setMoveWall);
    connect(&editor, &WallEditor::moveWallChanged, &m_preferences, &Preferences::setMoveWall);
    m_setupKeeper = std::make_unique<SetupKeeper>(m_preferences, boxes);

    m_saveShortcut = AddShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_S),
                                 m_editWall->findChild<QPushButton *>(QStringLiteral("imgbtn12")));
    AddShortcut(this, QKeySequence(Qt::Key_F5),
                m_editWall->findChild<QPushButton *>(QStringLiteral("Refresh")));
    // The same end as the window's close button.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto *traffic = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(traffic, &QShortcut::activated, this, &MainWindow::lineTrafficRequested);
}

template <typename Make>
auto MainWindow::madeAtStartDirectory(Make make)
{
    const QString here = m_directory.path();
    m_directory.setPath(m_startDirectory);
    auto *page = make();
    m_directory.setPath(here);
    return page;
}

SequencePage *MainWindow::makeSequencePage()
{
    m_sequence = madeAtStartDirectory([this] {
        return new SequencePage(m_sequenceDocument, m_player.runner(), m_commands, m_boxes,
                                m_directory, m_notebook);
    });
    emit sequencePageMade(m_sequence);
    removeEditControls(m_sequence);
    return m_sequence;
}

EffectsPage *MainWindow::makeEffectsPage()
{
    m_effects = madeAtStartDirectory([this] {
        auto *page = new EffectsPage(m_commands, m_directory, m_notebook);
        m_presets = new PresetsPanel(m_commands, page);
        m_presets->move(344, 8);
        return page;
    });
    m_effects->setEffectFiles(m_effectFiles);
    connect(m_presets, &PresetsPanel::patchSaveRequested, this, &MainWindow::showPatchSave);
    connect(m_effects, &EffectsPage::editWallRequested, this,
            [this] { m_notebook->setCurrentWidget(m_editWall); });
    emit effectsPageMade(m_effects);
    removeEditControls(m_effects);
    return m_effects;
}

SetUpPage *MainWindow::makeSetUpPage()
{
    // From now on the page's own list follows the default directory.
    m_followingDefault = false;
    m_setUp = madeAtStartDirectory(
        [this] { return new SetUpPage(m_preferences, m_link, m_directory, m_notebook); });
    connect(m_setUp, &SetUpPage::reopenPortRequested, this, &MainWindow::reopenPortRequested);
    connect(m_setUp, &SetUpPage::lineTrafficRequested, this, &MainWindow::lineTrafficRequested);
    connect(m_setUp, &SetUpPage::simulatedWallRequested, this, &MainWindow::simulatedWallRequested);
    emit setUpPageMade(m_setUp);
    removeEditControls(m_setUp);
    return m_setUp;
}

SequencePage *MainWindow::sequencePage() const
{
    return static_cast<SequencePage *>(m_lazyPages->page(m_sequenceTab));
}

EffectsPage *MainWindow::effectsPage() const
{
    return static_cast<EffectsPage *>(m_lazyPages->page(m_effectsTab));
}

SetUpPage *MainWindow::setUpPage() const
{
    return static_cast<SetUpPage *>(m_lazyPages->page(m_setUpTab));
}

void MainWindow::followDefaultDirectory()
{
    // What the SetUp page's directory list does whenever the default file
    // changes: move to the directory when it is elsewhere and exists, make
    // it the source directory, and hand back the clean path when that is new.
    if (!m_followingDefault)
        return;
    const QString wanted = m_preferences.defaultDirectory();
    if (wanted.isEmpty() || wanted == m_defaultDirectory)
        return;
    const QString path = QDir::cleanPath(m_directory.resolve(wanted));
    if (KindOfFile(path) != FileKind::Directory)
        return;
    const bool changed = path != m_defaultDirectory;
    m_defaultDirectory = path;
    m_directory.setPath(path);
    if (changed)
        m_preferences.setDefaultDirectory(path);
}

MainWindow::~MainWindow()
{
    // The pages go before the notebook is gone; their leaving must not stop
    // a sequence on a page half destroyed.
    disconnect(m_notebook, nullptr, nullptr, nullptr);
}

void MainWindow::startUp()
{
    m_model.monitorWidth = 32;
    m_model.monitorHeight = 24;

    // Where the operator left it, or in the middle of the screen; a full
    // screen or minimized start keeps what its state gives it. Shown first,
    // so that every box of the following steps stands over it.
    if (windowState() == Qt::WindowNoState && (!m_places || !m_places->follow(this))) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();

    m_model.verticalLines = 558;

    m_model.setCurrentWall(*m_model.createWall());
    m_editWall->createOutputMarkers();

    m_link.serialEnabled = true;
    m_document.currentFileName = QStringLiteral("untitled.mur");
    updateTitle();

    m_preferences.setDisplayType(Preferences::DisplayType::Cubes);
}

void MainWindow::setEffectFiles(EffectFiles *files)
{
    m_effectFiles = files;
    if (m_effects)
        m_effects->setEffectFiles(files);
}

void MainWindow::setHistory(WorkspaceHistory *history)
{
    m_history = history;
    m_editWall->editor().setHistory(history);
    m_undoActions = new UndoActions(*history, this);
    // On the window, so that the shortcuts work on every page.
    addActions({m_undoActions->undo(), m_undoActions->redo()});
    m_editWall->addUndoItems(m_undoActions->undo(), m_undoActions->redo());
    connect(history, &WorkspaceHistory::modifiedChanged, this, &MainWindow::updateTitle);
}

bool MainWindow::operateOnly() const
{
    return m_lock && m_lock->isOn();
}

void MainWindow::setOperateOnly(OperateOnly &lock)
{
    m_lock = &lock;
    m_editWall->editor().setOperateOnly(&lock);
    if (!lock.isOn())
        return;
    m_operateOnlyView = new OperateOnlyView(lock, *m_notebook, *this);
    // The workspace stays to show the wall; the keyboard has nothing to do
    // there.
    m_editWall->workspace()->setFocusPolicy(Qt::NoFocus);
    for (QWidget *page : {static_cast<QWidget *>(m_editWall), static_cast<QWidget *>(m_sequence),
                          static_cast<QWidget *>(m_effects), static_cast<QWidget *>(m_setUp)}) {
        if (page)
            m_operateOnlyView->removeEditControls(page);
    }
    m_operateOnlyView->refuse(m_saveShortcut, QStringLiteral("Saving the effect (Ctrl+S)"));
    // Out of the window and its popups, so that their keys meet only the
    // refusals below.
    if (m_undoActions) {
        for (QWidget *holder :
             {static_cast<QWidget *>(this), static_cast<QWidget *>(m_editWall->paintpopup()),
              static_cast<QWidget *>(m_editWall->monpopup())}) {
            holder->removeAction(m_undoActions->undo());
            holder->removeAction(m_undoActions->redo());
        }
    }
    m_operateOnlyView->refuse(QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("Undo (Ctrl+Z)"));
    m_operateOnlyView->refuse(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                              QStringLiteral("Redo (Ctrl+Shift+Z)"));
    m_operateOnlyView->refuse(QKeySequence(Qt::CTRL | Qt::Key_Y), QStringLiteral("Redo (Ctrl+Y)"));
    updateTitle();
}

QLabel *MainWindow::operateOnlyStatus() const
{
    return m_operateOnlyView ? m_operateOnlyView->status() : nullptr;
}

void MainWindow::removeEditControls(QWidget *page)
{
    if (m_operateOnlyView)
        m_operateOnlyView->removeEditControls(page);
}

void MainWindow::showPatchSave()
{
    if (m_lock && m_lock->refuses(QStringLiteral("Storing into the memory banks")))
        return;
    if (PatchSaveDialog *dialog = m_patchDialog ? m_patchDialog() : nullptr)
        dialog->openFor(m_model.count());
}

namespace {

// The window of the chosen display make, or none.
QDialog *DisplayWindow(Preferences::DisplayType type, const std::function<Keypad *()> &keypad,
                       const std::function<CubeController *()> &cubes)
{
    switch (type) {
    case Preferences::DisplayType::Cubes:
        return cubes ? cubes() : nullptr;
    case Preferences::DisplayType::KeypadMonitors:
        return keypad ? keypad() : nullptr;
    case Preferences::DisplayType::None:
        break;
    }
    return nullptr;
}

} // namespace

void MainWindow::openDisplayWindow()
{
    if (QDialog *window = DisplayWindow(m_preferences.displayType(), m_keypad, m_cubeController))
        window->open();
}

void MainWindow::lendLineToDisplayWindow()
{
    // The port before the window opened, not one the cube window switched to.
    m_lineOwner->lendLine();
    QDialog *window = DisplayWindow(m_preferences.displayType(), m_keypad, m_cubeController);
    if (!window) {
        m_lineOwner->giveBackToSplitters();
        return;
    }
    connect(window, &QDialog::finished, m_lineOwner, &LineOwner::giveBackToSplitters,
            Qt::SingleShotConnection);
    window->open();
}

void MainWindow::showSetUpPage()
{
    m_notebook->setCurrentWidget(setUpPage());
}

void MainWindow::showSequencePage()
{
    m_notebook->setCurrentWidget(sequencePage());
}

void MainWindow::updateTitle()
{
    const bool modified = m_history && m_history->isModified();
    // Qt shows the mark of unsaved work where [*] stands.
    setWindowTitle(m_document.title() + QStringLiteral("[*]")
                   + (operateOnly() ? QStringLiteral(" - ") + OperateOnly::Caption : QString()));
    setWindowModified(modified);
    // The title names the file; the whole path is here for a screen reader
    // and for the desktop.
    const QString path = m_document.shownPath();
    setWindowFilePath(path);
    setAccessibleDescription(path.isEmpty() ? QString()
                                            : QStringLiteral("Effect file: %1").arg(path));
}

void MainWindow::closeProgram(Closing closing)
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_places)
        m_places->saveOpen();
    // Nothing could change the settings, and an operate-only station's
    // file may well be read-only: it stays as it was.
    if (operateOnly())
        return;
    // A failed write is reported; the port stays open for what is still
    // queued for the wall, which the application sends before it ends.
    m_setupKeeper->writeAtClose(closing == Closing::FromWindow
                                    ? SetupKeeper::FailureReport::InBox
                                    : SetupKeeper::FailureReport::OnStandardError);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_notebook->setGeometry(rect());
    m_editWall->setExtraSpace(size().expandedTo(DefaultSize) - DefaultSize);
}

namespace {

bool savingSession()
{
#if QT_CONFIG(sessionmanager)
    return qGuiApp && qGuiApp->isSavingSession();
#else
    return false;
#endif
}

} // namespace

bool MainWindow::mayClose()
{
    // Nothing can be saved: there is nothing to ask.
    if (!m_history || !m_history->isModified() || operateOnly())
        return true;
    const MessageBoxes::Answer answer = m_boxes.ask(
        MessageBoxes::Kind::Confirmation,
        QStringLiteral("Save changes to %1?").arg(ShownName(m_document.currentFileName)),
        MessageBoxes::Buttons::SaveDiscardCancel,
        QStringLiteral("The workspace differs from its file. Changes not saved are lost."));
    switch (answer) {
    case MessageBoxes::Answer::Save:
        // A save that failed has told why; the work stays.
        return m_effectFiles && m_effectFiles->save();
    case MessageBoxes::Answer::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A signal or the end of the session closed the program already, and
    // nobody may be there to answer.
    if (!m_closed && !savingSession() && !mayClose()) {
        event->ignore();
        return;
    }
    closeProgram();
    event->accept();
    emit closed();
}
