// Start-up of the program as a user starts it, against the bare Qt Widgets
// program of four tabs (minimal_qt): from process start to the main window
// mapped on the X display, to the first byte on the serial line, and the
// peak memory. The programs are started in turn, round after round, so that
// a busy moment of the machine falls on all of them alike. The program runs
// twice a round: with one file in its default directory and with 5,000.
//
//   bench_startup <panomura> <minimal_qt> [runs]
//
// With DISPLAY set the programs run on that X server (Xvfb :99, say), and
// the window is seen from the server's own events: a MapNotify of a
// top-level window whose _NET_WM_PID is the started process. Then every
// program runs again on the offscreen platform, where only the first byte
// is timed.

#include "core/effects/effectfile.h"
#include "core/wall/wallmodel.h"
#include "support/pty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

double NowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The X server's events about top-level windows: every window mapped on the
// root, as it is mapped.
class MapWatcher
{
public:
    MapWatcher()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
        xcb_flush(m_connection);
        m_ok = m_pidAtom != XCB_ATOM_NONE;
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    bool ok() const { return m_ok; }
    int fd() const { return xcb_get_file_descriptor(m_connection); }

    // Reads the events waiting; true when one of them mapped a top-level
    // window of process `pid`.
    bool mappedBy(pid_t pid)
    {
        bool seen = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                // Tooltips and menus bypass the window manager; the main
                // window does not.
                if (map->event == m_root && !map->override_redirect && pidOf(map->window) == pid)
                    seen = true;
            }
            std::free(event);
        }
        return seen;
    }

private:
    pid_t pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4) {
            uint32_t value = 0;
            std::memcpy(&value, xcb_get_property_value(reply), 4);
            pid = pid_t(value);
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    bool m_ok = false;
};

// A settings directory whose `setup` names itself as the default
// directory and SHOW.MUR, an effect of two devices, as the default file;
// `files` .mur files in it, SHOW.MUR among them.
class SettingsDir
{
public:
    explicit SettingsDir(int files)
    {
        WallModel model;
        model.createWall();
        model.createWall();
        QFile effect(m_dir.filePath(QStringLiteral("SHOW.MUR")));
        effect.open(QIODevice::WriteOnly);
        WriteEffect(effect, model.devices());
        effect.close();
        for (int i = 1; i < files; ++i) {
            QFile other(m_dir.filePath(QStringLiteral("EFFECT%1.MUR").arg(i, 4, 10, QLatin1Char('0'))));
            other.open(QIODevice::WriteOnly);
        }
    }
    // Written before every start: a program that could not open its port
    // would leave it unchosen for the next.
    std::string prepare() const
    {
        QFile setup(m_dir.filePath(QStringLiteral("setup")));
        setup.open(QIODevice::WriteOnly);
        setup.write("14\r\n0\r\n0\r\n0\r\nSHOW.MUR\r\n" + QFile::encodeName(m_dir.path()) + "\r\n");
        setup.close();
        return QFile::encodeName(m_dir.path()).toStdString();
    }

private:
    QTemporaryDir m_dir;
};

struct Run
{
    double shown = -1;
    double firstByte = -1;
    double peakKiB = -1;
};

long PeakKiB(pid_t pid)
{
    FILE *status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atol(line + 6);
    }
    std::fclose(status);
    return kib;
}

// Starts `program` with its settings in `setupDir` and COM1 on a fresh
// pseudo-terminal, from an empty working directory; waits for what it is
// to show, and a little longer for what follows at once, then ends it as
// a session's end would.
Run StartOnce(const std::string &program, const std::string &setupDir,
              const std::string &workDir, MapWatcher *watcher, const char *platform)
{
    static const std::string quiet = std::getenv("BENCH_VERBOSE") ? "" : "quiet";
    Pty pty;
    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "PANOMURA_", 9) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            envStrings.emplace_back(*e);
    }
    envStrings.push_back("PANOMURA_COM1=" + QFile::encodeName(pty.slavePath()).toStdString());
    envStrings.push_back("PANOMURA_SETUP_DIR=" + setupDir);
    envStrings.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    std::vector<char *> envp;
    for (std::string &s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    Run run;
    const double start = NowMs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        // Qt's notes about the platform would drown the figures.
        if (!quiet.empty()) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0)
                ::dup2(null, 2);
        }
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        return run;

    const auto done = [&] { return run.firstByte >= 0 && (!watcher || run.shown >= 0); };
    double settledAt = -1;
    while (NowMs() - start < 20000) {
        if (done() && settledAt < 0)
            settledAt = NowMs();
        // What follows the first byte and the map at once (the first paint,
        // the rest of the start-up sending) counts in the peak memory.
        if (settledAt >= 0 && NowMs() - settledAt > 300)
            break;
        pollfd fds[2] = {{pty.masterFd(), POLLIN, 0}, {watcher ? watcher->fd() : -1, POLLIN, 0}};
        ::poll(fds, 2, 10);
        if ((fds[0].revents & POLLIN) && !pty.readAvailable().isEmpty() && run.firstByte < 0)
            run.firstByte = NowMs() - start;
        if (watcher && watcher->mappedBy(pid) && run.shown < 0)
            run.shown = NowMs() - start;
    }
    run.peakKiB = double(PeakKiB(pid));
    ::kill(pid, SIGTERM);
    // Its last bytes are read, so that its final wait ends.
    for (double end = NowMs() + 5000; NowMs() < end;) {
        pty.readAvailable(10);
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return run;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return run;
}

double Median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Target
{
    const char *label;
    std::string program;
    const SettingsDir *settings;
    std::vector<Run> runs;

    double median(double Run::*field) const
    {
        std::vector<double> v;
        for (const Run &r : runs)
            v.push_back(r.*field);
        return Median(v);
    }
};

void Measure(const char *platform, MapWatcher *watcher, std::vector<Target> &targets, int runs,
             const std::string &workDir)
{
    for (Target &t : targets)
        t.runs.clear();
    for (int round = 0; round < runs; ++round) {
        // Every other round in the reverse order, so that none always
        // follows the same one.
        for (size_t i = 0; i < targets.size(); ++i) {
            Target &t = targets[round % 2 ? targets.size() - 1 - i : i];
            t.runs.push_back(StartOnce(t.program, t.settings->prepare(), workDir, watcher, platform));
        }
    }
    const Target &ref = targets[0];
    std::printf("\n%s platform, %d runs of each, alternating; medians\n", platform, runs);
    std::printf("%-28s %14s %14s %14s\n", "", watcher ? "window mapped" : "", "first byte",
                "peak memory");
    for (const Target &t : targets) {
        const double shown = t.median(&Run::shown);
        const double bytes = t.median(&Run::firstByte);
        const double peak = t.median(&Run::peakKiB) / 1024;
        if (watcher)
            std::printf("%-28s %11.1f ms %11.1f ms %10.1f MiB\n", t.label, shown, bytes, peak);
        else
            std::printf("%-28s %14s %11.1f ms %10.1f MiB\n", t.label, "", bytes, peak);
        if (&t != &ref) {
            const auto ratio = [&](double Run::*field) {
                return t.median(field) / ref.median(field);
            };
            if (watcher)
                std::printf("%-28s %13.2fx %13.2fx %13.2fx\n", "  against the reference",
                            ratio(&Run::shown), ratio(&Run::firstByte), ratio(&Run::peakKiB));
            else
                std::printf("%-28s %14s %13.2fx %13.2fx\n", "  against the reference", "",
                            ratio(&Run::firstByte), ratio(&Run::peakKiB));
        }
    }
    // The cost of a full default directory, paired round by round.
    const Target &one = targets[1];
    const Target &many = targets[2];
    std::vector<double> shownDiff;
    std::vector<double> byteDiff;
    for (int i = 0; i < runs; ++i) {
        if (watcher && one.runs[size_t(i)].shown >= 0 && many.runs[size_t(i)].shown >= 0)
            shownDiff.push_back(many.runs[size_t(i)].shown - one.runs[size_t(i)].shown);
        if (one.runs[size_t(i)].firstByte >= 0 && many.runs[size_t(i)].firstByte >= 0)
            byteDiff.push_back(many.runs[size_t(i)].firstByte - one.runs[size_t(i)].firstByte);
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return -1.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    if (watcher)
        std::printf("%-28s %+11.1f ms %+11.1f ms   (median of the rounds' differences)\n",
                    "5,000 files less one file", median(shownDiff), median(byteDiff));
    else
        std::printf("%-28s %14s %+11.1f ms   (median of the rounds' differences)\n",
                    "5,000 files less one file", "", median(byteDiff));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup <panomura> <minimal_qt> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    const SettingsDir oneFile(1);
    const SettingsDir manyFiles(5000);
    QTemporaryDir work;
    const std::string workDir = QFile::encodeName(work.path()).toStdString();
    // The programs start in another working directory.
    const auto absolute = [](const char *path) {
        return QFile::encodeName(QDir(QDir::currentPath()).absoluteFilePath(QFile::decodeName(path)))
            .toStdString();
    };
    std::vector<Target> targets{
        {"four-tab Qt program", absolute(argv[2]), &oneFile, {}},
        {"panomura", absolute(argv[1]), &oneFile, {}},
        {"panomura, 5,000 files", absolute(argv[1]), &manyFiles, {}},
    };
    if (std::getenv("DISPLAY")) {
        MapWatcher watcher;
        if (!watcher.ok()) {
            std::fprintf(stderr, "bench_startup: cannot watch the X display\n");
            return 1;
        }
        Measure("xcb", &watcher, targets, runs, workDir);
    }
    Measure("offscreen", nullptr, targets, runs, workDir);
    return 0;
}
