#include "core/sequence/sequenceitem.h"
#include "core/sequence/sequencerunner.h"
#include "support/manualclock.h"

#include <QRandomGenerator>
#include <QTest>

// The Sequence page as the runner sees it, recording what it was told.
struct FakeHost : SequenceHost
{
    QStringList items;
    QStringList companions;
    int selected = -1;
    QString title;
    QString fileName = QStringLiteral("untitled.mur");
    QStringList titles;
    struct Done
    {
        qint64 at;
        QString what; // "recall N" or the effect's path
    };
    QList<Done> done;
    QStringList bad;
    ManualClock *clock = nullptr;
    std::function<void()> duringEffect;

    int itemCount() const override { return int(items.size()); }
    QString item(int index) const override { return items.value(index); }
    QString companion(int index) const override { return companions.value(index); }
    int selectedItem() const override { return selected; }
    void selectItem(int index) override { selected = index; }
    void recallPreset(quint8 recall) override
    {
        done.append({clock->now(), QStringLiteral("recall %1").arg(recall)});
    }
    void runEffect(const QString &path) override
    {
        done.append({clock->now(), path});
        if (duringEffect)
            duringEffect();
    }
    void setTitle(const QString &t) override
    {
        title = t;
        titles << t;
    }
    QString currentFileName() const override { return fileName; }
    void reportBadItem(const QString &item) override { bad << item; }

    void add(const QString &time, const QString &entry)
    {
        items << time + QStringLiteral(" - ") + entry;
        companions << QStringLiteral("C:\\walls\\") + entry;
    }
};

struct Fixture
{
    ManualClock clock;
    FakeHost host;
    SequenceRunner runner{host, clock};
    Fixture() { host.clock = &clock; }
};

class TestSequenceRunner : public QObject
{
    Q_OBJECT
private slots:
    void runCountsDownAndLoops();
    void goStartsAtTheSelectedItem();
    void presetItems_data();
    void presetItems();
    void titles_data();
    void titles();
    void stopRestoresTitle();
    void emptySequenceDoesNothing();
    void badTimesAreReportedOnceAndSkipped();
    void noItemWithATimeStops();
    void slowItemStartsItsCountdownAfterwards();
    void dayLongRunKeepsTime();
};

void TestSequenceRunner::runCountsDownAndLoops()
{
    Fixture f;
    f.host.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    f.host.add(QStringLiteral("00:02"), QStringLiteral("B.MUR"));
    f.runner.Button11Click();
    QVERIFY(f.runner.running());
    QCOMPARE(f.host.done.size(), 1);
    QCOMPARE(f.host.done[0].what, QStringLiteral("C:\\walls\\A.MUR"));
    QCOMPARE(f.host.done[0].at, 0);

    f.clock.advanceTo(6000);
    const QStringList aTitles{"05", "04", "03", "02", "01", "00"};
    QCOMPARE(f.host.titles.size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.host.titles[i], QStringLiteral("Korvan Panomura - A.MUR - 00:") + aTitles[i]);
    // B on the tick that showed 00:00, six seconds after the start.
    QCOMPARE(f.host.done.size(), 2);
    QCOMPARE(f.host.done[1].what, QStringLiteral("C:\\walls\\B.MUR"));
    QCOMPARE(f.host.done[1].at, 6000);
    QCOMPARE(f.host.selected, 1);

    // B stays for its three ticks, then A again.
    f.clock.advanceTo(8999);
    QCOMPARE(f.host.done.size(), 2);
    f.clock.advanceTo(9000);
    QCOMPARE(f.host.done.size(), 3);
    QCOMPARE(f.host.done[2].what, QStringLiteral("C:\\walls\\A.MUR"));
    QCOMPARE(f.host.selected, 0);
}

void TestSequenceRunner::goStartsAtTheSelectedItem()
{
    Fixture f;
    for (const char *name : {"ONE.MUR", "TWO.MUR", "THREE.MUR"})
        f.host.add(QStringLiteral("00:02"), QString::fromLatin1(name));
    f.host.selected = 1;
    f.runner.Button10Click();
    f.clock.advanceTo(6000);
    QStringList order;
    for (const auto &d : f.host.done)
        order << d.what.mid(9);
    QCOMPARE(order, QStringList({"TWO.MUR", "THREE.MUR", "ONE.MUR"}));
}

void TestSequenceRunner::presetItems_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("sent");
    QTest::newRow("M3") << " PRc- M3"
                        << "recall 18";
    QTest::newRow("2x2 centre") << " PR7- 2x2 Center"
                                << "recall 7";
    QTest::newRow("1x1") << " PR0- 1x1"
                         << "recall 0";
    QTest::newRow("M8") << " PRh- M8"
                        << "recall 23";
    QTest::newRow("unknown code sends nothing") << " PRz- M9"
                                                << "";
}

void TestSequenceRunner::presetItems()
{
    QFETCH(QString, entry);
    QFETCH(QString, sent);
    Fixture f;
    f.host.add(QStringLiteral("00:03"), entry);
    f.runner.Button11Click();
    QCOMPARE(f.host.done.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(f.host.done[0].what, sent);
    // An item that sends nothing still keeps its time.
    QVERIFY(f.runner.running());
    QCOMPARE(f.runner.SequenceCountdown, 4);
}

void TestSequenceRunner::titles_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::newRow("preset keeps its leading space") << " PR0- 1x1"
                                                    << "Korvan Panomura -  PR0- 1x1 - 01:30";
    QTest::newRow("at most 15 characters") << "AVERYLONGEFFECTNAME.MUR"
                                           << "Korvan Panomura - AVERYLONGEFFECT - 01:30";
}

void TestSequenceRunner::titles()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    Fixture f;
    f.host.add(QStringLiteral("01:30"), entry);
    f.runner.Button11Click();
    f.clock.advance(1000);
    QCOMPARE(f.host.title, title);
}

void TestSequenceRunner::stopRestoresTitle()
{
    Fixture f;
    f.host.add(QStringLiteral("00:05"), QStringLiteral("A.MUR"));
    f.host.fileName = QStringLiteral("A.MUR");
    f.runner.Button11Click();
    f.clock.advance(2000);
    f.runner.Button12Click();
    QVERIFY(!f.runner.running());
    QVERIFY(!f.clock.pending());
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - A.MUR"));
    f.clock.advance(60000);
    QCOMPARE(f.host.done.size(), 1);
    // The selection stays, so "Go" resumes there.
    QCOMPARE(f.host.selected, 0);
}

void TestSequenceRunner::emptySequenceDoesNothing()
{
    Fixture f;
    f.runner.Button11Click();
    f.runner.Button10Click();
    QVERIFY(!f.runner.running());
    QVERIFY(!f.clock.pending());
    QVERIFY(f.host.titles.isEmpty());
}

void TestSequenceRunner::badTimesAreReportedOnceAndSkipped()
{
    Fixture f;
    f.host.add(QStringLiteral("00:02"), QStringLiteral("A.MUR"));
    f.host.items << QStringLiteral("xx:yy - B.MUR");
    f.host.companions << QStringLiteral("C:\\walls\\B.MUR");
    f.host.add(QStringLiteral("00:02"), QStringLiteral("C.MUR"));
    f.runner.Button11Click();
    f.clock.advanceTo(12000);
    QStringList order;
    for (const auto &d : f.host.done)
        order << d.what.mid(9);
    QCOMPARE(order, QStringList({"A.MUR", "C.MUR", "A.MUR", "C.MUR", "A.MUR"}));
    QCOMPARE(f.host.bad, QStringList{QStringLiteral("xx:yy - B.MUR")});
    QVERIFY(f.runner.running());
}

void TestSequenceRunner::noItemWithATimeStops()
{
    Fixture f;
    f.host.items = {QStringLiteral("garbage"), QStringLiteral("ab:cd - X.MUR")};
    f.host.companions = {QString(), QString()};
    f.runner.Button11Click();
    QVERIFY(!f.runner.running());
    QVERIFY(f.host.done.isEmpty());
    QCOMPARE(f.host.bad.size(), 2);
    QCOMPARE(f.host.title, QStringLiteral("Korvan Panomura - untitled.mur"));
}

void TestSequenceRunner::slowItemStartsItsCountdownAfterwards()
{
    Fixture f;
    f.host.add(QStringLiteral("00:02"), QStringLiteral("A.MUR"));
    f.host.add(QStringLiteral("00:02"), QStringLiteral("B.MUR"));
    f.runner.Button11Click();
    // Loading B shows a box that the operator leaves open for 10 s; no tick
    // may carry out anything meanwhile.
    f.host.duringEffect = [&] {
        if (f.host.done.size() != 2)
            return;
        f.clock.advance(10000);
        QCOMPARE(f.host.done.size(), 2);
    };
    f.clock.advanceTo(3000);
    QCOMPARE(f.host.done.size(), 2);
    QCOMPARE(f.clock.time, 13000);
    // B's countdown runs from the end of its load: A again 3 s later, not
    // in a burst of the ticks that fell due while the box was open.
    f.clock.advanceTo(15999);
    QCOMPARE(f.host.done.size(), 2);
    f.clock.advanceTo(16000);
    QCOMPARE(f.host.done.size(), 3);
    QCOMPARE(f.host.done[2].at, 16000);
}

void TestSequenceRunner::dayLongRunKeepsTime()
{
    Fixture f;
    // 00:07, 00:13 and 01:00 stay 8, 14 and 61 s: 83 s a round.
    f.host.add(QStringLiteral("00:07"), QStringLiteral("A.MUR"));
    f.host.add(QStringLiteral("00:13"), QStringLiteral(" PRa- M1"));
    f.host.add(QStringLiteral("01:00"), QStringLiteral("C.MUR"));
    // Every wake-up comes 0..40 ms late and every load takes 25 ms, which
    // a clock re-armed from the last tick would pile up into minutes.
    QRandomGenerator random(20261222);
    f.clock.lateness = [&] { return qint64(random.bounded(41)); };
    f.host.duringEffect = [&] { f.clock.time += 25; };
    f.runner.Button11Click();
    const qint64 day = 24LL * 3600 * 1000;
    f.clock.advanceTo(day);

    const qint64 stays[3] = {8000, 14000, 61000};
    qint64 due = 0;
    qint64 worst = 0;
    for (int i = 0; i < f.host.done.size(); ++i) {
        worst = std::max(worst, f.host.done[i].at - due);
        QVERIFY2(f.host.done[i].at >= due, qPrintable(QString::number(i)));
        due += stays[i % 3];
    }
    QVERIFY2(worst <= 50, qPrintable(QStringLiteral("worst %1 ms").arg(worst)));
    // Every change due within the day happened, and no other.
    const qint64 expected = (day / 83000) * 3
                            + (day % 83000 >= 22000  ? 3
                               : day % 83000 >= 8000 ? 2
                                                     : 1);
    QCOMPARE(qint64(f.host.done.size()), expected);
}

QTEST_GUILESS_MAIN(TestSequenceRunner)
#include "tst_sequencerunner.moc"
