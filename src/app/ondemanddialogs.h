#pragma once

#include <memory>

class CubeController;
class GroupDialog;
class HintSwitch;
class Keypad;
class MainWindow;
class MonitorDialog;
class PatchSaveDialog;
class WallSizeDialog;
class WindowPlaces;
struct ProgramObjects;

// The main window's dialogs, each made the first time it is wanted, by the
// operator or by a test, and then kept: each keeps its state from one
// showing to the next. A dialog goes back to its last place when it is
// made, and the two that share the main window's "Show Help" take its
// setting at birth.
class OnDemandDialogs
{
public:
    OnDemandDialogs(ProgramObjects &objects, MainWindow &window, WindowPlaces &places,
                    HintSwitch &hints);
    ~OnDemandDialogs();
    OnDemandDialogs(const OnDemandDialogs &) = delete;
    OnDemandDialogs &operator=(const OnDemandDialogs &) = delete;

    // Each made now if it is not yet.
    WallSizeDialog *wallSize();
    PatchSaveDialog *patchSave();
    Keypad *keypad();
    CubeController *cubeController();
    GroupDialog *group();
    MonitorDialog *monitor();

    // Each once it is made, or null before.
    WallSizeDialog *madeWallSize() const { return m_wallSize.get(); }
    PatchSaveDialog *madePatchSave() const { return m_patchSave.get(); }
    MonitorDialog *madeMonitor() const { return m_monitor.get(); }

private:
    ProgramObjects &m_objects;
    MainWindow &m_window;
    WindowPlaces &m_places;
    HintSwitch &m_hints;
    std::unique_ptr<WallSizeDialog> m_wallSize;
    std::unique_ptr<PatchSaveDialog> m_patchSave;
    std::unique_ptr<Keypad> m_keypad;
    std::unique_ptr<CubeController> m_cubeController;
    std::unique_ptr<GroupDialog> m_group;
    std::unique_ptr<MonitorDialog> m_monitor;
};
