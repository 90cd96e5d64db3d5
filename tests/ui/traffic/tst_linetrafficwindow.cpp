#include "core/files/savefile.h"
#include "core/line/frames.h"
#include "core/line/linepacer.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "ui/main/setuppage.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/traffic/trafficmodel.h"
#include "ui/wall/editwallpage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <ctime>

namespace {

// The whole program on a recording line with COM1 open and its window
// active, so that its keys reach it.
struct Program : SettingsDirectory, ProgramFixture
{
    QTemporaryDir workDir;
    bool inDir = QDir::setCurrent(workDir.path());

    Program()
    {
        start(true);
        // What start-up sent is not this test's.
        objects.traffic.clear();
        boxes.asked.clear();
        window()->show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    LineTrafficWindow *traffic() const { return app.lineTrafficWindow(); }
    // Opens the window as the operator does, from the SetUp page.
    LineTrafficWindow *open()
    {
        window()->notebook()->setCurrentWidget(window()->setUpPage());
        auto *button
            = window()->setUpPage()->findChild<QPushButton *>(QStringLiteral("LineTraffic"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return traffic();
    }
    void refresh() const { QTest::keyClick(window(), Qt::Key_F5); }
    template <typename T>
    T *control(const char *name) const
    {
        return traffic()->findChild<T *>(QString::fromLatin1(name));
    }
    QAccessibleInterface *accessible(const char *name) const
    {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    }
    // The rows as the accessibility interface reads them: one column's
    // cells, top to bottom.
    QStringList column(int c) const
    {
        // Read afresh, as a screen reader that starts now would.
        if (QAccessibleInterface *cached = accessible("Frames"))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        QAccessibleInterface *table = accessible("Frames");
        QStringList out;
        if (!table || !table->tableInterface())
            return {QStringLiteral("no table")};
        QAccessibleTableInterface *t = table->tableInterface();
        for (int r = 0; r < t->rowCount(); ++r) {
            QAccessibleInterface *cell = t->cellAt(r, c);
            out << (cell ? cell->text(QAccessible::Name) : QStringLiteral("no cell"));
        }
        return out;
    }
    // The line takes a tenth of a second at a time, on a clock the test
    // moves; the collector's clocks are the test's too.
    void holdLine()
    {
        recording.paced = true;
        // Past what the line was given at the start by the steady clock,
        // however long the start took.
        lineNs = LinePacer::steadyNs() + 1'000'000'000;
        objects.link.setClock([this] { return lineNs; });
        // Opened again on the test's clock, so that the line is free from now.
        objects.link.openSplitterPort(1);
        objects.traffic.setClock([this] { return ms; });
        objects.traffic.setWallClock([this] { return wall; });
    }
    // More than the line takes at once: the last waits.
    void fillLine()
    {
        for (int i = 0; i < 20; ++i)
            objects.link.sendText(QByteArray("\x02"
                                             "**PON"
                                             "\x03"));
    }
    qint64 lineNs = 0;
    qint64 ms = 0;
    QDateTime wall;
    QString label() const { return control<QLabel>("FrameCount")->text(); }
    // Each write of the recording line as the table shows its bytes.
    QStringList writtenHex() const
    {
        QStringList out;
        for (const QByteArray &w : recording.writes)
            out << QString::fromLatin1(w.toHex(' '));
        return out;
    }
};

} // namespace

// The "Line Traffic" window through its controls and the accessibility tree.
class TestLineTrafficWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsWhatWentBeforeItOpened_data();
    void showsWhatWentBeforeItOpened();
    void filterByKind();
    void pauseAndClear();
    void supersededFramesAreShown();
    void savesWhatItShows();
    void saveDialogStartsWhereTheListsAre();
    void saveAsksBeforeReplacing();
    void keepsTheNewestHundredThousand();
    void clockShowsLocalTime_data();
    void clockShowsLocalTime();
    void clockIsWhenQueued();
    void filterByMeaning_data();
    void filterByMeaning();
    void rowsArriveWhileFiltered();
    void everyElementIsNamed();

private:
    QByteArray m_zone;
};

// Local time half an hour off the hour and far from UTC, whatever the
// machine's zone, so that a clock shown in UTC or the zone's offset
// dropped shows.
void TestLineTrafficWindow::initTestCase()
{
    m_zone = qgetenv("TZ");
    qputenv("TZ", "<+0530>-05:30");
    tzset();
}

void TestLineTrafficWindow::cleanupTestCase()
{
    if (m_zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zone);
    tzset();
}

void TestLineTrafficWindow::showsWhatWentBeforeItOpened_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("Line Traffic... on the SetUp page") << false;
    QTest::newRow("Ctrl+T") << true;
}

void TestLineTrafficWindow::showsWhatWentBeforeItOpened()
{
    QFETCH(bool, byShortcut);
    Program p;
    p.refresh();
    QVERIFY(!p.traffic());
    if (byShortcut)
        QTest::keyClick(p.window(), Qt::Key_T, Qt::ControlModifier);
    else
        QVERIFY(p.open());
    QVERIFY(p.traffic());
    QVERIFY(p.traffic()->isVisible());
    QCOMPARE(p.traffic()->windowTitle(), QStringLiteral("Line Traffic"));

    // The refresh sent before the window existed, frame by frame.
    QCOMPARE(p.column(TrafficModel::Hex), p.writtenHex());
    const QStringList meanings = p.column(TrafficModel::Meaning);
    QCOMPARE(meanings.first(), QStringLiteral("select device 001"));
    QCOMPARE(meanings.value(1), QStringLiteral("row 1 VPos 0"));
    QCOMPARE(meanings.value(6), QStringLiteral("row 3 VZoom 0x8000"));
    QCOMPARE(meanings.mid(meanings.size() - 2), (QStringList{"select all", "execute"}));
    for (const QString &s : p.column(TrafficModel::State))
        QCOMPARE(s, QStringLiteral("sent"));
    for (const QString &s : p.column(TrafficModel::Port))
        QCOMPARE(s, QStringLiteral("COM1"));
    for (const QString &s : p.column(TrafficModel::Rate))
        QCOMPARE(s, QStringLiteral("9600"));

    // And what goes after it opened.
    const qsizetype before = p.recording.writes.size();
    p.refresh();
    QCOMPARE(p.recording.writes.size(), 2 * before);
    QTRY_COMPARE(p.column(TrafficModel::Hex), p.writtenHex());

    // Opened again, the same window comes forward.
    LineTrafficWindow *first = p.traffic();
    p.traffic()->hide();
    QVERIFY(p.open() == first);
    QVERIFY(first->isVisible());
}

void TestLineTrafficWindow::filterByKind()
{
    Program p;
    p.objects.splitter.sendSelectDevice(2);
    p.objects.link.sendText(QByteArray("\x02"
                                       "07BRTUP5"
                                       "\x03"));
    p.objects.link.sendText(QByteArray::fromHex("1b5b31357e"), Link::Content::KeypadCode);
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"select device 003", "07 BRTUP5 (Brightness up 5)", "keypad Menu"}));

    // Through the accessibility tree, as a screen reader would.
    QAccessibleInterface *splitters = p.accessible("ShowSplitters");
    QVERIFY(splitters && splitters->actionInterface());
    QCOMPARE(splitters->text(QAccessible::Name), QStringLiteral("Splitters"));
    splitters->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!p.control<QCheckBox>("ShowSplitters")->isChecked());
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"07 BRTUP5 (Brightness up 5)", "keypad Menu"}));
    // With the mouse.
    QTest::mouseClick(p.control<QCheckBox>("ShowKeypad"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"07 BRTUP5 (Brightness up 5)"}));
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    // What comes while hidden by the filter shows when the filter lets it.
    p.objects.splitter.sendExecute();
    p.traffic()->model()->update();
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    QTest::mouseClick(p.control<QCheckBox>("ShowSplitters"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 003", "execute"}));
}

void TestLineTrafficWindow::pauseAndClear()
{
    Program p;
    p.objects.splitter.sendSelectDevice(0);
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 001"}));

    QAccessibleInterface *pause = p.accessible("Pause");
    QVERIFY(pause && pause->actionInterface());
    QCOMPARE(pause->text(QAccessible::Name), QStringLiteral("Pause"));
    QVERIFY(pause->state().checkable);
    pause->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(p.traffic()->model()->isPaused());
    p.objects.splitter.sendSelectDevice(1);
    // What the batch timer would do: nothing comes in while paused.
    p.traffic()->model()->update();
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 001"}));
    // Collected all the same: it shows when the pause ends.
    QTest::mouseClick(p.control<QPushButton>("Pause"), Qt::LeftButton);
    QVERIFY(!p.traffic()->model()->isPaused());
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"select device 001", "select device 002"}));

    QTest::mouseClick(p.control<QPushButton>("Clear"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    QCOMPARE(p.control<QLabel>("FrameCount")->text(), QStringLiteral("0 rows"));
    p.objects.splitter.sendExecute();
    QTRY_COMPARE(p.column(TrafficModel::Meaning), (QStringList{"execute"}));
    QCOMPARE(p.control<QLabel>("FrameCount")->text(), QStringLiteral("1 rows"));
}

void TestLineTrafficWindow::supersededFramesAreShown()
{
    // A line that takes a tenth of a second at a time, with its clock
    // held: a second refresh finds most of the first one waiting.
    Program p;
    qint64 now = 1'000'000'000;
    p.recording.paced = true;
    p.objects.link.setClock([&now] { return now; });
    // Opened again on the test's clock, so that the line is free from now.
    p.objects.link.openSplitterPort(1);
    for (int i = 0; i < 3; ++i)
        p.objects.model.createWall();
    p.refresh();
    p.refresh();
    QVERIFY(p.open());
    const QStringList states = p.column(TrafficModel::State);
    const QStringList hex = p.column(TrafficModel::Hex);
    QStringList sent;
    for (qsizetype i = 0; i < states.size(); ++i) {
        QVERIFY2(states[i] == QLatin1String("sent") || states[i] == QLatin1String("queued")
                     || states[i] == QLatin1String("dropped: superseded"),
                 qPrintable(states[i]));
        if (states[i] == QLatin1String("sent"))
            sent << hex[i];
    }
    QCOMPARE(sent, p.writtenHex());
    QVERIFY(states.contains(QStringLiteral("dropped: superseded")));
    QVERIFY(states.contains(QStringLiteral("queued")));
    // The line goes on: what waited goes, and the table follows.
    for (int i = 0; i < 10'000 && !p.objects.link.isIdle(); ++i) {
        now += 10'000'000;
        p.objects.link.sendDue();
    }
    QVERIFY(p.objects.link.isIdle());
    QTRY_VERIFY(!p.column(TrafficModel::State).contains(QStringLiteral("queued")));
    sent.clear();
    const QStringList after = p.column(TrafficModel::State);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == QLatin1String("sent"))
            sent << hex[i];
    }
    QCOMPARE(sent, p.writtenHex());
}

// As the dialog of a program that moves its current directory would.
void TestLineTrafficWindow::saveDialogStartsWhereTheListsAre()
{
    Program p;
    QVERIFY(QDir(p.workDir.path()).mkdir(QStringLiteral("logs")));
    QVERIFY(p.open());
    QVERIFY(p.objects.sourceDirectory.setPath(p.workDir.filePath(QStringLiteral("logs"))));
    QTest::mouseClick(p.control<QPushButton>("SaveText"), Qt::LeftButton);
    auto *dialog = p.traffic()->findChild<QFileDialog *>(QStringLiteral("SaveTrafficDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->directory(), QDir(p.workDir.filePath(QStringLiteral("logs"))));
    dialog->reject();
}

void TestLineTrafficWindow::savesWhatItShows()
{
    Program p;
    p.refresh();
    p.objects.link.sendText(QByteArray("\x02"
                                       "**PON"
                                       "\x03"));
    QVERIFY(p.open());
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);

    QTest::mouseClick(p.control<QPushButton>("SaveText"), Qt::LeftButton);
    auto *dialog = p.traffic()->findChild<QFileDialog *>(QStringLiteral("SaveTrafficDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    const QString path = p.workDir.filePath(QStringLiteral("traffic.txt"));
    // The name typed into the dialog, and Enter.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QVERIFY(lines.last().isEmpty());
    static const QRegularExpression iso(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)"));
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[i]).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 6);
        QVERIFY2(iso.match(fields[0]).hasMatch(), qPrintable(fields[0]));
        QCOMPARE(fields.mid(1, 2), (QStringList{"COM1", "9600"}));
        QCOMPARE(fields[4], p.column(TrafficModel::Meaning).value(i));
        QCOMPARE(fields[5], QStringLiteral("sent"));
        bytes += QByteArray::fromHex(fields[3].toLatin1());
    }
    // The splitter frames shown; the cube command was filtered out.
    QCOMPARE(bytes.toHex(' '),
             p.recording.writes.mid(0, p.recording.writes.size() - 1).join().toHex(' '));
    QVERIFY2(p.boxes.asked.isEmpty(), qPrintable(p.boxes.texts().join(u'|')));
}

void TestLineTrafficWindow::saveAsksBeforeReplacing()
{
    Program p;
    p.objects.splitter.sendExecute();
    QVERIFY(p.open());
    const QString path = p.workDir.filePath(QStringLiteral("traffic.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    p.boxes.answers = {MessageBoxes::Answer::Cancel};
    QVERIFY(!p.traffic()->saveAs(path));
    QCOMPARE(p.boxes.texts(), QStringList{OverwriteQuestion(path)});
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old\n"));
    kept.close();

    p.boxes.answers = {MessageBoxes::Answer::Ok};
    QVERIFY(p.traffic()->saveAs(path));
    QFile replaced(path);
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    QVERIFY(replaced.readAll().endsWith("\tCOM1\t9600\t81 41\texecute\tsent\n"));

    // A directory where the file should be: the error box, nothing written.
    p.boxes.asked.clear();
    const QString blocked = p.workDir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir(p.workDir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(!p.traffic()->saveAs(blocked + QStringLiteral("/missing/traffic.txt")));
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Cannot save the traffic.")});
}

void TestLineTrafficWindow::keepsTheNewestHundredThousand()
{
    Program p;
    QVERIFY(p.open());
    const int extra = 25;
    for (int i = 0; i < LineTraffic::Capacity + extra; ++i)
        p.objects.splitter.sendSelectDevice(qint16(i & 0xFF));
    p.traffic()->model()->update();
    TrafficModel *model = p.traffic()->model();
    QCOMPARE(model->rowCount(), int(LineTraffic::Capacity));
    // The oldest went; the first row is the 26th frame.
    QCOMPARE(model->data(model->index(0, TrafficModel::Hex)).toString(),
             QString::fromLatin1(Frames::SelectDevice(qint16(extra & 0xFF)).toHex(' ')));
    QCOMPARE(
        model->data(model->index(model->rowCount() - 1, TrafficModel::Hex)).toString(),
        QString::fromLatin1(
            Frames::SelectDevice(qint16((LineTraffic::Capacity + extra - 1) & 0xFF)).toHex(' ')));
    // More still: rows go from the top as they come at the bottom.
    for (int i = 0; i < extra; ++i)
        p.objects.splitter.sendExecute();
    model->update();
    QCOMPARE(model->rowCount(), int(LineTraffic::Capacity));
    QCOMPARE(model->data(model->index(model->rowCount() - 1, TrafficModel::Meaning)).toString(),
             QStringLiteral("execute"));
}

void TestLineTrafficWindow::clockShowsLocalTime_data()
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

void TestLineTrafficWindow::clockShowsLocalTime()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, shown);
    QFETCH(QString, full);
    Program p;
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
void TestLineTrafficWindow::clockIsWhenQueued()
{
    Program p;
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

void TestLineTrafficWindow::filterByMeaning_data()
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
                            << "1 rows shown, 5 hidden";
    QTest::newRow("in other letter case")
        << "hpOS" << QStringList{"output 5 HPos 170"} << "1 rows shown, 5 hidden";
    QTest::newRow("two rows") << "DEVICE" << QStringList{"select device 003", "select device 012"}
                              << "2 rows shown, 4 hidden";
    QTest::newRow("with a number")
        << "device 012" << QStringList{"select device 012"} << "1 rows shown, 5 hidden";
    QTest::newRow("inside the brackets")
        << "up 5)" << QStringList{"07 BRTUP5 (Brightness up 5)"} << "1 rows shown, 5 hidden";
    // The bytes are not searched: every select frame ends in 47.
    QTest::newRow("hex of the bytes") << "47" << QStringList() << "0 rows shown, 6 hidden";
}

void TestLineTrafficWindow::filterByMeaning()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    Program p;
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

void TestLineTrafficWindow::rowsArriveWhileFiltered()
{
    Program p;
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

namespace {

// What a screen reader would find without a name, or twice, under `node`.
void FindUnnamed(QAccessibleInterface *node, const QString &path, QStringList *faults)
{
    QSet<QString> seen;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child) {
            *faults << path + QStringLiteral(": no child %1").arg(i);
            continue;
        }
        const QString name = child->text(QAccessible::Name);
        QString where = QStringLiteral("%1/%2 %3").arg(path).arg(child->role()).arg(name);
        if (QAccessibleTableCellInterface *cell = child->tableCellInterface())
            where += QStringLiteral(" at %1,%2").arg(cell->rowIndex()).arg(cell->columnIndex());
        if (name.trimmed().isEmpty())
            *faults << where + QStringLiteral(": no name");
        // Cells repeat by nature; every other element is told apart.
        if (child->role() != QAccessible::Cell) {
            const QString key = QString::number(child->role()) + QLatin1Char('|') + name;
            if (seen.contains(key))
                *faults << where + QStringLiteral(": twice");
            seen.insert(key);
        }
        FindUnnamed(child, where, faults);
    }
}

} // namespace

void TestLineTrafficWindow::everyElementIsNamed()
{
    Program p;
    p.holdLine();
    p.wall = QDateTime::currentDateTimeUtc();
    // Rows sent and rows waiting: their empty cells too are read out.
    p.fillLine();
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Sent).last(), QStringLiteral("not sent"));
    QTest::keyClicks(p.control<QLineEdit>("TrafficFilter"), QStringLiteral("on"));

    // Not read afresh: the table's interface follows the rows itself.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(p.traffic());
    QVERIFY(window);
    QStringList faults;
    FindUnnamed(window, QStringLiteral("Line Traffic"), &faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QAccessibleInterface *filter = p.accessible("TrafficFilter");
    QVERIFY(filter);
    QCOMPARE(filter->role(), QAccessible::EditableText);
    QCOMPARE(filter->text(QAccessible::Name), QStringLiteral("Filter"));
    QVERIFY(filter->text(QAccessible::Description).contains(QStringLiteral("meaning")));
    QCOMPARE(filter->text(QAccessible::Value), QStringLiteral("on"));
    QCOMPARE(p.accessible("FrameCount")->text(QAccessible::Name), p.label());

    // The table: the corner, a header for each column, then each row's
    // number and cells.
    QAccessibleInterface *table = p.accessible("Frames");
    QVERIFY(table && table->tableInterface());
    const int width = TrafficModel::ColumnCount + 1;
    QCOMPARE(table->childCount(), 21 * width);
    QCOMPARE(table->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(table->child(0)->text(QAccessible::Name), QStringLiteral("Row"));
    QCOMPARE(table->child(1)->text(QAccessible::Name), QStringLiteral("Clock"));
    QAccessibleInterface *cell = table->tableInterface()->cellAt(19, TrafficModel::State);
    QVERIFY(cell && cell->tableCellInterface());
    // The number the view gives the cell in its focus and selection events.
    QCOMPARE(table->indexOfChild(cell), 20 * width + TrafficModel::State + 1);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("queued"));
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("State"));
    QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("20"));
    // Where it is drawn.
    const QRect drawn
        = p.traffic()->table()->visualRect(p.traffic()->model()->index(0, TrafficModel::Meaning));
    QAccessibleInterface *first = table->tableInterface()->cellAt(0, TrafficModel::Meaning);
    QCOMPARE(table->childAt(first->rect().center().x(), first->rect().center().y()), first);
    QCOMPARE(first->rect(),
             QRect(p.traffic()->table()->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    // The same cell, once the rows above it went, tells what is there now.
    QTest::mouseClick(p.control<QPushButton>("Clear"), Qt::LeftButton);
    p.objects.splitter.sendExecute();
    QTRY_COMPARE(p.label(), QStringLiteral("0 rows shown, 1 hidden"));
    QTest::keyClick(p.control<QLineEdit>("TrafficFilter"), Qt::Key_Backspace);
    QTest::keyClick(p.control<QLineEdit>("TrafficFilter"), Qt::Key_Backspace);
    QCOMPARE(table->tableInterface()->rowCount(), 1);
    QCOMPARE(table->tableInterface()->cellAt(0, TrafficModel::Meaning)->text(QAccessible::Name),
             QStringLiteral("execute"));
}

QTEST_MAIN(TestLineTrafficWindow)
#include "tst_linetrafficwindow.moc"
