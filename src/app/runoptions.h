#pragma once

#include "core/settings/remotesettings.h"

#include <QCommandLineOption>
#include <QString>

#include <chrono>
#include <optional>

class Application;
struct ProgramObjects;
class QCommandLineParser;
class QtMessageBoxes;

// The options that shape one run of an unattended show PC: the splitters'
// port for this run, the main window's state, and boxes that never wait.
struct RunOptions
{
    // 1..4, or 0 to use the port in the settings.
    int port = 0;
    // A device given as --port PATH, absolute: it stands for COM1.
    QString device;
    bool fullScreen = false;
    bool minimized = false;
    // By --unattended or the per-user setting "unattended".
    bool unattended = false;
    // --simulate: the port of the run (COM1 unless --port names another)
    // goes to the simulated wall, whose window shows at start.
    bool simulate = false;
    // --changes-only: the splitters are sent what differs, for this run.
    bool changesOnly = false;
    // --remote [ADDRESS:]PORT: the remote control on, there, for this run.
    std::optional<ListenAddress> remote;
    // --operate-only: presets, memories, layouts, effects, sequences and
    // the cube window, but nothing that edits, saves or changes a setting.
    bool operateOnly = false;
    // --osc [ADDRESS:]PORT: OSC on, there, for this run.
    std::optional<ListenAddress> osc;
};

// The options, for both readings of the command line.
void DescribeRunOptions(QCommandLineParser &parser);

// What the parsed command line asks for; an error text (for stderr) when an
// option's value is wrong. A relative device path is taken from the current
// directory.
QString ReadRunOptions(const QCommandLineParser &parser, RunOptions &options);

// The value of --port: "COM1" to "COM4" (any case) sets `port`, anything
// else is a device path; "COM5" and beyond are refused. The error text, or
// an empty string.
QString ReadPortOption(const QString &value, RunOptions &options);

// The per-user setting, apart from the settings file whose six lines keep
// their format: QSettings("panomura", "panomura"), key "unattended", a
// boolean (in ~/.config/panomura/panomura.ini on Linux).
bool UnattendedSetting();

// The per-user "[Run] operateOnly" of the same file, read once at start.
bool OperateOnlySetting();

// How long an unattended box stays up: 30 s, or PANOMURA_BOX_TIMEOUT_MS.
std::chrono::milliseconds UnattendedBoxTimeout();

// Before the windows are created: the boxes, the port for this run and the
// main window's state.
void ApplyRunOptions(const RunOptions &options, ProgramObjects &objects, Application &app,
                     QtMessageBoxes &boxes);
