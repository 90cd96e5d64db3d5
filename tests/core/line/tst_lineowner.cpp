#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Holder = LineOwner::Holder;

// The owner over a recording line that has COM1 open for the splitters.
struct Line
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    LineOwner owner{link};

    Line() { link.openSplitterPort(1); }

    // The port and rate open now, 0 and 0 for none.
    std::pair<int, qint32> open() const
    {
        return {backend.openPort, backend.isOpen() ? backend.openBaud : 0};
    }
};

} // namespace

class TestLineOwner : public QObject
{
    Q_OBJECT
private slots:
    void startsWithTheSplitters();
    void newShowingTakesTheLineAt4800();
    void operatorsRateHoldsUntilTheNextShowing();
    void ownBoxNeitherTakesAgainNorLoops_data();
    void ownBoxNeitherTakesAgainNorLoops();
    void giveBackReopensThePortOpenBefore();
    void giveBackWithoutTheCubes();
    void splitterOpenElsewhereTakesTheLineBack();
    void noPortOpensNothing();
    void commandsFromOutsideBorrowTheLine();
};

void TestLineOwner::startsWithTheSplitters()
{
    Line line;
    QCOMPARE(line.owner.holder(), Holder::Splitters);
    QCOMPARE(line.owner.rate(), 9600);
    QCOMPARE(line.owner.cubeRate(), 4800);
    QVERIFY(!line.owner.takingForCubes());

    // Made before any port opened, it learns the rate of the first open.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    LineOwner owner(link);
    QSignalSpy rates(&owner, &LineOwner::rateChanged);
    QSignalSpy holders(&owner, &LineOwner::holderChanged);
    QCOMPARE(owner.rate(), 0);
    link.openSplitterPort(2);
    QCOMPARE(owner.rate(), 9600);
    QCOMPARE(rates.count(), 1);
    QCOMPARE(rates.first().first().value<qint32>(), 9600);
    QCOMPARE(holders.count(), 0);
}

void TestLineOwner::newShowingTakesTheLineAt4800()
{
    Line line;
    QSignalSpy holders(&line.owner, &LineOwner::holderChanged);
    QSignalSpy rates(&line.owner, &LineOwner::rateChanged);
    const int opens = line.backend.opens;

    line.owner.cubeWindowShown();
    QVERIFY(line.owner.cubeWindowActivated());
    // The same port, at the cubes' rate.
    QCOMPARE(line.open(), std::pair(1, qint32(4800)));
    QCOMPARE(line.backend.opens, opens + 1);
    QCOMPARE(line.owner.holder(), Holder::Cubes);
    QCOMPARE(line.owner.rate(), 4800);
    QCOMPARE(holders.count(), 1);
    QCOMPARE(holders.first().first().value<Holder>(), Holder::Cubes);
    QCOMPARE(rates.count(), 1);
    QCOMPARE(rates.first().first().value<qint32>(), 4800);
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestLineOwner::operatorsRateHoldsUntilTheNextShowing()
{
    Line line;
    line.owner.cubeWindowShown();
    line.owner.cubeWindowActivated();
    QSignalSpy holders(&line.owner, &LineOwner::holderChanged);
    QSignalSpy rates(&line.owner, &LineOwner::rateChanged);

    // The operator picks COM2 at 19200 in the window.
    line.owner.takeForCubes(2, 19200);
    QCOMPARE(line.open(), std::pair(2, qint32(19200)));
    QCOMPARE(line.owner.cubeRate(), 19200);
    QCOMPARE(holders.count(), 0);
    QCOMPARE(rates.count(), 1);
    QCOMPARE(rates.first().first().value<qint32>(), 19200);

    // Away to another program and back: nothing is reopened.
    const int opens = line.backend.opens;
    QVERIFY(!line.owner.cubeWindowActivated());
    QVERIFY(!line.owner.cubeWindowActivated());
    QCOMPARE(line.backend.opens, opens);
    QCOMPARE(line.open(), std::pair(2, qint32(19200)));
    QCOMPARE(line.owner.cubeRate(), 19200);

    // Only a new showing goes back to 4800, on the port open now.
    line.owner.cubeWindowShown();
    QCOMPARE(line.owner.cubeRate(), 4800);
    QCOMPARE(line.backend.opens, opens);
    QVERIFY(line.owner.cubeWindowActivated());
    QCOMPARE(line.open(), std::pair(2, qint32(4800)));
    QCOMPARE(rates.count(), 2);
    QCOMPARE(rates.last().first().value<qint32>(), 4800);
}

void TestLineOwner::ownBoxNeitherTakesAgainNorLoops_data()
{
    QTest::addColumn<bool>("onActivation");
    QTest::newRow("the showing's first activation") << true;
    QTest::newRow("the operator's choice") << false;
}

void TestLineOwner::ownBoxNeitherTakesAgainNorLoops()
{
    QFETCH(bool, onActivation);
    Line line;
    line.link.openSplitterPort(3);
    line.owner.cubeWindowShown();
    if (!onActivation)
        QVERIFY(line.owner.cubeWindowActivated());
    line.backend.failing.insert(3);

    // While the box about COM3 is up, the window's activation comes back.
    bool takingWhileUp = false;
    bool tookWhileUp = true;
    line.boxes.whileUp = [&](const QString &) {
        takingWhileUp = line.owner.takingForCubes();
        tookWhileUp = line.owner.cubeWindowActivated();
    };
    const int opens = line.backend.opens;
    if (onActivation)
        QVERIFY(line.owner.cubeWindowActivated());
    else
        line.owner.takeForCubes(3, 9600);
    QCOMPARE(line.boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QVERIFY(takingWhileUp);
    QVERIFY(!tookWhileUp);
    QCOMPARE(line.backend.opens, opens + 1);
    QVERIFY(!line.owner.takingForCubes());
    QVERIFY(!line.link.isOpen());

    // Back in the window after the box: still nothing taken.
    QVERIFY(!line.owner.cubeWindowActivated());
    QCOMPARE(line.backend.opens, opens + 1);
    QCOMPARE(line.boxes.asked.size(), 1);
}

void TestLineOwner::giveBackReopensThePortOpenBefore()
{
    Line line;
    QSignalSpy holders(&line.owner, &LineOwner::holderChanged);
    QSignalSpy rates(&line.owner, &LineOwner::rateChanged);
    line.owner.lendLine();
    line.owner.cubeWindowShown();
    line.owner.cubeWindowActivated();
    line.owner.takeForCubes(2, 4800);
    QCOMPARE(line.open(), std::pair(2, qint32(4800)));

    line.owner.giveBackToSplitters();
    // COM1, the port before the window, not COM2 that the cubes moved to.
    QCOMPARE(line.open(), std::pair(1, qint32(9600)));
    QCOMPARE(line.link.currentPort, quint8(1));
    QCOMPARE(line.owner.holder(), Holder::Splitters);
    QCOMPARE(line.owner.rate(), 9600);
    QCOMPARE(holders.count(), 2);
    QCOMPARE(holders.at(0).first().value<Holder>(), Holder::Cubes);
    QCOMPARE(holders.at(1).first().value<Holder>(), Holder::Splitters);
    QCOMPARE(rates.count(), 2);
    QCOMPARE(rates.at(0).first().value<qint32>(), 4800);
    QCOMPARE(rates.at(1).first().value<qint32>(), 9600);

    // Each lending remembers afresh: lent on COM2, given back on COM2.
    line.link.openSplitterPort(2);
    line.owner.lendLine();
    line.owner.giveBackToSplitters();
    QCOMPARE(line.open(), std::pair(2, qint32(9600)));
}

void TestLineOwner::giveBackWithoutTheCubes()
{
    // The keypad, or no display window at all: the line was left at the
    // cubes' rate by an earlier "Monitor Settings" and goes back to 9600.
    Line line;
    line.owner.cubeWindowShown();
    line.owner.cubeWindowActivated();
    QCOMPARE(line.open(), std::pair(1, qint32(4800)));
    line.owner.lendLine();
    line.owner.giveBackToSplitters();
    QCOMPARE(line.open(), std::pair(1, qint32(9600)));
    QCOMPARE(line.owner.holder(), Holder::Splitters);

    // Given back without a lending: the port open now.
    line.link.openPortAtBaud(QStringLiteral("2400"), 2);
    line.owner.giveBackToSplitters();
    QCOMPARE(line.open(), std::pair(2, qint32(9600)));
    QVERIFY(line.boxes.asked.isEmpty());
}

void TestLineOwner::splitterOpenElsewhereTakesTheLineBack()
{
    // "Monitor Settings" leaves the line with the cubes; the SetUp page's
    // port choice opens it for the splitters again.
    Line line;
    line.owner.cubeWindowShown();
    line.owner.cubeWindowActivated();
    QSignalSpy holders(&line.owner, &LineOwner::holderChanged);
    QSignalSpy rates(&line.owner, &LineOwner::rateChanged);
    line.link.openSplitterPort(2);
    QCOMPARE(line.owner.holder(), Holder::Splitters);
    QCOMPARE(line.owner.rate(), 9600);
    QCOMPARE(holders.count(), 1);
    QCOMPARE(rates.count(), 1);

    // The cubes at 9600 hold the line at an unchanged rate.
    line.owner.takeForCubes(2, 9600);
    QCOMPARE(line.owner.holder(), Holder::Cubes);
    QCOMPARE(holders.count(), 2);
    QCOMPARE(rates.count(), 1);
}

void TestLineOwner::noPortOpensNothing()
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link(backend, boxes);
    LineOwner owner(link);
    QSignalSpy holders(&owner, &LineOwner::holderChanged);
    owner.cubeWindowShown();
    QVERIFY(owner.cubeWindowActivated());
    QCOMPARE(backend.opens, 0);
    QVERIFY(!link.isOpen());
    QCOMPARE(link.currentPort, quint8(0));
    QCOMPARE(owner.holder(), Holder::Splitters);
    QCOMPARE(holders.count(), 0);
    QVERIFY(boxes.asked.isEmpty());
    owner.lendLine();
    owner.giveBackToSplitters();
    QCOMPARE(backend.opens, 0);
    QVERIFY(boxes.asked.isEmpty());
}

void TestLineOwner::commandsFromOutsideBorrowTheLine()
{
    const QByteArrayList commands{"\x02**PON\x03", "\x02**DOF\x03"};
    // The splitters hold it: lent at 4800 for the commands, back at 9600.
    {
        Line line;
        QSignalSpy rates(&line.owner, &LineOwner::rateChanged);
        line.owner.sendToCubes(commands);
        QCOMPARE(line.backend.writes, commands);
        QCOMPARE(rates.count(), 2);
        QCOMPARE(rates[0].first().value<qint32>(), 4800);
        QCOMPARE(rates[1].first().value<qint32>(), 9600);
        QCOMPARE(line.open(), std::pair(1, qint32(9600)));
        QCOMPARE(line.owner.holder(), Holder::Splitters);
    }
    // The cube window holds it at the operator's rate: left as it is.
    {
        Line line;
        line.owner.takeForCubes(1, 19200);
        const int opens = line.backend.opens;
        line.owner.sendToCubes(commands);
        QCOMPARE(line.backend.writes, commands);
        QCOMPARE(line.backend.opens, opens);
        QCOMPARE(line.open(), std::pair(1, qint32(19200)));
        QCOMPARE(line.owner.holder(), Holder::Cubes);
    }
    // No port: nothing opens, the commands go nowhere.
    {
        RecordingBackend backend;
        ScriptedBoxes boxes;
        Link link(backend, boxes);
        LineOwner owner(link);
        owner.sendToCubes(commands);
        QCOMPARE(backend.opens, 0);
        QVERIFY(backend.writes.isEmpty());
        QVERIFY(boxes.asked.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestLineOwner)
#include "tst_lineowner.moc"
