#include "core/commands/displaycommands.h"
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"

#include <QTest>

using KeypadCodes::Key;

namespace {

// The display commands over a recording line that has COM1 open for the
// splitters, with "Enable Serial Port" cleared: it mutes splitter frames
// only, never cube text or keypad codes.
struct Line
{
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    LineOwner owner{link};
    DisplayCommands commands{link, owner};
    QList<Link::Content> contents;

    Line()
    {
        link.openSplitterPort(1);
        link.serialEnabled = false;
        QObject::connect(&link, &Link::writeQueued, &link,
                         [this](const Link::Write &write) { contents << write.content; });
        backend.writes.clear();
        backend.writeBauds.clear();
    }

    // The port and rate open now, 0 and 0 for none.
    std::pair<int, qint32> open() const
    {
        return {backend.openPort, backend.isOpen() ? backend.openBaud : 0};
    }
};

} // namespace

// What the display commands put on the line, byte for byte, and at which
// rate.
class TestDisplayCommands : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void cubeCommand_data();
    void cubeCommand();
    void cubeWindowsCommandsOnTheLineAsItStands();
    void commandsFromOutside_data();
    void commandsFromOutside();
    void nothingWithoutAPort();
};

void TestDisplayCommands::keys_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0 is a space") << Key::Zero << QByteArray("\x20");
    QTest::newRow("7") << Key::Seven << QByteArray("\x37");
    QTest::newRow("Text Off") << Key::TextOff << QByteArray("\x08");
    QTest::newRow("Enter") << Key::Enter << QByteArray("\x0D");
    QTest::newRow("Menu") << Key::Menu << QByteArray("\x1B\x5B\x31\x35\x7E");
    QTest::newRow("Pattern On/Off") << Key::PatternOnOff << QByteArray("\x1B\x5B\x31\x39\x7E");
}

void TestDisplayCommands::keys()
{
    QFETCH(Key, key);
    QFETCH(QByteArray, bytes);
    Line line;
    const int opens = line.backend.opens;
    line.commands.sendKey(key);
    // One write per press, at the rate the line has: the keypad never
    // reopens the port.
    QCOMPARE(line.backend.writes, QByteArrayList{bytes});
    QCOMPARE(line.backend.writeBauds, QList<qint32>{9600});
    QCOMPARE(line.backend.opens, opens);
    QCOMPARE(line.contents, QList<Link::Content>{Link::Content::KeypadCode});
}

void TestDisplayCommands::cubeCommand_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArrayList>("written");
    QTest::newRow("cube 7 brightness")
        << "07" << QByteArray("BRTUP5")
        << QByteArrayList{QByteArray("\x02\x30\x37\x42\x52\x54\x55\x50\x35\x03")};
    QTest::newRow("every cube") << "**" << QByteArray("PON")
                                << QByteArrayList{QByteArray("\x02**PON\x03")};
    QTest::newRow("cube 123 with all its digits") << "123" << QByteArray("pof")
                                                  << QByteArrayList{QByteArray("\x02"
                                                                               "123pof\x03")};
    QTest::newRow("no address field")
        << "" << QByteArray("IDC") << QByteArrayList{QByteArray("\x02IDC\x03")};
    QTest::newRow("no body, nothing") << "05" << QByteArray() << QByteArrayList{};
}

void TestDisplayCommands::cubeCommand()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, body);
    QFETCH(QByteArrayList, written);
    Line line;
    line.commands.sendCubeCommand(address, body);
    QCOMPARE(line.backend.writes, written);
    QCOMPARE(line.contents, QList<Link::Content>(written.size(), Link::Content::CubeText));
}

void TestDisplayCommands::cubeWindowsCommandsOnTheLineAsItStands()
{
    const QByteArrayList commands{"\x02"
                                  "00AJN\x03",
                                  QByteArray(),
                                  "\x02"
                                  "00MLN\x03"};
    const QByteArrayList sent{"\x02"
                              "00AJN\x03",
                              "\x02"
                              "00MLN\x03"};
    // On the splitters' line, as the first choices go out at start.
    {
        Line line;
        const int opens = line.backend.opens;
        line.commands.sendCubeCommands(commands);
        QCOMPARE(line.backend.writes, sent);
        QCOMPARE(line.backend.writeBauds, (QList<qint32>{9600, 9600}));
        QCOMPARE(line.backend.opens, opens);
        QCOMPARE(line.owner.holder(), LineOwner::Holder::Splitters);
    }
    // On the line the cube window took, at the operator's rate, which the
    // commands leave as it is.
    {
        Line line;
        line.owner.takeForCubes(2, 2400);
        const int opens = line.backend.opens;
        line.commands.sendCubeCommands(commands);
        QCOMPARE(line.backend.writes, sent);
        QCOMPARE(line.backend.writeBauds, (QList<qint32>{2400, 2400}));
        QCOMPARE(line.backend.opens, opens);
        QCOMPARE(line.open(), std::pair(2, qint32(2400)));
    }
}

void TestDisplayCommands::commandsFromOutside_data()
{
    QTest::addColumn<int>("cubesRate");
    QTest::addColumn<QList<qint32>>("bauds");
    QTest::addColumn<qint32>("after");
    QTest::addColumn<int>("reopens");
    // The splitters hold the line: lent at the cubes' start rate, and back
    // at 9600 on the same port.
    QTest::newRow("splitters hold it") << 0 << QList<qint32>{4800, 4800} << qint32(9600) << 2;
    // The cube window holds it: as they are, at its rate.
    QTest::newRow("cubes hold it") << 19200 << QList<qint32>{19200, 19200} << qint32(19200) << 0;
}

void TestDisplayCommands::commandsFromOutside()
{
    QFETCH(int, cubesRate);
    QFETCH(QList<qint32>, bauds);
    QFETCH(qint32, after);
    QFETCH(int, reopens);
    Line line;
    if (cubesRate)
        line.owner.takeForCubes(1, cubesRate);
    const int opens = line.backend.opens;
    line.commands.sendToCubes({"\x02**PON\x03", QByteArray(), "\x02**DOF\x03"});
    QCOMPARE(line.backend.writes, (QByteArrayList{"\x02**PON\x03", "\x02**DOF\x03"}));
    QCOMPARE(line.backend.writeBauds, bauds);
    QCOMPARE(line.open(), std::pair(1, after));
    QCOMPARE(line.backend.opens - opens, reopens);
    QCOMPARE(line.contents, QList<Link::Content>(2, Link::Content::CubeText));
}

void TestDisplayCommands::nothingWithoutAPort()
{
    Line line;
    line.link.openSplitterPort(0);
    const int opens = line.backend.opens;
    line.commands.sendKey(Key::Menu);
    line.commands.sendCubeCommand(QStringLiteral("00"), "PON");
    line.commands.sendToCubes({"\x02**PON\x03"});
    QCOMPARE(line.backend.writes, QByteArrayList{});
    QCOMPARE(line.backend.opens, opens);
}

QTEST_GUILESS_MAIN(TestDisplayCommands)
#include "tst_displaycommands.moc"
