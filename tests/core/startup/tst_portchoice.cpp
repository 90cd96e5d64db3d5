/*
 * Checks how the chosen splitter port and the port really open are kept in step when opening
 * fails. A choice is made by setting the preference alone; the object under test has the link open
 * it and, on failure, puts the preference back. While settings are being read, a failing port is
 * instead kept as the choice and left offline to be tried again.
 */
#include "core/files/sourcedirectory.h"
#include "core/line/link.h"
#include "core/settings/preferences.h"
#include "core/startup/portchoice.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

namespace {

// The port choice over a recording line, with nothing else around it.
struct Choosing
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    SourceDirectory directory;
    Preferences preferences{directory};
    PortChoice choice{preferences, link};
};

} // namespace

class TestPortChoice : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void openNotChosenLeavesTheChoice();
};

void TestPortChoice::choice_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("readingSettings");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("choiceAfter");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<Link::State>("state");
    QTest::addColumn<int>("offlinePort");

    QTest::newRow("opens") << 1 << false << 2 << 2 << 2 << Link::State::Open << 0;
    QTest::newRow("fails: back to the port open")
        << 1 << false << 3 << 1 << 1 << Link::State::Open << 0;
    QTest::newRow("fails with none open: back to none")
        << 0 << false << 3 << 0 << 0 << Link::State::Closed << 0;
    // The preference stays at 3 and the link reports 3 as its offline port, while currentPort
    // remains 0 because nothing opened.
    QTest::newRow("fails while the settings are read: kept and tried")
        << 0 << true << 3 << 3 << 0 << Link::State::Offline << 3;
    QTest::newRow("opens while the settings are read")
        << 0 << true << 2 << 2 << 2 << Link::State::Open << 0;
}

void TestPortChoice::choice()
{
    QFETCH(int, before);
    QFETCH(bool, readingSettings);
    QFETCH(int, chosen);
    Choosing c;
    // Port 3 is the one that refuses; 1 and 2 open.
    c.backend.failing = {3};
    if (before != 0) {
        c.preferences.setSplitterPort(before);
        QCOMPARE(c.link.currentPort, before);
    }
    if (readingSettings)
        c.choice.beginReadingSettings();
    c.preferences.setSplitterPort(chosen);
    // Also called in the rows that never began reading, so it has to do no harm there.
    c.choice.endReadingSettings();

    QTEST(c.preferences.splitterPort(), "choiceAfter");
    QTEST(int(c.link.currentPort), "currentAfter");
    QTEST(c.link.state(), "state");
    QTEST(c.link.offlinePort(), "offlinePort");
    // The backend must agree with the link: its openPort is 0 when nothing is open.
    QCOMPARE(c.backend.openPort, c.link.isOpen() ? int(c.link.currentPort) : 0);
}

void TestPortChoice::openNotChosenLeavesTheChoice()
{
    // A port opened for another reason (a display window's own) that fails
    // is not the operator's choice, which stays as it was.
    Choosing c;
    c.backend.failing = {3};
    c.preferences.setSplitterPort(2);
    // Goes straight to the link, past the preference, so its failure must not touch the 2 chosen
    // above.
    c.link.openSplitterPort(3);
    QCOMPARE(c.preferences.splitterPort(), 2);
}

QTEST_GUILESS_MAIN(TestPortChoice)
#include "tst_portchoice.moc"
