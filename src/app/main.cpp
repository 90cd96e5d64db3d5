#include "app/application.h"
#include "app/commandline.h"
#include "app/displaycheck.h"
#include "app/lineoptions.h"
#include "app/runoptions.h"
#include "app/signalwatcher.h"
#include "app/singleinstance.h"
#include "core/files/nativenames.h"
#include "core/settings/setupfile.h"
#include "core/simulator/portrouter.h"
#include "core/simulator/simulation.h"
#include "serial/networkline.h"
#include "serial/qtserialbackend.h"
#include "serial/serialports.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/qtmessageboxes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

void Describe(QCommandLineParser &parser, const QCommandLineOption &listPorts)
{
    QCoreApplication::setApplicationName(QStringLiteral("panomura"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PANOMURA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.panomura.Panomura"));
    parser.setApplicationDescription(QStringLiteral("Controls a video wall over a serial line."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(listPorts);
    DescribeRunOptions(parser);
    DescribeLineOptions(parser);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("An effect (*.mur) to load and send, or a sequence"
                                                " (*.seq) to run."),
                                 QStringLiteral("[file]"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Until the watcher below exists, a termination signal waits instead of
    // ending the program half started.
    SignalWatcher::holdSignals();
    // Under a file-size limit a write past it would end the program; ignored,
    // the write falls short and the save that made it reports the failure.
    std::signal(SIGXFSZ, SIG_IGN);

    const QCommandLineOption listPorts(
        QStringLiteral("list-ports"),
        QStringLiteral("List the serial ports and the COM port each is mapped to."));
    // The options that only print are answered before any window system is
    // needed, so they work over ssh and in scripts. Options meant for Qt
    // itself (-platform, -style) are not known here and wait for the second
    // reading below.
    {
        // Read from argv as QCoreApplication reads it; no application object
        // is made for a start that goes on to its windows.
        QStringList arguments;
        arguments.reserve(argc);
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser parser;
        Describe(parser, listPorts);
        // Qt's own options are single-dash words such as -platform.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.parse(arguments);
        // Qt's own options are only known to the second reading; anything
        // else is refused now, before a missing display could end the
        // program less kindly.
        static const QStringList qtOptions{
            QStringLiteral("platform"),
            QStringLiteral("platformpluginpath"),
            QStringLiteral("platformtheme"),
            QStringLiteral("plugin"),
            QStringLiteral("qwindowgeometry"),
            QStringLiteral("qwindowicon"),
            QStringLiteral("qwindowtitle"),
            QStringLiteral("reverse"),
            QStringLiteral("session"),
            QStringLiteral("display"),
            QStringLiteral("geometry"),
            QStringLiteral("style"),
            QStringLiteral("stylesheet"),
            QStringLiteral("widgetcount"),
            QStringLiteral("qdebug"),
            QStringLiteral("nograb"),
            QStringLiteral("dograb"),
            QStringLiteral("sync"),
            QStringLiteral("title"),
            QStringLiteral("name"),
            QStringLiteral("visual"),
            QStringLiteral("ncols"),
            QStringLiteral("cmap"),
            QStringLiteral("fn"),
            QStringLiteral("font"),
            QStringLiteral("bg"),
            QStringLiteral("background"),
            QStringLiteral("fg"),
            QStringLiteral("foreground"),
            QStringLiteral("btn"),
            QStringLiteral("button"),
            QStringLiteral("im"),
            QStringLiteral("inputstyle"),
            QStringLiteral("testability"),
        };
        for (const QString &name : parser.unknownOptionNames()) {
            if (!qtOptions.contains(name)) {
                std::fprintf(stderr, "%s: Unknown option '%s'.\n", argv[0], qPrintable(name));
                return 1;
            }
        }
        // An option that only prints has the application object it may need
        // (the help names the program as started, the port list finds the
        // port names beside the executable).
        std::optional<QCoreApplication> core;
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))
            || parser.isSet(listPorts) || IsDecodeAsked(parser)) {
            // Nothing to write at the end: a signal ends these at once,
            // even one that came already (a --decode of a pipe may be long).
            SignalWatcher::releaseSignals();
            core.emplace(argc, argv);
        }
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp(0);
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        RunOptions checked;
        if (const QString wrong = ReadRunOptions(parser, checked); !wrong.isEmpty()) {
            std::fprintf(stderr, "panomura: %s\n", qPrintable(wrong));
            return 1;
        }
        if (parser.isSet(listPorts)) {
            for (const QString &line : PortListing(DetectedPorts()))
                std::printf("%s\n", qPrintable(line));
            return 0;
        }
        // Reads a file only: no window, and nothing to do with a running
        // instance.
        if (const std::optional<int> status = DecodeIfAsked(parser, stdout, stderr))
            return *status;
        const QString noDisplay
            = NoDisplayText(arguments, QProcessEnvironment::systemEnvironment());
        if (!noDisplay.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
            return 1;
        }
    }

    std::optional<DisplayOpening> opening(std::in_place);
    QApplication qapp(argc, argv);
    opening.reset();
    // From here to the end a termination signal is never lost, whatever box
    // is up; one that came before now waits for the event loop.
    SignalWatcher terminations;
    // No display name: the platform would add it to every title, and the
    // main window's title names the program already.
    QCommandLineParser parser;
    Describe(parser, listPorts);
    parser.process(qapp);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "panomura: one file at most\n");
        return 1;
    }
    // Made absolute now: reading the settings moves the current directory.
    const QString file = files.isEmpty() ? QString() : CommandLineFile(files[0], argc, argv);
    RunOptions run;
    ReadRunOptions(parser, run);
    const QString logFile = LogFileOption(parser);
    // A program already running on these settings takes the file instead.
    // It cannot take the options that shape a run: a start that carries
    // any says so and ends with 2, so that a script sees they were dropped.
    const QStringList firstStartOptions = FirstStartOptions(parser);
    SingleInstance instance(SetupFile::Directory());
    if (const std::optional<int> status = instance.claimOrHandOver(file)) {
        if (*status == 0 && !firstStartOptions.isEmpty()) {
            std::fprintf(stderr, "panomura: %s\n",
                         NativeName(FirstStartOnlyText(SetupFile::Directory(), firstStartOptions))
                             .constData());
            return 2;
        }
        return *status;
    }

    QtMessageBoxes boxes;
    QtSerialBackend serial;
    NetworkLine network;
    // Every port opens the device, a network line or the simulated wall, as
    // named or mapped.
    Simulation simulation;
    PortRouter backend(serial, simulation.line, &network);
    ProgramObjects objects(boxes, backend);
    Application app(objects);
    app.setSimulation(&simulation, &backend);
    ApplyRunOptions(run, objects, app, boxes);
    // Before the windows, whose start-up opens the port and sends.
    const QString logFailure = StartLog(objects.lineLog, logFile);
    // One handler for the whole run. During start-up a signal ends the box
    // that is up (and makes any later one return at once), and the program
    // closes as soon as start-up is through: start-up still changes the
    // settings the close writes. Afterwards it closes at once. A signalled
    // close never waits on a box: nobody may be there to answer it.
    bool startingUp = true;
    bool terminating = false;
    QObject::connect(&terminations, &SignalWatcher::terminationRequested, &qapp,
                     [&startingUp, &terminating, &app] {
                         terminating = true;
                         if (!startingUp)
                             app.mainWindow()->closeProgram(MainWindow::Closing::Unattended);
                         QCoreApplication::exit(0);
                     });
    // A second signal, while the last changes go out, ends the wait.
    QObject::connect(&terminations, &SignalWatcher::terminationRequested, &objects.finalDrain,
                     &FinalDrain::stop);
    app.createWindows();
    ReportLogFailure(boxes, logFailure);
    MainWindow *window = app.mainWindow();
    if (!terminating && !file.isEmpty()) {
        const QString failed = OpenFromCommandLine(objects, app, boxes, file);
        if (!failed.isEmpty())
            // The system's bytes of a name, as the terminal shows them.
            std::fprintf(stderr, "panomura: %s\n", NativeName(failed).constData());
    }
    startingUp = false;
    if (terminating) {
        window->closeProgram(MainWindow::Closing::Unattended);
        app.sendLastChanges();
        return 0;
    }

    // Closing the main window ends the program; so do a termination signal
    // (above) and the end of the desktop session. Each way writes the
    // settings and closes the port once, and no window or dialog can hold
    // the end up.
    QObject::connect(window, &MainWindow::closed, &qapp, [] { QCoreApplication::exit(0); });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, window,
                     [window] { window->closeProgram(MainWindow::Closing::Unattended); });
    QApplication::setQuitOnLastWindowClosed(false);
    instance.serve([&objects, &app, &boxes](const QString &handed) {
        OpenFromLaterStart(objects, app, boxes, handed);
    });
    const int status = QApplication::exec();
    app.sendLastChanges();
    return status;
}
