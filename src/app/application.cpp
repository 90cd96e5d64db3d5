#include "app/application.h"

#include "app/ondemanddialogs.h"
#include "app/oscservice.h"
#include "app/remotemodule.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/setupfile.h"
#include "core/simulator/simulation.h"
#include "core/startup/linerecovery.h"
#include "core/startup/portchoice.h"
#include "core/startup/startup.h"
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
#include "ui/schedule/schedulewindow.h"
#include "ui/sequence/sequencepage.h"
#include "ui/simulator/simulatedwallwindow.h"
#include "ui/toolkit/qtcolorchooser.h"
#include "ui/toolkit/qtmessageboxes.h"
#include "ui/toolkit/removedcontrols.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"
#include "ui/wall/wallsizedialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

Application::Application(ProgramObjects &objects, ColorChooser *colors)
    : m_objects(objects), m_boxes(objects.boxes),
      m_ownColors(colors ? nullptr : std::make_unique<QtColorChooser>()),
      m_colors(colors ? colors : m_ownColors.get()), m_makeRemoteListener(RemoteModule()),
      m_makeOscListener(OscModule())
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
    m_objects.sourceDirectory.setPath(CurrentDirectory());
    m_objects.preferences.setDefaultDirectory(m_objects.sourceDirectory.path());
    m_places = std::make_unique<WindowPlaces>(m_placesFile);
    m_mainWindow = std::make_unique<MainWindow>(
        m_objects.model, m_objects.sequence, m_objects.sequencePlayer, m_objects.link,
        m_objects.commands, m_objects.document, m_objects.preferences, m_objects.sourceDirectory,
        m_boxes);
    m_mainWindow->setWindowPlaces(m_places.get());
    m_dialogs = std::make_unique<OnDemandDialogs>(m_objects, *m_mainWindow, *m_places, m_hints);
    // Every change of the workspace is a step, from the first load on.
    m_mainWindow->setHistory(&m_objects.history);
    m_mainWindow->setOperateOnly(m_objects.operateOnly);
    m_objects.monitorAdjuster.setHistory(&m_objects.history);
    m_objects.groupAdjuster.setHistory(&m_objects.history);
    // The open dialog shows the values a step put back.
    QObject::connect(
        &m_objects.history, &WorkspaceHistory::restored, &m_objects.monitorAdjuster, [this] {
            if (m_objects.monitorAdjuster.monitor())
                m_objects.monitorAdjuster.setMonitor(m_objects.monitorAdjuster.monitor());
        });
    connectPreferences();
    // The SetUp page is made when first shown.
    const auto lineSetUp = [this](SetUpPage *page) {
        page->setLineSettings(&m_objects.lineSettings);
        page->setPortRouter(m_router);
    };
    if (SetUpPage *page = m_mainWindow->madeSetUpPage())
        lineSetUp(page);
    QObject::connect(m_mainWindow.get(), &MainWindow::setUpPageMade, &m_objects.lineSettings,
                     lineSetUp);
    const auto scheduleButton = [this](SetUpPage *page) {
        QObject::connect(page, &SetUpPage::scheduleRequested, page, [this] { showSchedule(); });
    };
    if (SetUpPage *page = m_mainWindow->madeSetUpPage())
        scheduleButton(page);
    QObject::connect(m_mainWindow.get(), &MainWindow::setUpPageMade, m_mainWindow.get(),
                     scheduleButton);
    m_mainWindow->editWallPage()->setColorChooser(m_colors);
    // Before the creation steps, which may load the default effect.
    EditWallPage *editWall = m_mainWindow->editWallPage();
    m_effectFiles
        = std::make_unique<EffectFiles>(m_objects.model, m_objects.splitter, m_objects.document,
                                        m_boxes, m_objects.sourceDirectory);
    m_effectFiles->setHistory(&m_objects.history);
    m_effectFiles->setOperateOnly(&m_objects.operateOnly);
    m_mainWindow->setEffectFiles(m_effectFiles.get());
    m_objects.sequencePlayer.setEffectFiles(m_effectFiles.get());
    m_objects.commands.setEffectFiles(m_effectFiles.get());
    QObject::connect(m_effectFiles.get(), &EffectFiles::titleChanged, m_mainWindow.get(),
                     &MainWindow::updateTitle);
    QObject::connect(editWall, &EditWallPage::saveRequested, m_effectFiles.get(),
                     &EffectFiles::save);
    // Before the window first shows, in its creation steps.
    m_mainWindow->setWindowState(m_startWindowState);
    m_mainWindow->startUp();
    // Listening before the first box of the start-up, whose wait runs the
    // event loop: a show nobody answers can still be watched and steered.
    startRemote();
    // The preferences, the port and the default effect or sequence; with no
    // port open the operator starts on the page that opens one.
    m_startUp = std::make_unique<StartUp>(m_objects.preferences, m_objects.link, *m_portChoice,
                                          m_objects.sequence, m_objects.sequencePlayer.runner(),
                                          *m_effectFiles, m_boxes);
    QObject::connect(m_startUp.get(), &StartUp::setUpPageWanted, m_mainWindow.get(),
                     &MainWindow::showSetUpPage);
    QObject::connect(m_startUp.get(), &StartUp::sequencePageWanted, m_mainWindow.get(),
                     &MainWindow::showSequencePage);
    m_startUp->run(SetupFile::PathToRead(QStringLiteral("setup")));
    // After the default effect or sequence: a start inside a window of the
    // schedule (after a restart or a power cut) ends with what should run.
    m_objects.startSchedule();
    // What start-up built or loaded is where undo stops, and is no work to lose.
    m_objects.history.reset();

    WallEditor *editor = &editWall->editor();
    QObject::connect(editor, &WallEditor::groupHandedOver, &m_objects.groupAdjuster,
                     [this](const MonitorGroup &group) { m_dialogs->group()->takeGroup(group); });
    QObject::connect(editor, &WallEditor::groupApplyRequested, &m_objects.groupAdjuster,
                     &GroupAdjuster::apply);

    editWall->setWallSizeDialog([this] { return m_dialogs->wallSize(); });

    m_mainWindow->setPatchDialog([this] { return m_dialogs->patchSave(); });

    QObject::connect(editor, &WallEditor::monitorPropertiesRequested, &m_objects.monitorAdjuster,
                     [this](Monitor *m) { m_dialogs->monitor()->showMonitor(*m); });
    QObject::connect(editor, &WallEditor::monitorPropertiesHideRequested,
                     &m_objects.monitorAdjuster, [this] {
                         if (MonitorDialog *dialog = m_dialogs->madeMonitor())
                             dialog->hide();
                     });
    QObject::connect(&m_objects.model, &WallModel::wallAboutToBeRemoved, &m_objects.monitorAdjuster,
                     [this](const Device &wall) { m_objects.monitorAdjuster.forgetWall(&wall); });
    // A monitor of device 001 outlives "Clear Workspace" and a load: the
    // dialog must not go on showing what it held before.
    QObject::connect(&m_objects.model, &WallModel::monitorInUseChanged, &m_objects.monitorAdjuster,
                     [this](const Monitor *m) {
                         if (m == m_objects.monitorAdjuster.monitor())
                             m_objects.monitorAdjuster.recheckMonitor();
                     });
    QObject::connect(&m_objects.model, &WallModel::devicesChanged, &m_objects.monitorAdjuster,
                     [this] { m_objects.monitorAdjuster.recheckMonitor(); });

    // The cube controller's first choices reach the cubes now, as if its
    // window were made here.
    m_objects.displayCommands.sendCubeCommands(CubeController::startUpCommands());
    m_mainWindow->setDisplayWindows([this] { return m_dialogs->keypad(); },
                                    [this] { return m_dialogs->cubeController(); },
                                    &m_objects.lineOwner);
    QObject::connect(m_mainWindow.get(), &MainWindow::lineTrafficRequested, m_mainWindow.get(),
                     [this] { showLineTraffic(); });

    if (m_simulation) {
        // The splitters' input is of the standard the presets are set for.
        m_simulation->wall.setVerticalLines(m_objects.preferences.verticalLines());
        QObject::connect(
            &m_objects.preferences, &Preferences::lineStandardChanged, &m_simulation->wall,
            [this] { m_simulation->wall.setVerticalLines(m_objects.preferences.verticalLines()); });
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
        if (!m_places->follow(m_simulatedWallWindow.get()))
            m_simulatedWallWindow->placeBeside(*m_mainWindow,
                                               *m_mainWindow->editWallPage()->workspace());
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
        RemoteTargets{m_objects.model, m_objects.link, m_objects.lineOwner, m_objects.commands,
                      m_objects.displayCommands, m_objects.document, m_objects.history,
                      *m_effectFiles, m_objects.sequence, m_objects.sequencePlayer.runner(),
                      m_objects.preferences, m_objects.boxes, m_objects.remoteSettings});
    m_remoteControl->setSchedule(&m_objects.scheduleRunner, &m_objects.scheduleFile);
    // The SetUp page is made when first shown.
    if (SetUpPage *page = m_mainWindow->madeSetUpPage()) {
        page->setRemoteSettings(&m_objects.remoteSettings);
        page->setOscSettings(&m_objects.oscSettings);
    }
    QObject::connect(m_mainWindow.get(), &MainWindow::setUpPageMade, &m_objects.remoteSettings,
                     [this](SetUpPage *page) {
                         page->setRemoteSettings(&m_objects.remoteSettings);
                         page->setOscSettings(&m_objects.oscSettings);
                     });
    // The server is made when the remote control is first switched on: an
    // HTTP server sets up the system's TLS library when it is made, which
    // costs a start whose remote control stays off a quarter of its time.
    QObject::connect(&m_objects.remoteSettings, &RemoteSettings::enabledChanged,
                     &m_objects.remoteSettings, [this](bool on) {
                         if (on && !m_remoteServer)
                             makeRemoteServer();
                     });
    if (m_objects.remoteSettings.enabled())
        makeRemoteServer();
    m_osc = std::make_unique<OscService>(*m_remoteControl, m_objects.oscSettings, m_objects.lineLog,
                                         m_makeOscListener);
}

void Application::makeRemoteServer()
{
    QString error;
    m_remoteServer = m_makeRemoteListener
                         ? m_makeRemoteListener(*m_remoteControl, m_objects.remoteSettings, &error)
                         : nullptr;
    if (!m_remoteServer) {
        // An installation that lacks its module: said where a show's
        // installer looks, and tried again when switched on again.
        m_objects.remoteSettings.setStatus(QStringLiteral("Not listening: ") + error);
        WriteToStderrAndJournal(MessageBoxes::Kind::Error,
                                QStringLiteral("panomura: the remote control is not listening: ")
                                    + error);
        return;
    }
    RemoteListener *server = m_remoteServer.get();
    server->onListeningChanged([this, server] {
        m_objects.remoteSettings.setStatus(
            server->isListening()
                ? QStringLiteral("Listening on %1")
                      .arg(ListenAddress{m_objects.remoteSettings.listenAddress().address,
                                         server->port()}
                               .text())
            : server->error().isEmpty() ? QStringLiteral("Off")
                                        : QStringLiteral("Not listening: ") + server->error());
        // A service's only witness: its stderr and the journal. Once for
        // each failure: a first token made for an address off this computer
        // starts the server again, to fail the same way.
        const QString failure = server->isListening() ? QString() : server->error();
        if (!failure.isEmpty() && failure != m_listenFailureTold) {
            WriteToStderrAndJournal(MessageBoxes::Kind::Error,
                                    QStringLiteral("panomura: the remote control cannot listen on ")
                                        + failure);
        }
        m_listenFailureTold = failure;
    });
    server->apply();
}

WallSizeDialog *Application::wallSizeDialog() const
{
    // The page makes it, so that its editor takes its rows and columns.
    return m_mainWindow ? m_mainWindow->editWallPage()->wallSizeDialog() : nullptr;
}

PatchSaveDialog *Application::patchDialog() const
{
    return m_dialogs ? m_dialogs->patchSave() : nullptr;
}

Keypad *Application::keypad() const
{
    return m_dialogs ? m_dialogs->keypad() : nullptr;
}

CubeController *Application::cubeController() const
{
    return m_dialogs ? m_dialogs->cubeController() : nullptr;
}

GroupDialog *Application::groupDialog() const
{
    return m_dialogs ? m_dialogs->group() : nullptr;
}

MonitorDialog *Application::monitorDialog() const
{
    return m_dialogs ? m_dialogs->monitor() : nullptr;
}

void Application::showLineTraffic()
{
    if (!m_lineTraffic) {
        m_lineTraffic = std::make_unique<LineTrafficWindow>(m_objects.traffic, m_boxes);
        m_lineTraffic->setStartDirectory(&m_objects.sourceDirectory);
        // Operate only: the frames are shown, not saved to a file.
        if (m_objects.operateOnly.isOn()) {
            if (auto *save = m_lineTraffic->findChild<QWidget *>(QStringLiteral("SaveText")))
                (new RemovedControls(m_lineTraffic.get()))->take({save});
        }
        if (m_places)
            m_places->follow(m_lineTraffic.get());
    }
    m_lineTraffic->setWindowState(m_lineTraffic->windowState() & ~Qt::WindowMinimized);
    m_lineTraffic->show();
    m_lineTraffic->raise();
    m_lineTraffic->activateWindow();
}

void Application::showSchedule()
{
    if (!m_schedule) {
        m_schedule = std::make_unique<ScheduleWindow>(
            m_objects.scheduleRunner, m_objects.scheduleFile, m_objects.scheduleSettings);
        if (m_places)
            m_places->follow(m_schedule.get());
    }
    m_schedule->setWindowState(m_schedule->windowState() & ~Qt::WindowMinimized);
    m_schedule->show();
    m_schedule->raise();
    m_schedule->activateWindow();
}

// Connected once the main window exists, so that its pages show a change
// before it acts, and before its creation steps read the settings.
void Application::connectPreferences()
{
    m_portChoice = std::make_unique<PortChoice>(m_objects.preferences, m_objects.link);
    QObject::connect(m_mainWindow.get(), &MainWindow::reopenPortRequested, m_portChoice.get(),
                     &PortChoice::openChosen);
    m_lineRecovery = std::make_unique<LineRecovery>(m_objects.link, m_objects.commands,
                                                    m_objects.sequencePlayer.runner());
    QObject::connect(
        &m_objects.preferences, &Preferences::serialPortEnabledChanged, &m_objects.link,
        [this] { m_objects.link.serialEnabled = m_objects.preferences.serialPortEnabled(); });
    QObject::connect(
        &m_objects.preferences, &Preferences::lineStandardChanged, &m_objects.preferences,
        [this] { m_objects.model.verticalLines = m_objects.preferences.verticalLines(); });
    // "Show Help" reaches the main window and the two dialogs that share its
    // setting; a dialog made after the settings were read takes it at birth.
    QObject::connect(&m_objects.preferences, &Preferences::showHelpChanged, m_mainWindow.get(),
                     [this](bool on) {
                         m_hints.setHints(m_mainWindow.get(), on);
                         m_hints.setHints(m_dialogs->madeWallSize(), on);
                         m_hints.setHints(m_dialogs->madePatchSave(), on);
                     });
}

void Application::sendLastChanges()
{
    if (m_objects.link.isOpen() && !m_objects.link.isIdle()) {
        LastChangesWindow window(m_objects.finalDrain);
        m_objects.finalDrain.start();
        if (m_objects.finalDrain.isRunning())
            window.show();
        // Not an event loop's exec(): a signal during start-up asked the
        // application to quit already, which would end one at once.
        while (m_objects.finalDrain.isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 unsent = m_objects.link.close();
    if (unsent > 0) {
        std::fprintf(stderr, "panomura: %lld bytes were not sent to the wall.\n",
                     static_cast<long long>(unsent));
    }
}
