#include "app/application.h"

#include "core/effects/effectfiles.h"
#include "core/sequence/sequencerunner.h"
#include "ui/adjust/groupdialog.h"
#include "ui/adjust/monitordialog.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/keypad.h"
#include "ui/effects/effectspage.h"
#include "ui/main/lastchangeswindow.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/qtcolorchooser.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

Application::Application(MessageBoxes &boxes, PortBackend &backend, ColorChooser *colors)
    : link(backend, boxes), lineOwner(link), splitter(link), sequence(boxes), m_boxes(boxes),
      m_ownColors(colors ? nullptr : std::make_unique<QtColorChooser>()),
      m_colors(colors ? colors : m_ownColors.get())
{}

Application::~Application() = default;

// The order is fixed: the main window, whose creation steps run before any
// dialog exists, then monitor group parameters, wall size, patch save,
// selected monitor parameters, the keypad and the cube controller. Each
// goes back to where it was last, if that is still on a screen.
void Application::createWindows()
{
    // The default file's directory starts as the current one.
    preferences.setDefaultDirectory(QDir::currentPath());
    m_places = std::make_unique<WindowPlaces>(m_placesFile);
    m_mainWindow = std::make_unique<MainWindow>(model, sequence, link, splitter, document,
                                                preferences, m_boxes);
    m_mainWindow->setWindowPlaces(m_places.get());
    // Every change of the workspace is a step, from the first load on.
    m_mainWindow->setHistory(&history);
    monitorAdjuster.setHistory(&history);
    groupAdjuster.setHistory(&history);
    // The open dialog shows the values a step put back.
    QObject::connect(&history, &WorkspaceHistory::restored, &monitorAdjuster, [this] {
        if (monitorAdjuster.monitor())
            monitorAdjuster.setMonitor(monitorAdjuster.monitor());
    });
    connectPreferences();
    m_mainWindow->editWallPage()->setColorChooser(m_colors);
    // Before the creation steps, which may load the default effect.
    EditWallPage *editWall = m_mainWindow->editWallPage();
    m_effectFiles = std::make_unique<EffectFiles>(model, splitter, document, m_boxes);
    m_effectFiles->setHistory(&history);
    m_mainWindow->effectsPage()->setEffectFiles(m_effectFiles.get());
    m_mainWindow->sequencePage()->setEffectFiles(m_effectFiles.get());
    m_mainWindow->setEffectFiles(m_effectFiles.get());
    QObject::connect(m_effectFiles.get(), &EffectFiles::titleChanged, m_mainWindow.get(),
                     &MainWindow::updateTitle);
    QObject::connect(editWall, &EditWallPage::saveRequested, m_effectFiles.get(),
                     &EffectFiles::save);
    // Before the window first shows, in its creation steps.
    m_mainWindow->setWindowState(m_startWindowState);
    m_readingSettings = true;
    m_mainWindow->startUp();
    m_readingSettings = false;
    // What start-up built or loaded is where undo stops, and is no work to lose.
    history.reset();
    // A default sequence started while the wanted port is away waits for it.
    if (link.state() == Link::State::Offline)
        m_mainWindow->sequencePage()->runner().hold();

    m_groupDialog = std::make_unique<GroupDialog>(groupAdjuster, m_boxes, m_mainWindow.get());
    m_places->follow(m_groupDialog.get());
    WallEditor *editor = &editWall->editor();
    QObject::connect(editor, &WallEditor::groupHandedOver, m_groupDialog.get(),
                     &GroupDialog::takeGroup);
    QObject::connect(editor, &WallEditor::groupApplyRequested, &groupAdjuster,
                     &GroupAdjuster::apply);

    m_wallSize = std::make_unique<WallSizeDialog>(m_mainWindow.get());
    m_places->follow(m_wallSize.get());
    m_mainWindow->editWallPage()->setWallSizeDialog(m_wallSize.get());
    m_hints.setHints(m_wallSize.get(), preferences.showHelp());

    m_patchDialog = std::make_unique<PatchSaveDialog>(splitter, m_mainWindow.get());
    m_places->follow(m_patchDialog.get());
    m_mainWindow->setPatchDialog(m_patchDialog.get());
    m_hints.setHints(m_patchDialog.get(), preferences.showHelp());

    m_monitorDialog = std::make_unique<MonitorDialog>(monitorAdjuster, m_boxes, m_mainWindow.get());
    m_places->follow(m_monitorDialog.get());
    MonitorDialog *monitors = m_monitorDialog.get();
    QObject::connect(editor, &WallEditor::monitorPropertiesRequested, monitors,
                     [monitors](TMonitor *m) { monitors->showMonitor(*m); });
    QObject::connect(editor, &WallEditor::monitorPropertiesHideRequested, monitors, &QWidget::hide);
    QObject::connect(&model, &WallModel::wallAboutToBeRemoved, &monitorAdjuster,
                     [this](const TWall &wall) { monitorAdjuster.forgetWall(&wall); });
    // A monitor of device 001 outlives "Clear Workspace" and a load: the
    // dialog must not go on showing what it held before.
    QObject::connect(&model, &WallModel::monitorInUseChanged, &monitorAdjuster,
                     [this](const TMonitor *m) {
                         if (m == monitorAdjuster.monitor())
                             monitorAdjuster.recheckMonitor();
                     });
    QObject::connect(&model, &WallModel::devicesChanged, &monitorAdjuster,
                     [this] { monitorAdjuster.recheckMonitor(); });

    m_keypad = std::make_unique<Keypad>(link, m_mainWindow.get());
    m_places->follow(m_keypad.get());
    // Its creation writes the cubes' seven start-up commands.
    m_cubeController = std::make_unique<CubeController>(link, lineOwner, m_mainWindow.get());
    m_places->follow(m_cubeController.get());
    m_mainWindow->setDisplayWindows(m_keypad.get(), m_cubeController.get(), &lineOwner);
    QObject::connect(m_mainWindow.get(), &MainWindow::lineTrafficRequested, m_mainWindow.get(),
                     [this] { showLineTraffic(); });
}

void Application::showLineTraffic()
{
    if (!m_lineTraffic) {
        m_lineTraffic = std::make_unique<LineTrafficWindow>(traffic, m_boxes);
        if (m_places)
            m_places->follow(m_lineTraffic.get());
    }
    m_lineTraffic->setWindowState(m_lineTraffic->windowState() & ~Qt::WindowMinimized);
    m_lineTraffic->show();
    m_lineTraffic->raise();
    m_lineTraffic->activateWindow();
}

// Connected once the main window exists, so that its pages show a change
// before it acts, and before its creation steps read the settings.
void Application::connectPreferences()
{
    QObject::connect(&preferences, &Preferences::splitterPortChanged, &link,
                     [this] { openChosenPort(); });
    QObject::connect(m_mainWindow->setUpPage(), &SetUpPage::reopenPortRequested, &link,
                     [this] { openChosenPort(); });
    // The open may wait behind what is queued; when it fails, the choice
    // goes back to the port CurrentPort still names, which opens that one.
    QObject::connect(&link, &Link::openFailed, &preferences, [this](int n, Link::Use use) {
        if (use != Link::Use::Splitters || n != m_choosingPort)
            return;
        m_choosingPort = 0;
        // The port the settings name at start stays wanted: its adapter may
        // be plugged in later, and a boot without it must not lose it.
        if (m_readingSettings) {
            link.keepTrying(n);
            return;
        }
        preferences.setSplitterPort(link.CurrentPort);
    });
    QObject::connect(&link, &Link::portOpened, &preferences, [this](int n) {
        if (n == m_choosingPort)
            m_choosingPort = 0;
    });
    // The splitters may have lost power with the adapter: one full refresh
    // when a lost port is back.
    QObject::connect(&link, &Link::portRestored, &link, [this] {
        if (link.use() == Link::Use::Splitters)
            splitter.FullRefresh(model.devices());
    });
    // A show holds while nothing reaches the wall, and goes on with the
    // item it held at once after the refresh.
    SequenceRunner &runner = m_mainWindow->sequencePage()->runner();
    QObject::connect(&link, &Link::portLost, &link, [&runner] { runner.hold(); });
    QObject::connect(&link, &Link::portRestored, &link, [&runner] { runner.release(); });
    QObject::connect(&preferences, &Preferences::serialPortEnabledChanged, &link,
                     [this] { link.SerialEnabled = preferences.serialPortEnabled(); });
    QObject::connect(&preferences, &Preferences::lineStandardChanged, &preferences,
                     [this] { model.VerticalLines = preferences.verticalLines(); });
    // "Show Help" reaches the main window and the two dialogs that share its
    // setting; a dialog made after the settings were read takes it at birth.
    QObject::connect(&preferences, &Preferences::showHelpChanged, m_mainWindow.get(),
                     [this](bool on) {
                         m_hints.setHints(m_mainWindow.get(), on);
                         m_hints.setHints(m_wallSize.get(), on);
                         m_hints.setHints(m_patchDialog.get(), on);
                     });
}

void Application::openChosenPort()
{
    m_choosingPort = preferences.splitterPort();
    link.OpenSplitterPort(m_choosingPort);
}

void Application::sendLastChanges()
{
    if (link.isOpen() && !link.isIdle()) {
        LastChangesWindow window(finalDrain);
        finalDrain.start();
        if (finalDrain.isRunning())
            window.show();
        // Not an event loop's exec(): a signal during start-up asked the
        // application to quit already, which would end one at once.
        while (finalDrain.isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 unsent = link.Close();
    if (unsent > 0) {
        std::fprintf(stderr, "panomura: %lld bytes were not sent to the wall.\n",
                     static_cast<long long>(unsent));
    }
}
