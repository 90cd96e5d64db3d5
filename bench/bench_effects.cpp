// Loading and saving an effect file of 256 devices (the most a line can
// carry), all 4,096 outputs in use: the median and the worst of repeated
// runs of EffectFiles::save and load, through the real save routine and files
// in a temporary directory.

#include "core/common/messageboxes.h"
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/sourcedirectory.h"
#include "core/line/link.h"
#include "core/line/portbackend.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Throws the bytes away but keeps an open flag, so the link sees a port that opens and stays open,
// and no line speed enters the times.
class NullBackend : public PortBackend
{
public:
    bool open(int, qint32, QString *) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &) override {}

private:
    bool m_open = false;
};

// Answers at once, so no run waits for a person; the count lets main() treat a box that came up as
// a failed run.
class CountingBoxes : public MessageBoxes
{
public:
    int asked = 0;
    Answer ask(Kind, const QString &, Buttons, const QString &) override
    {
        ++asked;
        return Answer::Ok;
    }
};

struct Stats
{
    double median;
    double worst;
};

// Takes a copy, so the caller's order survives the sort. The vector must not be empty. With an
// even count the upper of the two middle values is taken: of 200 runs, v[100], the 101st smallest.
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The bare name "bench.mur" used below then resolves inside the temporary directory, which is
    // removed at exit.
    QDir::setCurrent(dir.path());

    NullBackend backend;
    CountingBoxes boxes;
    Link link(backend, boxes);
    Splitter splitter(link);
    link.openSplitterPort(1);
    WallModel model;
    Document document;
    const SourceDirectory here(dir.path());
    EffectFiles files(model, splitter, document, boxes, here);

    model.setCurrentWall(*model.createWall());
    while (model.count() < 256)
        model.createWall();
    for (int d = 0; d < 256; ++d) {
        for (int n = 0; n < 16; ++n) {
            model.showOutput(model.wall(d), n);
            // Positions wrap within 0 to 799: device 24's last output lies at 783, and device 25
            // begins at 0 again like device 0.
            model.wall(d).output(n).left = (d * 32 + n) % 800;
        }
    }
    document.currentFileName = QStringLiteral("bench.mur");

    constexpr int runs = 200;
    std::vector<double> save;
    std::vector<double> load;
    std::vector<double> clear;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        // Saving comes first because on the first run there is no file yet for load() to read.
        const bool saved = files.save();
        save.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        const bool loaded = files.load(QStringLiteral("bench.mur"));
        load.push_back(double(t.nsecsElapsed()) / 1e6);
        // The count shows that the load brought every device back. The box count is never reset,
        // so a box shown during the setup fails the run as well.
        if (!saved || !loaded || model.count() != 256 || boxes.asked) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        document.currentFileName = QStringLiteral("bench.mur");
        // The first step of a load on its own, for comparison.
        t.start();
        model.clear();
        splitter.sendSelectDevice(0);
        clear.push_back(double(t.nsecsElapsed()) / 1e6);
        // Not timed: it refills the model just cleared, so that the next run again saves 256
        // devices.
        files.load(QStringLiteral("bench.mur"));
    }
    const Stats s = stats(save);
    const Stats l = stats(load);
    std::printf("effect file of 256 devices (%lld bytes), %d runs each\n",
                QFileInfo(QStringLiteral("bench.mur")).size(), runs);
    std::printf("save:               median %.3f ms, worst %.3f ms\n", s.median, s.worst);
    const Stats c = stats(clear);
    std::printf("load:               median %.3f ms, worst %.3f ms\n", l.median, l.worst);
    std::printf("  of which clearing 256 devices: median %.3f ms, worst %.3f ms\n", c.median,
                c.worst);
    return 0;
}
