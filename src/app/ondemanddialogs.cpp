/*
 * Builds six dialogs on first request, each behind an accessor that tests its own pointer and
 * hands out a borrowed one. Construction and wiring sit inside that test, so following a dialog's
 * place happens once, not at every call. The referenced objects are only used at such a first
 * call, which may come late, so they must outlive the last accessor call.
 */
#include "app/ondemanddialogs.h"

#include "core/startup/programobjects.h"
#include "ui/adjust/groupdialog.h"
#include "ui/adjust/monitordialog.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/keypad.h"
#include "ui/main/mainwindow.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/toolkit/hintswitch.h"
#include "ui/toolkit/windowplaces.h"
#include "ui/wall/wallsizedialog.h"

OnDemandDialogs::OnDemandDialogs(ProgramObjects &objects, MainWindow &window, WindowPlaces &places,
                                 HintSwitch &hints)
    : m_objects(objects), m_window(window), m_places(places), m_hints(hints)
{}

// Defaulted here, not in the header, because unique_ptr needs the complete dialog types to delete
// them and the header only declares them.
OnDemandDialogs::~OnDemandDialogs() = default;

WallSizeDialog *OnDemandDialogs::wallSize()
{
    // Null only before the first call; later calls skip the block and return the same dialog, with
    // whatever it holds.
    if (!m_wallSize) {
        m_wallSize = std::make_unique<WallSizeDialog>(&m_window);
        m_places.follow(m_wallSize.get());
        // The preference is read now, not at start, so a change made before this first call
        // counts.
        m_hints.setHints(m_wallSize.get(), m_objects.preferences.showHelp());
    }
    return m_wallSize.get();
}

PatchSaveDialog *OnDemandDialogs::patchSave()
{
    // Takes the help setting too; the four dialogs without hints skip that step.
    if (!m_patchSave) {
        m_patchSave = std::make_unique<PatchSaveDialog>(m_objects.commands, &m_window);
        m_places.follow(m_patchSave.get());
        m_hints.setHints(m_patchSave.get(), m_objects.preferences.showHelp());
    }
    return m_patchSave.get();
}

Keypad *OnDemandDialogs::keypad()
{
    if (!m_keypad) {
        m_keypad = std::make_unique<Keypad>(m_objects.displayCommands, &m_window);
        m_places.follow(m_keypad.get());
    }
    return m_keypad.get();
}

CubeController *OnDemandDialogs::cubeController()
{
    if (!m_cubeController) {
        m_cubeController
            = std::make_unique<CubeController>(m_objects.displayCommands, m_objects.link,
                                               m_objects.lineOwner, &m_window);
        m_places.follow(m_cubeController.get());
    }
    return m_cubeController.get();
}

GroupDialog *OnDemandDialogs::group()
{
    if (!m_group) {
        m_group
            = std::make_unique<GroupDialog>(m_objects.groupAdjuster, m_objects.boxes, &m_window);
        m_places.follow(m_group.get());
    }
    return m_group.get();
}

MonitorDialog *OnDemandDialogs::monitor()
{
    if (!m_monitor) {
        m_monitor = std::make_unique<MonitorDialog>(m_objects.monitorAdjuster, m_objects.boxes,
                                                    &m_window);
        m_places.follow(m_monitor.get());
    }
    return m_monitor.get();
}
