#include "ui/main/mainwindow.h"

#include "ui/display/keypad.h"
#include "ui/display/cubecontroller.h"
#include "core/effects/document.h"
#include "ui/effects/effectspage.h"
#include "core/line/link.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/presets/presetspanel.h"
#include "ui/sequence/sequencepage.h"
#include "ui/main/setupkeeper.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/classicfont.h"
#include "ui/wall/editwallpage.h"
#include "core/wall/wallmodel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

MainWindow::MainWindow(WallModel &model, Link &link, Splitter &splitter, Document &document,
               MessageBoxes &boxes, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_model(model), m_link(link), m_document(document)
{
    setObjectName(QStringLiteral("TForm2"));
    setFont(ClassicFont(8, 0, true));
    setFixedSize(638, 430);

    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_notebook->setAccessibleName(QStringLiteral("Pages"));
    m_notebook->setGeometry(0, 0, 638, 430);
    m_notebook->setUsesScrollButtons(false);

    m_editWall = new EditWallPage(m_model, splitter);
    m_sequence = new SequencePage(splitter, document, boxes);
    m_effects = new EffectsPage(splitter);
    m_setUp = new SetUpPage(m_link, m_model);
    m_notebook->addTab(m_editWall, QStringLiteral("Edit Wall"));
    m_notebook->addTab(m_sequence, QStringLiteral("Sequence"));
    m_notebook->addTab(m_effects, QStringLiteral("Effects"));
    m_notebook->addTab(m_setUp, QStringLiteral("SetUp"));
    m_presets = new PresetsPanel(splitter, m_effects);
    m_presets->move(344, 8);
    connect(m_presets, &PresetsPanel::patchSaveRequested, this, &MainWindow::Panel4Click);
    connect(m_editWall, &EditWallPage::patchSaveRequested, this, &MainWindow::Panel4Click);
    connect(&m_editWall->editor(), &WallEditor::monitorSettingsRequested, this,
            &MainWindow::MonitorSettings1Click);
    connect(m_editWall, &EditWallPage::displayControllerRequested, this, &MainWindow::BitBtn11Click);
    // Any page brought to the front stops a running sequence.
    connect(m_notebook, &QTabWidget::currentChanged, m_sequence, &SequencePage::Button12Click);
    connect(m_sequence, &SequencePage::titleRequested, this, &QWidget::setWindowTitle);
    // "Global Device Properties" is a preference of the SetUp page.
    m_editWall->editor().setGlobalProperties(m_setUp->globalProperties());
    connect(m_setUp->checkBox2(), &QCheckBox::toggled, &m_editWall->editor(),
            &WallEditor::setGlobalProperties);
    m_setupKeeper = std::make_unique<SetupKeeper>(*m_notebook, *m_editWall, *m_sequence, *m_setUp,
                                                  m_link, boxes);
    connect(m_effects, &EffectsPage::editWallRequested, this,
            [this] { m_notebook->setCurrentWidget(m_editWall); });
}

MainWindow::~MainWindow()
{
    // The pages go before the notebook is gone; their leaving must not stop
    // a sequence on a page half destroyed.
    disconnect(m_notebook, nullptr, nullptr, nullptr);
}

void MainWindow::FormCreate()
{
    m_model.MonitorWidth = 32;
    m_model.MonitorHeight = 24;

    // Shown first, so that every box of the following steps stands over it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();

    m_model.VerticalLines = 558;

    m_model.setCurrentWall(*m_model.createWall());
    m_editWall->createOutputMarkers();

    m_link.SerialEnabled = true;
    m_document.CurrentFileName = QStringLiteral("untitled.mur");
    updateTitle();

    m_setUp->sel_proiettore()->setCurrentIndex(0);

    // The preferences, the port and the default effect or sequence; with no
    // port open the operator starts on the page that opens one.
    m_setupKeeper->readAtStart();
}

void MainWindow::setEffectFiles(EffectFiles *files)
{
    m_setupKeeper->setEffectFiles(files);
}

void MainWindow::Panel4Click()
{
    if (m_patchDialog)
        m_patchDialog->openFor(m_model.count());
}

namespace {

// The window of the chosen display make, or none.
QDialog *DisplayWindow(int type, Keypad *keypad, CubeController *cubes)
{
    if (type == 0)
        return cubes;
    if (type == 1)
        return keypad;
    return nullptr;
}

} // namespace

void MainWindow::MonitorSettings1Click()
{
    if (QDialog *window
        = DisplayWindow(m_setUp->sel_proiettore()->currentIndex(), m_keypad, m_cubeController))
        window->open();
}

void MainWindow::BitBtn11Click()
{
    // The port before the window opened, not one the cube window switched to.
    const int saved = m_link.CurrentPort;
    QDialog *window
        = DisplayWindow(m_setUp->sel_proiettore()->currentIndex(), m_keypad, m_cubeController);
    if (!window) {
        m_link.OpenSplitterPort(saved);
        return;
    }
    connect(
        window, &QDialog::finished, this, [this, saved] { m_link.OpenSplitterPort(saved); },
        Qt::SingleShotConnection);
    window->open();
}

void MainWindow::updateTitle()
{
    setWindowTitle(m_document.title());
}

void MainWindow::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // A failed write is reported, and the port is closed all the same.
    m_setupKeeper->writeAtClose();
    m_link.Close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    emit closed();
}
