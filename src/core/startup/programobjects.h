#pragma once

#include "core/adjust/groupadjuster.h"
#include "core/adjust/monitoradjuster.h"
#include "core/commands/displaycommands.h"
#include "core/commands/wallcommands.h"
#include "core/common/divertibleboxes.h"
#include "core/common/operateonly.h"
#include "core/effects/document.h"
#include "core/files/sourcedirectory.h"
#include "core/line/finaldrain.h"
#include "core/line/linelog.h"
#include "core/line/lineowner.h"
#include "core/line/linetraffic.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/line/wallhealer.h"
#include "core/schedule/commandscheduletarget.h"
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulerunner.h"
#include "core/schedule/schedulesettings.h"
#include "core/schedule/systemcalendarclock.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequenceplayer.h"
#include "core/settings/linesettings.h"
#include "core/settings/oscsettings.h"
#include "core/settings/preferences.h"
#include "core/settings/remotesettings.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

class MessageBoxes;
class PortBackend;

// The program's state objects, made once in this order before any window
// and handed by reference to whoever needs them: the application, its
// windows, the remote control, and a test that builds its own set.
struct ProgramObjects
{
    ProgramObjects(MessageBoxes &shownBoxes, PortBackend &backend);
    ProgramObjects(const ProgramObjects &) = delete;
    ProgramObjects &operator=(const ProgramObjects &) = delete;

    // Every box of the objects below goes through here, so that a remote
    // call answers with it instead of showing it.
    DivertibleBoxes boxes;
    // The operate-only lock of this run, asked by every object that edits;
    // locked (by the option or the setting) before the windows are made.
    OperateOnly operateOnly;
    WallModel model;
    Document document;
    Link link;
    LineOwner lineOwner;
    // Every cube command and keypad key, from the windows and the remote
    // control.
    DisplayCommands displayCommands{link, lineOwner};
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
    // The HTTP and WebSocket remote control's settings; its server is made
    // with the windows (it needs the sequence runner).
    RemoteSettings remoteSettings;
    OscSettings oscSettings{remoteSettings.iniFile()};
    // Whether the splitters are sent changes alone (in the same file).
    LineSettings lineSettings{remoteSettings.iniFile()};
    // While changes alone are sent: the whole wall again once the line is quiet.
    WallHealer healer{link, splitter, model};
    // Every command for the splitters, from the windows, the remote control
    // and the sequence; made before the player it runs, which recalls
    // through it.
    WallCommands commands{splitter, model, sequence, sequencePlayer};
    // Plays the sequence: recalls, loads and sends, the countdown in the title.
    SequencePlayer sequencePlayer;
    // Every write of the line since the start, for the "Line Traffic" window.
    LineTraffic traffic{link};
    // Started by --log FILE.
    LineLog lineLog{link};
    // The weekly schedule, off unless switched on: its settings and rules'
    // file in the per-user settings' directory, carried out through the
    // command service on the system's calendar. A person's command through
    // the service holds it. Read and switched on by startSchedule().
    ScheduleSettings scheduleSettings{remoteSettings.iniFile()};
    ScheduleFile scheduleFile;
    CommandScheduleTarget scheduleTarget{commands, sequencePlayer.runner(), boxes, preferences,
                                         remoteSettings};
    SystemCalendarClock calendarClock;
    ScheduleRunner scheduleRunner{scheduleTarget, calendarClock};

    // After the start-up's default effect or sequence, so that a start
    // inside a window ends with what the schedule wants.
    void startSchedule();
};
