// Start-up time of the program as a user starts it, against the smallest
// Qt Widgets program: from process start to the first byte on the serial
// line, and to the main window shown on the X display.
//
//   bench_startup <panomura> <minimal_qt> [runs]
//
// Needs an X display (DISPLAY, e.g. from Xvfb) and xdotool to see windows.

#include "core/effects/effectfile.h"
#include "support/pty.h"
#include "core/wall/wallmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

bool WindowShown(const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), title});
    search.waitForFinished(2000);
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

struct Times
{
    double firstByte = -1;
    double shown = -1;
};

Times StartOnce(const QString &program, const QString &title)
{
    QTemporaryDir dir;
    Pty pty;
    WallModel model;
    model.createWall();
    model.createWall();
    QFile effect(dir.filePath(QStringLiteral("SHOW.MUR")));
    effect.open(QIODevice::WriteOnly);
    WriteEffect(effect, model.devices());
    effect.close();
    QFile setup(dir.filePath(QStringLiteral("setup")));
    setup.open(QIODevice::WriteOnly);
    setup.write("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
    setup.close();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    Times t;
    while (clock.elapsed() < 20000 && (t.firstByte < 0 || t.shown < 0)) {
        if (t.firstByte < 0 && !pty.readAvailable(1).isEmpty())
            t.firstByte = double(clock.nsecsElapsed()) / 1e6;
        if (t.shown < 0 && WindowShown(title))
            t.shown = double(clock.nsecsElapsed()) / 1e6;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(5000);
    return t;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup <panomura> <minimal_qt> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    const struct
    {
        const char *label;
        QString program;
        QString title;
    } targets[] = {
        {"panomura", QString::fromLocal8Bit(argv[1]), QStringLiteral("Korvan Panomura")},
        {"minimal Qt program", QString::fromLocal8Bit(argv[2]),
         QStringLiteral("Minimal Qt program")},
    };
    for (const auto &target : targets) {
        std::vector<double> bytes;
        std::vector<double> shown;
        for (int i = 0; i < runs; ++i) {
            const Times t = StartOnce(target.program, target.title);
            bytes.push_back(t.firstByte);
            shown.push_back(t.shown);
        }
        std::printf("%-20s first byte on the line: median %6.1f ms   window shown: median %6.1f ms"
                    "   (%d runs)\n",
                    target.label, Median(bytes), Median(shown), runs);
    }
    return 0;
}
