#pragma once

#include "core/adjust/groupadjuster.h"
#include "core/adjust/monitoradjuster.h"
#include "core/common/divertibleboxes.h"
#include "core/effects/document.h"
#include "core/files/sourcedirectory.h"
#include "core/line/finaldrain.h"
#include "core/line/linelog.h"
#include "core/line/lineowner.h"
#include "core/line/linetraffic.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequenceplayer.h"
#include "core/settings/preferences.h"
#include "core/settings/remotesettings.h"
#include "remote/remotelistener.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"
#include "ui/toolkit/hintswitch.h"
#include "ui/toolkit/windowplaces.h"

#include <memory>

class ColorChooser;
class EffectFiles;
class MessageBoxes;
class PortBackend;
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
class RemoteControl;
class LineTrafficWindow;

// The program's state objects and its windows: the objects and the main
// window created once in a fixed order, the dialogs when first wanted, and
// all kept until the end.
class Application
{
public:
    // Without a colour chooser the standard colour dialog is used.
    Application(MessageBoxes &shownBoxes, PortBackend &backend, ColorChooser *colors = nullptr);
    ~Application();

    // The main window and its creation steps; the dialogs are made later,
    // when first wanted.
    void createWindows();
    // How the main window shows at start: normal, full screen or minimized.
    void setStartWindowState(Qt::WindowState state) { m_startWindowState = state; }

    // Every box of the objects below goes through here, so that a remote
    // call answers with it instead of showing it.
    DivertibleBoxes boxes;
    WallModel model;
    Document document;
    Link link;
    LineOwner lineOwner;
    Splitter splitter;
    // Undo and redo of the workspace, and whether it differs from its file.
    WorkspaceHistory history{model, splitter};
    FinalDrain finalDrain{link};
    // What the two monitor dialogs show and adjust.
    MonitorAdjuster monitorAdjuster{splitter};
    GroupAdjuster groupAdjuster{model, splitter};
    // Where bare file names are taken: the directory the program started
    // in, from the start-up on, then wherever the main window's lists move.
    SourceDirectory sourceDirectory;
    Preferences preferences{sourceDirectory};
    Sequence sequence;
    // The HTTP and WebSocket remote control: its settings, and the server,
    // made with the windows (it needs the sequence runner).
    RemoteSettings remoteSettings;
    // Plays the sequence: recalls, loads and sends, the countdown in the title.
    SequencePlayer sequencePlayer;
    // Every write of the line since the start, for the "Line Traffic" window.
    LineTraffic traffic{link};
    // Started by --log FILE.
    LineLog lineLog{link};

    // At the end, after the settings are written: what is still queued for
    // the wall goes out before the port closes, in sight, for at most its
    // line time and two seconds, or until finalDrain is stopped (a second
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
    // its state from one showing to the next. Made after createWindows only.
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
    // The "Line Traffic" window, made when it is first shown.
    void showLineTraffic();
    LineTrafficWindow *lineTrafficWindow() const { return m_lineTraffic.get(); }

private:
    // What each preference does when it changes, by the operator's hand or
    // the settings file's.
    void connectPreferences();
    // Opens the chosen port; when that fails, the choice goes back to the
    // port still named open, which opens that one again.
    void openChosenPort();
    // The remote control's server, listening when its settings say so.
    void startRemote();
    void makeRemoteServer();
    // What the Edit Wall page calls when it first wants the wall size dialog.
    WallSizeDialog *makeWallSizeDialog();
    // The dialogs as they are made: each back in its place, with its hints.
    PatchSaveDialog *makePatchDialog();
    Keypad *makeKeypad();
    CubeController *makeCubeController();
    GroupDialog *makeGroupDialog();
    MonitorDialog *makeMonitorDialog();
    // Made on first use, also by the const accessors: no Application is
    // ever const itself.
    Application *self() const { return const_cast<Application *>(this); }

    MessageBoxes &m_boxes;
    Qt::WindowState m_startWindowState = Qt::WindowNoState;
    // The port the operator chose last, until its open succeeded or failed.
    int m_choosingPort = 0;
    // While the start-up steps read the settings.
    bool m_readingSettings = false;
    HintSwitch m_hints;
    QString m_placesFile = WindowPlaces::defaultFileName();
    // Follows the windows below: destroyed after them.
    std::unique_ptr<WindowPlaces> m_places;
    std::unique_ptr<ColorChooser> m_ownColors;
    ColorChooser *m_colors;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<WallSizeDialog> m_wallSize;
    // Works through the main window's editor: destroyed before it.
    std::unique_ptr<EffectFiles> m_effectFiles;
    std::unique_ptr<PatchSaveDialog> m_patchDialog;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<CubeController> m_cubeController;
    // The monitor dialogs point into the model: destroyed before it.
    std::unique_ptr<GroupDialog> m_groupDialog;
    std::unique_ptr<MonitorDialog> m_monitorDialog;
    std::unique_ptr<LineTrafficWindow> m_lineTraffic;
    Simulation *m_simulation = nullptr;
    PortRouter *m_router = nullptr;
    bool m_simulatedWallAtStart = false;
    // A child of the main window: destroyed before it.
    std::unique_ptr<SimulatedWallWindow> m_simulatedWallWindow;
    // Acts on all of the above: destroyed first.
    std::unique_ptr<RemoteControl> m_remoteControl;
    RemoteListenerMaker m_makeRemoteListener;
    std::unique_ptr<RemoteListener> m_remoteServer;
};
