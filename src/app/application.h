#pragma once

#include "core/adjust/groupadjuster.h"
#include "core/adjust/monitoradjuster.h"
#include "core/effects/document.h"
#include "core/line/finaldrain.h"
#include "core/line/linelog.h"
#include "core/line/lineowner.h"
#include "core/line/linetraffic.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/sequence/sequence.h"
#include "core/settings/preferences.h"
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
class LineTrafficWindow;

// The program's state objects and its windows, created once in a fixed
// order and kept until the end.
class Application
{
public:
    // Without a colour chooser the standard colour dialog is used.
    Application(MessageBoxes &boxes, PortBackend &backend, ColorChooser *colors = nullptr);
    ~Application();

    // The main window first (its creation steps run before any other
    // window exists), then the dialogs.
    void createWindows();
    // How the main window shows at start: normal, full screen or minimized.
    void setStartWindowState(Qt::WindowState state) { m_startWindowState = state; }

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
    Preferences preferences;
    Sequence sequence;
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

    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    const HintSwitch &hints() const { return m_hints; }
    WallSizeDialog *wallSizeDialog() const { return m_wallSize.get(); }
    EffectFiles *effectFiles() const { return m_effectFiles.get(); }
    PatchSaveDialog *patchDialog() const { return m_patchDialog.get(); }
    Keypad *keypad() const { return m_keypad.get(); }
    CubeController *cubeController() const { return m_cubeController.get(); }
    GroupDialog *groupDialog() const { return m_groupDialog.get(); }
    MonitorDialog *monitorDialog() const { return m_monitorDialog.get(); }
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
};
