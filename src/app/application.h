#pragma once

#include "core/startup/programobjects.h"
#include "remote/osclistener.h"
#include "remote/remotelistener.h"
#include "ui/toolkit/hintswitch.h"
#include "ui/toolkit/windowplaces.h"

#include <memory>

class ColorChooser;
class EffectFiles;
class LineRecovery;
class PortChoice;
class StartUp;
class MainWindow;
class MonitorDialog;
class WallSizeDialog;
class GroupDialog;
class Keypad;
class PatchSaveDialog;
class CubeController;
class PortRouter;
class Simulation;
class SimulatedWallWindow;
class OscService;
class RemoteControl;
class LineTrafficWindow;
class ScheduleWindow;
class OnDemandDialogs;

// The program's windows over its state objects, which are made before it
// and handed to it: the main window created once, after it the start-up,
// the dialogs when first wanted, and all kept until the end. It only
// constructs and connects.
class Application
{
public:
    // Without a colour chooser the standard colour dialog is used.
    explicit Application(ProgramObjects &objects, ColorChooser *colors = nullptr);
    ~Application();

    // The main window and its creation steps; the dialogs are made later,
    // when first wanted.
    void createWindows();
    // How the main window shows at start: normal, full screen or minimized.
    void setStartWindowState(Qt::WindowState state) { m_startWindowState = state; }

    // At the end, after the settings are written: what is still queued for
    // the wall goes out before the port closes, in sight, for at most its
    // line time and two seconds, or until the final drain is stopped (a second
    // close or signal). What did not go is told on stderr.
    void sendLastChanges();

    // Where the windows were last, in the per-user configuration directory
    // unless another file is named before the windows are created.
    void setWindowPlacesFile(const QString &fileName) { m_placesFile = fileName; }
    const WindowPlaces *windowPlaces() const { return m_places.get(); }

    // The simulated wall and the router that gives COM ports to it, made
    // before the application; without them (a test's own line) there is no
    // "Simulated Wall" window. Given before the windows are created.
    void setSimulation(Simulation *simulation, PortRouter *router);
    Simulation *simulation() const { return m_simulation; }
    PortRouter *portRouter() const { return m_router; }
    // Shown at the end of the start-up, for a run with --simulate.
    void showSimulatedWallAtStart() { m_simulatedWallAtStart = true; }
    // "Simulated Wall" (Ctrl+Shift+W), made when first shown.
    void showSimulatedWall();
    SimulatedWallWindow *simulatedWallWindow() const { return m_simulatedWallWindow.get(); }

    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    const HintSwitch &hints() const { return m_hints; }
    EffectFiles *effectFiles() const { return m_effectFiles.get(); }
    // The dialogs and side windows are made the first time they are
    // wanted, by the operator or by one of these, and then kept: each keeps
    // its state from one showing to the next. Made after createWindows
    // only; before it they answer null.
    WallSizeDialog *wallSizeDialog() const;
    PatchSaveDialog *patchDialog() const;
    Keypad *keypad() const;
    CubeController *cubeController() const;
    GroupDialog *groupDialog() const;
    MonitorDialog *monitorDialog() const;
    // Made when the remote control is first switched on.
    RemoteListener *remoteServer() const { return m_remoteServer.get(); }
    // Where the server comes from: the module beside or under the
    // executable unless told otherwise (before createWindows).
    void setRemoteListeners(RemoteListenerMaker maker) { m_makeRemoteListener = std::move(maker); }
    // OSC, made with the remote control; its server from its module unless
    // told otherwise (before createWindows).
    OscService *osc() const { return m_osc.get(); }
    void setOscListeners(OscListenerMaker maker) { m_makeOscListener = std::move(maker); }
    // The "Line Traffic" window, made when it is first shown.
    void showLineTraffic();
    LineTrafficWindow *lineTrafficWindow() const { return m_lineTraffic.get(); }
    // "Schedule" (the SetUp page's "Schedule..."), made when first shown.
    void showSchedule();
    ScheduleWindow *scheduleWindow() const { return m_schedule.get(); }

private:
    // What each preference does when it changes, by the operator's hand or
    // the settings file's.
    void connectPreferences();
    // The remote control, and its server listening when its settings say
    // so: made before the start-up reads the settings, so that it answers
    // while a box of the start-up waits. A failure to listen is told on
    // stderr and in the journal.
    void startRemote();
    void makeRemoteServer();

    ProgramObjects &m_objects;
    MessageBoxes &m_boxes;
    Qt::WindowState m_startWindowState = Qt::WindowNoState;
    HintSwitch m_hints;
    QString m_placesFile = WindowPlaces::defaultFileName();
    // Follows the windows below: destroyed after them.
    std::unique_ptr<WindowPlaces> m_places;
    std::unique_ptr<ColorChooser> m_ownColors;
    ColorChooser *m_colors;
    std::unique_ptr<MainWindow> m_mainWindow;
    // The port chosen and what follows when its open fails.
    std::unique_ptr<PortChoice> m_portChoice;
    // A show's hold and the refresh while the line is away and back.
    std::unique_ptr<LineRecovery> m_lineRecovery;
    // Reads the settings and starts the default file, once.
    std::unique_ptr<StartUp> m_startUp;
    // Works through the main window's editor: destroyed before it.
    std::unique_ptr<EffectFiles> m_effectFiles;
    // The dialogs, children of the main window: destroyed before it.
    std::unique_ptr<OnDemandDialogs> m_dialogs;
    std::unique_ptr<LineTrafficWindow> m_lineTraffic;
    std::unique_ptr<ScheduleWindow> m_schedule;
    Simulation *m_simulation = nullptr;
    PortRouter *m_router = nullptr;
    bool m_simulatedWallAtStart = false;
    // A child of the main window: destroyed before it.
    std::unique_ptr<SimulatedWallWindow> m_simulatedWallWindow;
    // Acts on all of the above: destroyed first.
    std::unique_ptr<RemoteControl> m_remoteControl;
    RemoteListenerMaker m_makeRemoteListener;
    std::unique_ptr<RemoteListener> m_remoteServer;
    // Acts through the remote control: destroyed before it.
    OscListenerMaker m_makeOscListener;
    std::unique_ptr<OscService> m_osc;
    // The last failure to listen told on stderr, until it listens or stops.
    QString m_listenFailureTold;
};
