#include "core/startup/programobjects.h"

ProgramObjects::ProgramObjects(MessageBoxes &shownBoxes, PortBackend &backend)
    : boxes(shownBoxes), link(backend, boxes), lineOwner(link), splitter(link),
      sequence(boxes, sourceDirectory), sequencePlayer(sequence, commands, document, boxes)
{
    history.setOperateOnly(&operateOnly);
    commands.setOperateOnly(&operateOnly);
    sequence.setOperateOnly(&operateOnly);
    monitorAdjuster.setOperateOnly(&operateOnly);
    groupAdjuster.setOperateOnly(&operateOnly);
    splitter.setSendsOnlyChanges(lineSettings.changesOnly());
    healer.setQuietMs(lineSettings.healAfterSeconds() * 1000);
    healer.setEnabled(lineSettings.changesOnly());
    QObject::connect(&lineSettings, &LineSettings::changesOnlyChanged, &lineSettings,
                     [this](bool on) {
                         splitter.setSendsOnlyChanges(on);
                         healer.setEnabled(on);
                     });
}
