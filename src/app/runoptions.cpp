/*
 * Declares a run's switches to the parser, reads the parsed values into a RunOptions, and applies
 * them to the program's objects. DescribeRunOptions() has to come before the parsing and
 * ReadRunOptions() after it; reading stops at the first wrong value, and an empty string means
 * success. ApplyRunOptions() then joins the unattended and operate-only switches with their
 * per-user settings, while the port, the listen addresses and changes-only go to setters meant for
 * this run.
 */
#include "app/runoptions.h"

#include "app/application.h"
#include "core/line/networkaddress.h"
#include "core/line/portnames.h"
#include "core/settings/preferences.h"
#include "core/settings/runsettings.h"
#include "core/simulator/portrouter.h"
#include "ui/toolkit/qtmessageboxes.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

const QString PortName = QStringLiteral("port");
const QString FullScreenName = QStringLiteral("fullscreen");
const QString MinimizedName = QStringLiteral("minimized");
// Also the key that UnattendedSetting() reads, so renaming the option would lose the stored
// setting.
const QString UnattendedName = QStringLiteral("unattended");
const QString SimulateName = QStringLiteral("simulate");
const QString RemoteName = QStringLiteral("remote");
const QString OscName = QStringLiteral("osc");
const QString ChangesOnlyName = QStringLiteral("changes-only");
const QString OperateOnlyName = QStringLiteral("operate-only");

// A QSettings is built just to learn the path, so that StoredOperateOnly() gets the same file that
// UnattendedSetting() reads.
QString PerUserFile()
{
    // The same per-user file as the windows' places.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("panomura"),
                             QStringLiteral("panomura"));
    return settings.fileName();
}

} // namespace

void DescribeRunOptions(QCommandLineParser &parser)
{
    // The last argument, a value name, is what makes the parser expect a value; options without
    // one are plain flags.
    parser.addOption(QCommandLineOption(
        PortName,
        QStringLiteral("Open COMn (COM1 to COM4) for the splitters for this run, or the device"
                       " PATH, or a device server's port tcp://HOST:PORT or rfc2217://HOST:PORT,"
                       " as COM1; the port stored in the settings stays."),
        QStringLiteral("COMn|PATH|URL")));
    parser.addOption(
        QCommandLineOption(FullScreenName, QStringLiteral("Show the main window full screen.")));
    parser.addOption(
        QCommandLineOption(MinimizedName, QStringLiteral("Show the main window minimized.")));
    parser.addOption(QCommandLineOption(
        UnattendedName,
        QStringLiteral("Tell every message box on stderr and in the system journal, and close it"
                       " after 30 s with its safe answer.")));
    parser.addOption(QCommandLineOption(
        SimulateName,
        QStringLiteral("Send to a simulated wall instead of the serial port, for this run: COM1"
                       " (or the COMn of --port) goes to it, and its window shows the screens.")));
    parser.addOption(QCommandLineOption(
        ChangesOnlyName,
        QStringLiteral("Send the splitters only what differs from what they hold, for this run"
                       " (\"Send only changes\" on the SetUp page).")));
    parser.addOption(QCommandLineOption(
        RemoteName,
        QStringLiteral("Turn the HTTP remote control on for this run, at PORT on 127.0.0.1 or at"
                       " ADDRESS:PORT."),
        QStringLiteral("[ADDRESS:]PORT")));
    parser.addOption(QCommandLineOption(
        OperateOnlyName,
        QStringLiteral("Operate only, for this run: presets, memories, layouts, effects,"
                       " sequences and the cube window, but no edit of the wall, no file saved or"
                       " deleted, no setting or port changed ([Run] operateOnly=true in"
                       " panomura.ini for every run).")));
    parser.addOption(QCommandLineOption(
        OscName,
        QStringLiteral("Listen for OSC for this run, by UDP and TCP at PORT on 127.0.0.1 or at"
                       " ADDRESS:PORT (another computer's senders need [Osc] allow=)."),
        QStringLiteral("[ADDRESS:]PORT")));
}

// Tries three forms in order: COMn, a network name, then a path. After an error the options may be
// partly filled, as port is set before a network name is parsed, so the caller has to give up on
// them.
QString ReadPortOption(const QString &value, RunOptions &options)
{
    // Anchored at both ends, so "com2" matches but "/dev/COM2" goes on to be taken as a path.
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (value.isEmpty())
        return QStringLiteral("--port: COM1 to COM%1, or a device path")
            .arg(Preferences::PortCount);
    const QRegularExpressionMatch match = com.match(value);
    if (match.hasMatch()) {
        // toInt() gives 0 for a number too large for an int, so such a value fails the range test
        // like COM0 does.
        const int n = match.captured(1).toInt();
        if (n < 1 || n > Preferences::PortCount)
            return QStringLiteral("--port: %1: the splitters' port is COM1 to COM%2")
                .arg(value)
                .arg(Preferences::PortCount);
        options.port = n;
        // A COMn and a device exclude each other, so a device left from an earlier reading must
        // not survive.
        options.device.clear();
        return {};
    }
    // Both remaining forms stand for COM1, so the run uses port 1 whatever the settings say.
    options.port = 1;
    if (NetworkAddress::isNetworkName(value)) {
        QString error;
        // Parsed only to find errors early; the text itself is what is kept.
        if (!NetworkAddress::parse(value, &error))
            return QStringLiteral("--port: ") + error;
        options.device = value;
        return {};
    }
    // Made absolute now: reading the settings moves the current directory.
    options.device = QFileInfo(value).absoluteFilePath();
    return {};
}

QString ReadRunOptions(const QCommandLineParser &parser, RunOptions &options)
{
    // Without --port the port stays 0 and the device empty, which later means the stored port.
    if (parser.isSet(PortName)) {
        const QString error = ReadPortOption(parser.value(PortName), options);
        if (!error.isEmpty())
            return error;
    }
    options.fullScreen = parser.isSet(FullScreenName);
    options.minimized = parser.isSet(MinimizedName);
    if (options.fullScreen && options.minimized)
        return QStringLiteral("--fullscreen and --minimized exclude each other");
    options.unattended = parser.isSet(UnattendedName);
    options.simulate = parser.isSet(SimulateName);
    options.changesOnly = parser.isSet(ChangesOnlyName);
    options.operateOnly = parser.isSet(OperateOnlyName);
    // Has to follow the reading of --port, which fills the device. "--simulate --port COM2" passes
    // with an empty device, while "--simulate --port /dev/ttyS0" is refused.
    if (options.simulate && !options.device.isEmpty())
        return QStringLiteral(
            "--simulate takes the place of a device: give --port COMn or no --port");
    if (parser.isSet(RemoteName)) {
        QString error;
        // An empty result means a wrong value. Without the option the field stays unset, and
        // ApplyRunOptions() leaves the stored setting alone.
        options.remote = ParseListen(parser.value(RemoteName), &error);
        if (!options.remote)
            return QStringLiteral("--remote: ") + error;
    }
    if (parser.isSet(OscName)) {
        QString error;
        options.osc = ParseListen(parser.value(OscName), &error);
        if (!options.osc)
            return QStringLiteral("--osc: ") + error;
    }
    return {};
}

bool UnattendedSetting()
{
    // The same per-user file as the windows' places.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("panomura"),
                             QStringLiteral("panomura"));
    // A missing file or key counts as false.
    return settings.value(UnattendedName, false).toBool();
}

bool OperateOnlySetting()
{
    return StoredOperateOnly(PerUserFile());
}

std::chrono::milliseconds UnattendedBoxTimeout()
{
    bool ok = false;
    // ok is false when the variable is unset or not a number. "500" gives 500 ms and "0" is
    // accepted, while "-1" or "abc" falls back to 30000.
    const int ms = qEnvironmentVariableIntValue("PANOMURA_BOX_TIMEOUT_MS", &ok);
    return std::chrono::milliseconds(ok && ms >= 0 ? ms : 30000);
}

void ApplyRunOptions(const RunOptions &options, ProgramObjects &objects, Application &app,
                     QtMessageBoxes &boxes)
{
    // Either source is enough, so the command line cannot switch off what the per-user setting
    // turns on.
    if (options.unattended || UnattendedSetting())
        boxes.setUnattended(UnattendedBoxTimeout());
    if (!options.device.isEmpty()) {
        // For this process only: COM1 is looked up at every open.
        qputenv("PANOMURA_COM1", options.device.toLocal8Bit());
        NoteCom1FromCommandLine(options.device);
    }
    if (options.simulate && app.portRouter()) {
        // The simulated port and the run's port must be the same one: "--simulate" alone gives 1
        // for both, and with "--port COM3" both are 3.
        const int port = options.port != 0 ? options.port : 1;
        app.portRouter()->simulateForRun(port);
        objects.preferences.setRunPort(port);
        app.showSimulatedWallAtStart();
    } else if (options.port != 0) {
        // Reached for a device too, since ReadPortOption() set port to 1 with it; the run then
        // opens COM1, which the variable above points at the device.
        objects.preferences.setRunPort(options.port);
    }
    if (options.remote)
        objects.remoteSettings.setRunListen(*options.remote);
    if (options.osc)
        objects.oscSettings.setRunListen(*options.osc);
    if (options.changesOnly)
        objects.lineSettings.setRunChangesOnly();
    // Before the windows, which take their edit controls away under it.
    if (options.operateOnly || OperateOnlySetting())
        objects.operateOnly.lock();
    // ReadRunOptions() has refused the two together, so the order of these tests decides nothing
    // for options that came from it.
    if (options.fullScreen)
        app.setStartWindowState(Qt::WindowFullScreen);
    else if (options.minimized)
        app.setStartWindowState(Qt::WindowMinimized);
}
