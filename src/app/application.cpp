#include "app/application.h"

#include "app/remotemodule.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/sequence/sequencerunner.h"
#include "core/simulator/simulation.h"
#include "remote/remotecontrol.h"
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
#include "ui/simulator/simulatedwallwindow.h"
#include "ui/toolkit/qtcolorchooser.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

Application::Application(MessageBoxes &shownBoxes, PortBackend &backend, ColorChooser *colors)
    : boxes(shownBoxes), link(backend, boxes), lineOwner(link), splitter(link),
      sequence(boxes, sourceDirectory), sequencePlayer(sequence, splitter, document, boxes),
      m_boxes(boxes), m_ownColors(colors ? nullptr : std::make_unique<QtColorChooser>()),
      m_colors(colors ? colors : m_ownColors.get()), m_makeRemoteListener(RemoteModule())
{}

Application::~Application() = default;

// The order is fixed: the main window, whose creation steps run before any
// dialog exists, then what the dialogs stand for: monitor group parameters,
// wall size, patch save, selected monitor parameters, the keypad and the
// cube controller. The windows themselves are made when first wanted, and
// each goes back to where it was last, if that is still on a screen.
void Application::createWindows()
{
    // The one look at the process's current directory: bare names are
    // taken from where the program started, and so is the default file's
    // directory, until the lists move.
    sourceDirectory.setPath(CurrentDirectory());
    preferences.setDefaultDirectory(sourceDirectory.path());
    m_places = std::make_unique<WindowPlaces>(m_placesFile);
    m_mainWindow = std::make_unique<MainWindow>(model, sequence, sequencePlayer, link, splitter,
                                                document, preferences, sourceDirectory, m_boxes);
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
    m_effectFiles
        = std::make_unique<EffectFiles>(model, splitter, document, m_boxes, sourceDirectory);
    m_effectFiles->setHistory(&history);
    m_mainWindow->setEffectFiles(m_effectFiles.get());
    sequencePlayer.setEffectFiles(m_effectFiles.get());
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
        sequencePlayer.runner().hold();

    WallEditor *editor = &editWall->editor();
    QObject::connect(editor, &WallEditor::groupHandedOver, &groupAdjuster,
                     [this](const MonitorGroup &group) { makeGroupDialog()->takeGroup(group); });
    QObject::connect(editor, &WallEditor::groupApplyRequested, &groupAdjuster,
                     &GroupAdjuster::apply);

    editWall->setWallSizeDialog([this] { return makeWallSizeDialog(); });

    m_mainWindow->setPatchDialog([this] { return makePatchDialog(); });

    QObject::connect(editor, &WallEditor::monitorPropertiesRequested, &monitorAdjuster,
                     [this](TMonitor *m) { makeMonitorDialog()->showMonitor(*m); });
    QObject::connect(editor, &WallEditor::monitorPropertiesHideRequested, &monitorAdjuster, [this] {
        if (m_monitorDialog)
            m_monitorDialog->hide();
    });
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

    // The cube controller's first choices reach the cubes now, as if its
    // window were made here.
    for (const QByteArray &command : CubeController::startUpCommands())
        link.SendText(command);
    m_mainWindow->setDisplayWindows([this] { return makeKeypad(); },
                                    [this] { return makeCubeController(); }, &lineOwner);
    QObject::connect(m_mainWindow.get(), &MainWindow::lineTrafficRequested, m_mainWindow.get(),
                     [this] { showLineTraffic(); });

    if (m_simulation) {
        // The splitters' input is of the standard the presets are set for.
        m_simulation->wall.setVerticalLines(preferences.verticalLines());
        QObject::connect(
            &preferences, &Preferences::lineStandardChanged, &m_simulation->wall,
            [this] { m_simulation->wall.setVerticalLines(preferences.verticalLines()); });
        auto *show = new QAction(QStringLiteral("Simulated Wall"), m_mainWindow.get());
        show->setObjectName(QStringLiteral("showSimulatedWall"));
        show->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
        show->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(show, &QAction::triggered, m_mainWindow.get(),
                         [this] { showSimulatedWall(); });
        m_mainWindow->addAction(show);
        QObject::connect(m_mainWindow.get(), &MainWindow::simulatedWallRequested,
                         m_mainWindow.get(), [this] { showSimulatedWall(); });
        if (m_simulatedWallAtStart)
            showSimulatedWall();
    }

    startRemote();
}

void Application::setSimulation(Simulation *simulation, PortRouter *router)
{
    m_simulation = simulation;
    m_router = router;
}

void Application::showSimulatedWall()
{
    if (!m_simulation)
        return;
    if (!m_simulatedWallWindow) {
        m_simulatedWallWindow
            = std::make_unique<SimulatedWallWindow>(*m_simulation, m_mainWindow.get());
        m_places->follow(m_simulatedWallWindow.get());
    }
    m_simulatedWallWindow->setWindowState(m_simulatedWallWindow->windowState()
                                          & ~Qt::WindowMinimized);
    m_simulatedWallWindow->show();
    m_simulatedWallWindow->raise();
    m_simulatedWallWindow->activateWindow();
}

void Application::startRemote()
{
    m_remoteControl = std::make_unique<RemoteControl>(
        RemoteTargets{model, link, lineOwner, splitter, document, history, *m_effectFiles, sequence,
                      sequencePlayer.runner(), preferences, boxes, remoteSettings});
    // The SetUp page is made when first shown.
    if (SetUpPage *page = m_mainWindow->madeSetUpPage())
        page->setRemoteSettings(&remoteSettings);
    QObject::connect(m_mainWindow.get(), &MainWindow::setUpPageMade, &remoteSettings,
                     [this](SetUpPage *page) { page->setRemoteSettings(&remoteSettings); });
    // The server is made when the remote control is first switched on: an
    // HTTP server sets up the system's TLS library when it is made, which
    // costs a start whose remote control stays off a quarter of its time.
    QObject::connect(&remoteSettings, &RemoteSettings::enabledChanged, &remoteSettings,
                     [this](bool on) {
                         if (on && !m_remoteServer)
                             makeRemoteServer();
                     });
    if (remoteSettings.enabled())
        makeRemoteServer();
}

void Application::makeRemoteServer()
{
    QString error;
    m_remoteServer = m_makeRemoteListener
                         ? m_makeRemoteListener(*m_remoteControl, remoteSettings, &error)
                         : nullptr;
    if (!m_remoteServer) {
        // An installation that lacks its module: said where a show's
        // installer looks, and tried again when switched on again.
        remoteSettings.setStatus(QStringLiteral("Not listening: ") + error);
        std::fprintf(stderr, "panomura: the remote control is not listening: %s\n",
                     qPrintable(error));
        return;
    }
    RemoteListener *server = m_remoteServer.get();
    server->onListeningChanged([this, server] {
        remoteSettings.setStatus(
            server->isListening()
                ? QStringLiteral("Listening on %1")
                      .arg(ListenAddress{remoteSettings.listenAddress().address, server->port()}
                               .text())
            : server->error().isEmpty() ? QStringLiteral("Off")
                                        : QStringLiteral("Not listening: ") + server->error());
    });
    server->apply();
}

GroupDialog *Application::groupDialog() const
{
    return m_mainWindow ? self()->makeGroupDialog() : nullptr;
}

GroupDialog *Application::makeGroupDialog()
{
    if (!m_groupDialog) {
        m_groupDialog = std::make_unique<GroupDialog>(groupAdjuster, m_boxes, m_mainWindow.get());
        m_places->follow(m_groupDialog.get());
    }
    return m_groupDialog.get();
}

WallSizeDialog *Application::wallSizeDialog() const
{
    // The page makes it, so that its editor takes its rows and columns.
    return m_mainWindow ? m_mainWindow->editWallPage()->wallSizeDialog() : nullptr;
}

WallSizeDialog *Application::makeWallSizeDialog()
{
    if (!m_wallSize) {
        m_wallSize = std::make_unique<WallSizeDialog>(m_mainWindow.get());
        m_places->follow(m_wallSize.get());
        m_hints.setHints(m_wallSize.get(), preferences.showHelp());
    }
    return m_wallSize.get();
}

PatchSaveDialog *Application::patchDialog() const
{
    return m_mainWindow ? self()->makePatchDialog() : nullptr;
}

PatchSaveDialog *Application::makePatchDialog()
{
    if (!m_patchDialog) {
        m_patchDialog = std::make_unique<PatchSaveDialog>(splitter, m_mainWindow.get());
        m_places->follow(m_patchDialog.get());
        m_hints.setHints(m_patchDialog.get(), preferences.showHelp());
    }
    return m_patchDialog.get();
}

MonitorDialog *Application::monitorDialog() const
{
    return m_mainWindow ? self()->makeMonitorDialog() : nullptr;
}

MonitorDialog *Application::makeMonitorDialog()
{
    if (!m_monitorDialog) {
        m_monitorDialog
            = std::make_unique<MonitorDialog>(monitorAdjuster, m_boxes, m_mainWindow.get());
        m_places->follow(m_monitorDialog.get());
    }
    return m_monitorDialog.get();
}

Keypad *Application::keypad() const
{
    return m_mainWindow ? self()->makeKeypad() : nullptr;
}

Keypad *Application::makeKeypad()
{
    if (!m_keypad) {
        m_keypad = std::make_unique<Keypad>(link, m_mainWindow.get());
        m_places->follow(m_keypad.get());
    }
    return m_keypad.get();
}

CubeController *Application::cubeController() const
{
    return m_mainWindow ? self()->makeCubeController() : nullptr;
}

CubeController *Application::makeCubeController()
{
    if (!m_cubeController) {
        m_cubeController = std::make_unique<CubeController>(link, lineOwner, m_mainWindow.get());
        m_places->follow(m_cubeController.get());
    }
    return m_cubeController.get();
}

void Application::showLineTraffic()
{
    if (!m_lineTraffic) {
        m_lineTraffic = std::make_unique<LineTrafficWindow>(traffic, m_boxes);
        m_lineTraffic->setStartDirectory(&sourceDirectory);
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
    QObject::connect(m_mainWindow.get(), &MainWindow::reopenPortRequested, &link,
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
    SequenceRunner &runner = sequencePlayer.runner();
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
