#include "app/application.h"
#include "core/common/shiftstate.h"
#include "core/display/cubeprotocol.h"
#include "core/line/linelog.h"
#include "core/line/linetraffic.h"
#include "serial/qtserialbackend.h"
#include "support/pacedreader.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/recordedline.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/radiogroup.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Seeds every run tries; PANOMURA_SEED adds one.
constexpr quint32 FixedSeeds[] = {1, 2, 3, 5, 8, 13};

// Where two byte strings first differ, with the bytes around it.
QString FirstDifference(const QByteArray &a, const QByteArray &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 8);
    return QStringLiteral("sizes %1 and %2, first difference at %3: ...%4 | ...%5")
        .arg(a.size())
        .arg(b.size())
        .arg(i)
        .arg(QString::fromLatin1(a.mid(from, 24).toHex(' ')))
        .arg(QString::fromLatin1(b.mid(from, 24).toHex(' ')));
}

// The device the program opens as COM1: a link to a pseudo-terminal, so
// that a new terminal can take the old one's place under the same name.
struct SwappableTerminal
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ttyWALL"));
    std::unique_ptr<Pty> pty = std::make_unique<Pty>();
    QtSerialBackend backend;

    SwappableTerminal() { linkTo(*pty); }
    bool linkTo(const Pty &next) const
    {
        ::unlink(QFile::encodeName(path).constData());
        return ::symlink(QFile::encodeName(next.slavePath()).constData(),
                         QFile::encodeName(path).constData())
               == 0;
    }
};

// The whole program on that terminal with a log, and a far end that reads
// at `farRate` bytes a second. What every terminal's far end read is kept.
struct LineUnderTest : SwappableTerminal, ProgramFixture
{
    std::unique_ptr<PacedReader> reader;
    int farRate;
    // What the far ends of terminals pulled out before read.
    QByteArray earlier;
    // Parts of the sent stream that were in QSerialPort's buffer when the
    // terminal went away: handed to the port, so sent, but never on a line.
    struct Cut
    {
        qsizetype at;
        qsizetype size;
    };
    std::vector<Cut> cuts;
    QString logPath;
    QString logError;

    LineUnderTest(int devices, int bytesPerSecond) : ProgramFixture(backend), farRate(bytesPerSecond)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(path));
        reader = std::make_unique<PacedReader>(pty->masterFd(), farRate);
        logPath = dir.filePath(QStringLiteral("line.log"));
        objects.lineLog.open(logPath, &logError);
        start();
        window()->setUpPage()->portChoice()->setItemIndex(0);
        while (objects.model.count() < devices)
            objects.model.createWall();
    }
    ~LineUnderTest() { reader.reset(); }

    bool ready() const
    {
        return pty->ok() && objects.lineLog.isOpen() && objects.link.isOpen()
               && boxes.asked.isEmpty();
    }

    // The bytes of the writes the traffic record holds as sent, in order.
    QByteArray sent() const
    {
        QByteArray all;
        const LineTraffic &t = objects.traffic;
        for (qint64 n = t.first(); n < t.end(); ++n) {
            if (t.at(n).state == LineTraffic::State::Sent)
                all += t.at(n).bytes().toByteArray();
        }
        return all;
    }
    // What should be on the lines: the sent stream without the cuts.
    QByteArray expectedOnTheLine() const
    {
        const QByteArray all = sent();
        QByteArray out;
        qsizetype from = 0;
        for (const Cut &cut : cuts) {
            out += all.mid(from, cut.at - from);
            from = cut.at + cut.size;
        }
        return out + all.mid(from);
    }
    QByteArray farEnd() const { return earlier + (reader ? reader->bytes() : QByteArray()); }

    // The adapter is pulled with what it holds: the far end reads what the
    // terminal took before it goes. Nothing runs the event loop between
    // the count and the pull, so the program writes nothing in between.
    // Empty, or what went wrong.
    QString pull()
    {
        qsizetype lostBefore = 0;
        for (const Cut &cut : cuts)
            lostBefore += cut.size;
        const qsizetype handed = sent().size();
        const qsizetype buffered = backend.bytesQueued();
        const qsizetype through = handed - buffered - lostBefore;
        reader->quit();
        QByteArray got = farEnd();
        reader.reset();
        got += pty->receive(through - got.size(), 20000);
        earlier = got;
        if (buffered > 0)
            cuts.push_back({handed - buffered, buffered});
        pty.reset();
        if (got.size() != through)
            return QStringLiteral("before the pull the far end read %1 of %2 bytes: ")
                       .arg(got.size())
                       .arg(through)
                   + FirstDifference(expectedOnTheLine().left(through), got);
        if (!WaitFor([&] { return objects.link.state() == Link::State::Offline; }, 10000))
            return QStringLiteral("the port was not lost");
        return {};
    }
    // A new terminal under the old name, which the retries find.
    // Empty, or what went wrong.
    QString plugIn()
    {
        auto next = std::make_unique<Pty>();
        if (!next->ok() || !linkTo(*next))
            return QStringLiteral("no new terminal");
        pty = std::move(next);
        reader = std::make_unique<PacedReader>(pty->masterFd(), farRate);
        if (WaitFor([&] { return objects.link.state() == Link::State::Open; }, 10000))
            return {};
        return QStringLiteral("the port did not come back: state %1, offline port %2 (%3), %4 boxes")
            .arg(int(objects.link.state()))
            .arg(objects.link.offlinePort())
            .arg(objects.link.offlineReason())
            .arg(boxes.asked.size());
    }

    // The line went quiet: nothing waits, and the far end read everything
    // that went out.
    bool settle(int ms)
    {
        return WaitFor(
            [&] {
                return objects.link.isIdle() && reader
                       && farEnd().size() >= expectedOnTheLine().size();
            },
            ms);
    }
};

// One record of the log: the port and rate columns and the bytes of the
// hex column.
struct LoggedWrite
{
    QString port;
    QString rate;
    QByteArray bytes;
};

std::vector<LoggedWrite> ReadLog(const QString &path, QString *problem)
{
    std::vector<LoggedWrite> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return out;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 5) {
            *problem = QStringLiteral("line %1 has %2 fields: %3")
                           .arg(i + 1)
                           .arg(fields.size())
                           .arg(QString::fromUtf8(lines[i]));
            return out;
        }
        out.push_back({QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]),
                       QByteArray::fromHex(fields[3])});
        if (out.back().bytes.toHex(' ') != fields[3]) {
            *problem = QStringLiteral("line %1's hex column does not read back: %2")
                           .arg(i + 1)
                           .arg(QString::fromUtf8(fields[3]));
            return out;
        }
    }
    return out;
}

constexpr Arrow Arrows[] = {Arrow::VZUP, Arrow::VZDN, Arrow::HZDN, Arrow::HZUP,
                            Arrow::VPDN, Arrow::VPUP, Arrow::HPR,  Arrow::HPL};
constexpr int ArrowShifts[] = {ShiftState::Left, ShiftState::Left | ShiftState::Shift,
                               ShiftState::Left | ShiftState::Ctrl};
constexpr qint32 CubeRates[] = {4800, 19200, 2400};

} // namespace

// Random operator sequences against the whole program on a paced
// pseudo-terminal: the traffic record's sent writes, the log's lines and
// the bytes the far end read must be the same bytes.
class TestLineDifferential : public QObject
{
    Q_OBJECT
private slots:
    void recordLogAndLineAgree_data();
    void recordLogAndLineAgree();
    void adapterLostUnderAWaitingReopening();
};

void TestLineDifferential::recordLogAndLineAgree_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : FixedSeeds)
        QTest::addRow("seed %u", seed) << seed;
    bool ok = false;
    const quint32 fromEnvironment = qEnvironmentVariable("PANOMURA_SEED").toUInt(&ok);
    if (ok)
        QTest::addRow("PANOMURA_SEED %u", fromEnvironment) << fromEnvironment;
}

void TestLineDifferential::recordLogAndLineAgree()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QStringList done;
    const auto why = [&](const QString &what) {
        return QStringLiteral("seed %1: %2\noperations: %3")
            .arg(seed)
            .arg(what, done.join(QStringLiteral(", ")))
            .toLocal8Bit();
    };

    // The far end reads at the line's pace, faster, or slower than 9600
    // baud carries, so that the terminal fills.
    constexpr int FarRates[] = {960, 4000, 700};
    const int farRate = FarRates[random.bounded(int(std::size(FarRates)))];
    const int devices = 2 + random.bounded(2);
    LineUnderTest p(devices, farRate);
    QVERIFY2(p.ready(), why(p.logError).constData());
    done << QStringLiteral("%1 devices, far end %2 B/s").arg(devices).arg(farRate);

    // The watchers a run may have: the "Line Traffic" window over the
    // record, and a receiver of the link's own signals, which keeps the
    // sent writes' bytes as a third account.
    if (random.bounded(2)) {
        p.app.showLineTraffic();
        done << QStringLiteral("traffic window");
    }
    QByteArray signalled;
    const bool signalsWatched = random.bounded(2);
    if (signalsWatched) {
        QObject::connect(&p.objects.link, &Link::writeSent, &p.objects.link,
                         [&](const Link::Write &write) { signalled += write.bytes; });
        done << QStringLiteral("signals");
    }

    WallModel &model = p.objects.model;
    for (int d = 0; d < devices; ++d) {
        for (int output = 0; output < 4; ++output)
            model.showOutput(model.wall(d), output);
    }
    bool pulledOnce = false;

    const int steps = 14 + random.bounded(8);
    for (int step = 0; step < steps; ++step) {
        switch (random.bounded(10)) {
        case 0:
        case 1: {
            // Several in a row: each supersedes what the last left unsent.
            const int count = 1 + random.bounded(4);
            for (int i = 0; i < count; ++i)
                p.objects.commands.refresh();
            done << QStringLiteral("refresh x%1").arg(count);
            break;
        }
        case 2: {
            const int n = 1 + random.bounded(8);
            if (random.bounded(2)) {
                p.objects.commands.recallBuiltInPreset(n);
                done << QStringLiteral("preset %1").arg(n);
            } else {
                p.objects.commands.recallMemory(n);
                done << QStringLiteral("memory %1").arg(n);
            }
            break;
        }
        case 3: {
            const int bank = 1 + random.bounded(8);
            if (random.bounded(2)) {
                p.objects.commands.storeMemory(bank);
                done << QStringLiteral("store %1").arg(bank);
            } else {
                const auto address = qint16(random.bounded(devices));
                p.objects.commands.storeMemory(bank, address);
                done << QStringLiteral("store %1 on %2").arg(bank).arg(address);
            }
            break;
        }
        case 4: {
            // A remote client's cube command: the line is lent at the
            // cubes' rate and given back at 9600.
            const QByteArray command = random.bounded(2) ? Cube::PowerOn(QStringLiteral("00"))
                                                         : Cube::OsdOff(QStringLiteral("01"));
            p.objects.displayCommands.sendToCubes({command, Cube::PowerOff(QStringLiteral("02"))});
            done << QStringLiteral("cubes lent");
            break;
        }
        case 5: {
            // The cube window's own rate, its commands and keys, then the
            // line back for the splitters.
            const qint32 rate = CubeRates[random.bounded(int(std::size(CubeRates)))];
            p.objects.lineOwner.takeForCubes(1, rate);
            p.objects.displayCommands.sendCubeCommand(QStringLiteral("03"),
                                                      QByteArrayLiteral("PON"));
            const int keys = 1 + random.bounded(3);
            for (int k = 0; k < keys; ++k)
                p.objects.displayCommands.sendKey(
                    KeypadCodes::Key(random.bounded(int(KeypadCodes::Key::PatternOnOff) + 1)));
            if (random.bounded(3))
                p.objects.lineOwner.giveBackToSplitters();
            else
                p.objects.link.openSplitterPort(1);
            done << QStringLiteral("cubes at %1, %2 keys").arg(rate).arg(keys);
            break;
        }
        case 6: {
            const int key = random.bounded(int(KeypadCodes::Key::PatternOnOff) + 1);
            p.objects.displayCommands.sendKey(KeypadCodes::Key(key));
            done << QStringLiteral("key %1").arg(key);
            break;
        }
        case 7: {
            Device &wall = model.wall(random.bounded(devices));
            const Arrow arrow = Arrows[random.bounded(int(std::size(Arrows)))];
            const int ticks = random.bounded(5);
            p.objects.monitorAdjuster.setMonitor(&wall.output(random.bounded(4)));
            p.objects.monitorAdjuster.press(arrow,
                                            ArrowShifts[random.bounded(int(std::size(ArrowShifts)))]);
            for (int t = 0; t < ticks; ++t)
                p.objects.monitorAdjuster.tick();
            p.objects.monitorAdjuster.release();
            done << QStringLiteral("arrow %1 x%2").arg(int(arrow)).arg(ticks + 1);
            break;
        }
        case 8: {
            const bool on = !p.objects.preferences.serialPortEnabled();
            p.objects.preferences.setSerialPortEnabled(on);
            done << (on ? QStringLiteral("serial on") : QStringLiteral("serial off"));
            break;
        }
        case 9: {
            if (pulledOnce || p.objects.link.state() != Link::State::Open)
                break;
            // The adapter is pulled while writes may wait; what is made
            // while it is away is dropped, and its return sends a refresh.
            pulledOnce = true;
            const QString pulled = p.pull();
            QVERIFY2(pulled.isEmpty(), why(pulled).constData());
            p.objects.commands.refresh();
            p.objects.displayCommands.sendKey(KeypadCodes::Key::Menu);
            const QString back = p.plugIn();
            QVERIFY2(back.isEmpty(), why(back).constData());
            done << QStringLiteral("pulled and back");
            break;
        }
        }
        // The operator's pace: at once, once the line has taken some of
        // it, or once it is idle.
        switch (random.bounded(4)) {
        case 0:
        case 1:
            break;
        case 2: {
            const qint64 below = 50 + random.bounded(400);
            WaitFor([&] { return p.objects.link.backlogBytes() < below; }, 20000);
            break;
        }
        case 3:
            WaitFor([&] { return p.objects.link.isIdle(); }, 20000);
            break;
        }
    }
    // The end: the splitters' line, enabled, and one last refresh that
    // nothing supersedes.
    p.objects.preferences.setSerialPortEnabled(true);
    p.objects.link.openSplitterPort(1);
    p.objects.commands.refresh();
    done << QStringLiteral("last refresh");

    QVERIFY2(p.settle(120000), why(QStringLiteral("the line never went quiet: ")
                                   + FirstDifference(p.expectedOnTheLine(), p.farEnd())).constData());
    p.reader->waitQuiet(300, 5000);
    QVERIFY2(p.boxes.asked.isEmpty(), why(QStringLiteral("a box was raised")).constData());

    const LineTraffic &traffic = p.objects.traffic;
    QCOMPARE(traffic.first(), qint64(0));
    QMap<LineTraffic::State, int> states;
    for (qint64 n = traffic.first(); n < traffic.end(); ++n) {
        QVERIFY2(traffic.at(n).state != LineTraffic::State::Queued,
                 why(QStringLiteral("write %1 is still queued").arg(n)).constData());
        ++states[traffic.at(n).state];
    }
    // What the run went through, for whoever reads a failure or a new seed.
    QStringList tally;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        tally << QStringLiteral("%1 %2").arg(it.value()).arg(LineTraffic::stateText(it.key()));
    qInfo("seed %u: %s", seed, qPrintable(tally.join(QStringLiteral(", "))));

    // The record against the wire: every write recorded as sent, in order,
    // and nothing dropped or superseded, reached the far end.
    const QByteArray onTheLine = p.expectedOnTheLine();
    const QByteArray far = p.farEnd();
    QVERIFY2(far == onTheLine, why(QStringLiteral("record and line: ")
                                   + FirstDifference(onTheLine, far)).constData());
    if (signalsWatched)
        QVERIFY2(signalled == p.sent(), why(QStringLiteral("signals and record: ")
                                            + FirstDifference(p.sent(), signalled))
                                            .constData());
    const QByteArray lastRefresh = RefreshBytes(model.devices());
    QVERIFY2(far.endsWith(lastRefresh), why(QStringLiteral("the last refresh is not whole")).constData());

    // The log against the record: one line per write sent, its port, rate
    // and bytes.
    QString problem;
    const std::vector<LoggedWrite> logged = ReadLog(p.logPath, &problem);
    QVERIFY2(problem.isEmpty(), why(problem).constData());
    std::size_t line = 0;
    for (qint64 n = traffic.first(); n < traffic.end(); ++n) {
        const LineTraffic::Record &r = traffic.at(n);
        if (r.state != LineTraffic::State::Sent)
            continue;
        QVERIFY2(line < logged.size(), why(QStringLiteral("the log ends at write %1").arg(n)).constData());
        const LoggedWrite &l = logged[line++];
        QVERIFY2(l.bytes == r.bytes() && l.port == LineTraffic::portText(r.port)
                     && l.rate == LineTraffic::rateText(r.baud),
                 why(QStringLiteral("log line %1 (%2 %3 %4) and write %5 (%6 %7 %8)")
                         .arg(line)
                         .arg(l.port, l.rate, QString::fromLatin1(l.bytes.toHex(' ')))
                         .arg(n)
                         .arg(LineTraffic::portText(r.port), LineTraffic::rateText(r.baud),
                              QString::fromLatin1(r.bytes().toByteArray().toHex(' ')))).constData());
    }
    QVERIFY2(line == logged.size(),
             why(QStringLiteral("the log has %1 lines more").arg(logged.size() - line)).constData());
}

// The adapter goes while a reopening waits behind writes: the backend
// closes itself at once but tells of the loss only after its port's own
// handler returned. A wake of the line in between must not make the
// reopening (it would fail with a box, and the loss would then have no
// port to try again): the loss clears the queue and COM1 comes back.
void TestLineDifferential::adapterLostUnderAWaitingReopening()
{
    RecordedLine line;
    qint64 clockNs = 0;
    line.link.setClock([&] { return clockNs; });
    line.backend.paced = true;
    line.link.openSplitterPort(1);
    line.link.sendText(QByteArrayLiteral("0123456789"));
    line.link.openPortAtBaud(QStringLiteral("4800"), 1, Link::Use::Cubes);
    line.link.sendText(QByteArrayLiteral("cube"));
    QVERIFY(line.link.isReopening(Link::Use::Cubes));
    const int opens = line.backend.opens;

    line.backend.failing.insert(1);
    line.backend.breakDown();
    clockNs += 1'000'000'000;
    line.link.sendDue();
    QCOMPARE(line.backend.opens, opens);
    QVERIFY(line.boxes.asked.isEmpty());

    line.backend.lose(QStringLiteral("/dev/test1: gone"));
    QCOMPARE(line.link.state(), Link::State::Offline);
    QCOMPARE(line.link.offlinePort(), 1);
    QCOMPARE(line.link.backlogBytes(), qint64(0));

    // Plugged in again: found by the retries, at the rate it had.
    line.backend.failing.remove(1);
    QVERIFY(WaitFor([&] { return line.link.state() == Link::State::Open; }, 10000));
    QCOMPARE(line.backend.openPort, 1);
    QCOMPARE(line.backend.openBaud, 9600);
    QVERIFY(line.boxes.asked.isEmpty());
    QCOMPARE(line.backend.writes, QByteArrayList{QByteArrayLiteral("0123456789")});
}

QTEST_MAIN(TestLineDifferential)
#include "tst_linedifferential.moc"
