#include "core/line/frames.h"
#include "trafficprogram.h"
#include "ui/traffic/trafficmodel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <ctime>

// The "Line Traffic" window's clock column and its filter by meaning.
class TestTrafficClockFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clockShowsLocalTime_data();
    void clockShowsLocalTime();
    void clockIsWhenQueued();
    void filterByMeaning_data();
    void filterByMeaning();
    void rowsArriveWhileFiltered();

private:
    QByteArray m_zone;
};

// Local time half an hour off the hour and far from UTC, whatever the
// machine's zone, so that a clock shown in UTC or the zone's offset
// dropped shows.
void TestTrafficClockFilter::initTestCase()
{
    m_zone = qgetenv("TZ");
    qputenv("TZ", "<+0530>-05:30");
    tzset();
}

void TestTrafficClockFilter::cleanupTestCase()
{
    if (m_zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zone);
    tzset();
}

void TestTrafficClockFilter::clockShowsLocalTime_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("full");
    const auto utc = [](const char *text) {
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    };
    QTest::newRow("afternoon") << utc("2027-01-04T08:33:27.512Z") << "14:03:27.512"
                               << "2027-01-04T14:03:27.512+05:30";
    QTest::newRow("milliseconds of one digit") << utc("2027-01-04T03:30:00.005Z") << "09:00:00.005"
                                               << "2027-01-04T09:00:00.005+05:30";
    QTest::newRow("the next day here") << utc("2027-01-04T18:30:00.000Z") << "00:00:00.000"
                                       << "2027-01-05T00:00:00.000+05:30";
}

void TestTrafficClockFilter::clockShowsLocalTime()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, shown);
    QFETCH(QString, full);
    TrafficProgram p;
    p.holdLine();
    p.ms = 1234;
    p.wall = utc;
    p.objects.splitter.sendExecute();
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Clock), QStringList{shown});
    // Beside it, the milliseconds since the start as before.
    QCOMPARE(p.column(TrafficModel::Time), QStringList{QStringLiteral("1234")});
    TrafficModel *model = p.traffic()->model();
    QCOMPARE(model->data(model->index(0, TrafficModel::Clock), Qt::ToolTipRole).toString(), full);
    // The saved text tells the same time, with the date and the offset.
    const QString path = p.workDir.filePath(QStringLiteral("traffic.txt"));
    QVERIFY(p.traffic()->saveAs(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()).section(QLatin1Char('\t'), 0, 0), full);
}

// A write that waits shows when it was queued, like the milliseconds
// beside it; the saved text tells when it went.
void TestTrafficClockFilter::clockIsWhenQueued()
{
    TrafficProgram p;
    p.holdLine();
    p.ms = 100;
    p.wall = QDateTime::fromString(QStringLiteral("2027-01-04T08:33:27.500Z"), Qt::ISODateWithMs);
    p.fillLine();
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::State).first(), QStringLiteral("sent"));
    QCOMPARE(p.column(TrafficModel::State).last(), QStringLiteral("queued"));
    // The system's clock is set back an hour while the last waits: the
    // time it went counts on from when it was queued.
    p.wall = p.wall.addSecs(-3600);
    p.ms = 350;
    for (int i = 0; i < 100 && !p.objects.link.isIdle(); ++i) {
        p.lineNs += 10'000'000;
        p.objects.link.sendDue();
    }
    QVERIFY(p.objects.link.isIdle());
    QTRY_COMPARE(p.column(TrafficModel::State), QStringList(20, QStringLiteral("sent")));
    QCOMPARE(p.column(TrafficModel::Clock), QStringList(20, QStringLiteral("14:03:27.500")));
    QCOMPARE(p.column(TrafficModel::Sent).first(), QStringLiteral("100"));
    QCOMPARE(p.column(TrafficModel::Sent).last(), QStringLiteral("350"));
    const QStringList lines = p.traffic()->model()->lines();
    QCOMPARE(lines.first().section(QLatin1Char('\t'), 0, 0),
             QStringLiteral("2027-01-04T14:03:27.500+05:30"));
    QCOMPARE(lines.last().section(QLatin1Char('\t'), 0, 0),
             QStringLiteral("2027-01-04T14:03:27.750+05:30"));
}

void TestTrafficClockFilter::filterByMeaning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");
    QTest::newRow("nothing typed")
        << QString()
        << QStringList{"select device 003", "select device 012",           "recall 16 (memory 1)",
                       "output 5 HPos 170", "07 BRTUP5 (Brightness up 5)", "keypad Menu"}
        << "6 rows";
    QTest::newRow("a word") << "Recall" << QStringList{"recall 16 (memory 1)"}
                            << "1 row shown, 5 hidden";
    QTest::newRow("in other letter case")
        << "hpOS" << QStringList{"output 5 HPos 170"} << "1 row shown, 5 hidden";
    QTest::newRow("two rows") << "DEVICE" << QStringList{"select device 003", "select device 012"}
                              << "2 rows shown, 4 hidden";
    QTest::newRow("with a number")
        << "device 012" << QStringList{"select device 012"} << "1 row shown, 5 hidden";
    // A number is a whole number, whatever its leading zeros.
    QTest::newRow("a number without its zeros")
        << "device 12" << QStringList{"select device 012"} << "1 row shown, 5 hidden";
    QTest::newRow("not a part of another number")
        << "device 1" << QStringList() << "0 rows shown, 6 hidden";
    QTest::newRow("a number inside a word")
        << "brtup5" << QStringList{"07 BRTUP5 (Brightness up 5)"} << "1 row shown, 5 hidden";
    QTest::newRow("inside the brackets")
        << "up 5)" << QStringList{"07 BRTUP5 (Brightness up 5)"} << "1 row shown, 5 hidden";
    // The bytes are not searched: every select frame ends in 47.
    QTest::newRow("hex of the bytes") << "47" << QStringList() << "0 rows shown, 6 hidden";
}

void TestTrafficClockFilter::filterByMeaning()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    TrafficProgram p;
    p.objects.splitter.sendSelectDevice(2);
    p.objects.splitter.sendSelectDevice(11);
    p.objects.link.sendFrame(Frames::Recall(16));
    p.objects.link.sendFrame(Frames::OutputHPos(1, 0, 170));
    p.objects.link.sendText(QByteArray("\x02"
                                       "07BRTUP5"
                                       "\x03"));
    p.objects.link.sendText(QByteArray::fromHex("1b5b31357e"), Link::Content::KeypadCode);
    QVERIFY(p.open());
    auto *filter = p.control<QLineEdit>("TrafficFilter");
    QVERIFY(filter);
    QCOMPARE(filter->placeholderText(),
             QStringLiteral("Filter by meaning, e.g. Recall or device 12"));
    QTest::keyClicks(filter, typed);
    QCOMPARE(filter->text(), typed);
    QCOMPARE(p.column(TrafficModel::Meaning), shown);
    QCOMPARE(p.label(), count);
}

void TestTrafficClockFilter::rowsArriveWhileFiltered()
{
    TrafficProgram p;
    p.objects.link.sendText(QByteArray("\x02"
                                       "**PON"
                                       "\x03"));
    QVERIFY(p.open());
    QTableView *table = p.traffic()->table();
    const QScrollBar *bar = table->verticalScrollBar();
    QTest::keyClicks(p.control<QLineEdit>("TrafficFilter"), QStringLiteral("exec"));
    QCOMPARE(p.label(), QStringLiteral("0 rows shown, 1 hidden"));
    // More than the table has room for, in batches as they come.
    for (int i = 0; i < 100; ++i) {
        p.objects.splitter.sendSelectDevice(qint16(i));
        p.objects.splitter.sendExecute();
    }
    QTRY_COMPARE(p.label(), QStringLiteral("100 rows shown, 101 hidden"));
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList(100, QStringLiteral("execute")));
    // The table followed them down.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

    // Typed on, the filter keeps the table at the newest.
    QTest::keyClicks(p.control<QLineEdit>("TrafficFilter"), QStringLiteral("ute"));
    QCOMPARE(p.label(), QStringLiteral("100 rows shown, 101 hidden"));
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

    // Scrolled back, the table stays where the operator put it.
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    p.objects.splitter.sendSelectDevice(0);
    p.objects.splitter.sendExecute();
    QTRY_COMPARE(p.label(), QStringLiteral("101 rows shown, 102 hidden"));
    QCOMPARE(bar->value(), 0);

    // The filter hides with the kinds: the cube command stays hidden when
    // the text goes.
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(p.control<QLineEdit>("TrafficFilter"), Qt::Key_Backspace);
    QCOMPARE(p.control<QLineEdit>("TrafficFilter")->text(), QString());
    QCOMPARE(p.label(), QStringLiteral("202 rows shown, 1 hidden"));
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);
    QCOMPARE(p.label(), QStringLiteral("203 rows"));
}

QTEST_MAIN(TestTrafficClockFilter)
#include "tst_trafficclockfilter.moc"
