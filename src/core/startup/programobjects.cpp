/*
 * Wires the program's objects to one another once they are built: the shared operate-only lock,
 * the line settings that steer the splitter and the healer, and the schedule's file and settings
 * that feed its runner. The constructor does not read the schedule; that waits for
 * startSchedule().
 */
#include "core/startup/programobjects.h"

ProgramObjects::ProgramObjects(MessageBoxes &shownBoxes, PortBackend &backend)
    : boxes(shownBoxes), link(backend, boxes), lineOwner(link), splitter(link),
      sequence(boxes, sourceDirectory),
      sequencePlayer(sequence, commands.sequenceRecalls(), document, boxes)
{
    // These objects keep a pointer to a member declared before them, so the lock is destroyed
    // after them.
    history.setOperateOnly(&operateOnly);
    commands.setOperateOnly(&operateOnly);
    sequence.setOperateOnly(&operateOnly);
    monitorAdjuster.setOperateOnly(&operateOnly);
    groupAdjuster.setOperateOnly(&operateOnly);
    // The signal below reports later changes alone, so the present value is passed on by hand
    // first.
    splitter.setSendsOnlyChanges(lineSettings.changesOnly());
    healer.setQuietMs(lineSettings.healAfterSeconds() * 1000);
    healer.setEnabled(lineSettings.changesOnly());
    QObject::connect(&lineSettings, &LineSettings::changesOnlyChanged, &lineSettings,
                     [this](bool on) {
                         splitter.setSendsOnlyChanges(on);
                         healer.setEnabled(on);
                     });
    QObject::connect(&scheduleFile, &ScheduleFile::rulesChanged, &scheduleRunner,
                     &ScheduleRunner::setRules);
    QObject::connect(&scheduleSettings, &ScheduleSettings::enabledChanged, &scheduleRunner,
                     &ScheduleRunner::setEnabled);
    commands.setOnOperatorCommand([this] { scheduleRunner.operatorActed(); });
}

void ProgramObjects::startSchedule()
{
    // The path comes before the rules taken from it, and the runner is enabled last, when it
    // already has them.
    scheduleFile.setPath(scheduleSettings.file());
    scheduleRunner.setRules(scheduleFile.rules());
    scheduleRunner.setEnabled(scheduleSettings.enabled());
}
