// Plays a real sequence for a given number of minutes through the real main
// window and serial backend into a pseudo-terminal, and prints how far each
// item change arrived on the line from its due time.
//
//   soak_sequence [minutes]        (default 10)

#include "app/application.h"
#include "core/common/messageboxes.h"
#include "serial/qtserialbackend.h"
#include "support/pty.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Answers each message box with Ok at once, so that no dialog holds up an unattended run; the
// texts go to stderr, apart from the figures on stdout.
class CountingBoxes : public MessageBoxes
{
public:
    int shown = 0;
    Answer ask(Kind, const QString &text, Buttons, const QString &) override
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return Answer::Ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, which picks its platform plugin then; a value from
    // the caller's environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;

    Pty pty;
    if (!pty.ok())
        return 1;
    qputenv("PANOMURA_COM1", pty.slavePath().toLocal8Bit());
    QtSerialBackend backend;
    CountingBoxes boxes;
    ProgramObjects objects(boxes, backend);
    Application app(objects);
    app.createWindows();
    objects.link.openSplitterPort(1);

    // Three preset items of 2, 5 and 3 seconds: 3, 6 and 4 ticks each.
    SequencePage *page = app.mainWindow()->sequencePage();
    app.mainWindow()->notebook()->setCurrentWidget(page);
    const QStringList items{QStringLiteral("00:02 -  PR0- 1x1"), QStringLiteral("00:05 -  PRa- M1"),
                            QStringLiteral("00:03 -  PR4- 4x4")};
    // In milliseconds and in the order of the items above: one tick more than the seconds in the
    // text, so 2 s stays 3000 ms. One pass takes 13,000 ms.
    const qint64 stays[3] = {3000, 6000, 4000};
    for (const QString &item : items)
        page->sequence().insertItem(page->sequence().count(), {item, item});

    // The reader notes when each recall frame (83 nn 43) arrives.
    QElapsedTimer clock;
    std::mutex lock;
    std::vector<qint64> arrivals;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        QByteArray pending;
        while (!stop) {
            pending += pty.readAvailable(50);
            qsizetype at;
            // A frame split between two reads waits for its rest: with 43 83 05 pending the lead
            // byte is at 1 and four bytes are needed, so nothing is taken until another comes.
            // Only the lead byte is tested.
            while ((at = pending.indexOf("\x83")) >= 0 && pending.size() >= at + 3) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    arrivals.push_back(clock.elapsed());
                }
                pending.remove(0, at + 3);
            }
        }
    });

    // Started right before the sequence, so that time 0 is the first item's due time.
    clock.start();
    page->runSequence();
    QTimer::singleShot(int(minutes * 60000), &qapp, &QCoreApplication::quit);
    QApplication::exec();
    page->stopSequence();
    // Ends the reader's loop; the join must come before the arrivals are judged, and a thread left
    // joinable would terminate the program when destroyed.
    stop = true;
    reader.join();

    qint64 due = 0;
    qint64 worstLate = 0;
    qint64 worstEarly = 0;
    double sum = 0;
    std::lock_guard<std::mutex> guard(lock);
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        // Due times add up the planned stays, not the arrivals, so a growing lag shows. Arrivals
        // at 5, 3012 and 8990 ms against 0, 3000 and 9000 deviate by 5, 12 and -10.
        const qint64 deviation = arrivals[i] - due;
        worstLate = std::max(worstLate, deviation);
        worstEarly = std::min(worstEarly, deviation);
        sum += double(deviation);
        due += stays[i % 3];
    }
    qint64 expected = 0;
    for (qint64 t = 0; t < qint64(minutes * 60000); t += stays[expected % 3])
        ++expected;
    std::printf("ran %.1f min, %zu item changes (%lld due)\n", minutes, arrivals.size(),
                static_cast<long long>(expected));
    // The mean is signed, so early and late changes cancel out in it.
    std::printf("deviation of an item change from its due time: worst late %lld ms, worst early"
                " %lld ms, mean %.2f ms\n",
                static_cast<long long>(worstLate), static_cast<long long>(worstEarly),
                arrivals.empty() ? 0.0 : sum / double(arrivals.size()));
    std::printf("message boxes: %d\n", boxes.shown);
    return 0;
}
