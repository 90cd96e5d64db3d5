#pragma once

#include <QString>

// What the schedule needs of the program: the Sequence page's and the
// Effects page's own commands, by a file's bare name.
class ScheduleTarget
{
public:
    virtual ~ScheduleTarget() = default;
    // Stops what runs, loads the sequence and runs it from the first item.
    // Empty when it runs, else why not.
    virtual QString runSequence(const QString &name) = 0;
    // Stops a running sequence, then loads the effect and sends it whole.
    // Empty when it was sent, else why not.
    virtual QString runEffect(const QString &name) = 0;
    virtual void stopSequence() = 0;
};
