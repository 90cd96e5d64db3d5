// OSC messages read into the remote control's requests, on their own: each
// address with its right arguments, and the refusals (types, ranges, names,
// unknown addresses) with the reason the sender is told.

#include "remote/oscrequest.h"

#include <QJsonDocument>
#include <QTest>

using namespace Osc;
using Remote::Endpoint;

// Checks the translation between OSC and the remote control as plain function calls, without
// sockets or a running program. In one direction ReadMessage turns a message into a request, or
// gives the reason for refusing it; in the other StateMessages turns the state's JSON into the
// messages a desk gets. The two tables hold one message a row, and their columns are matched to
// the checks by name, so a column renamed in a _data slot has to be renamed in its test too.
Q_DECLARE_METATYPE(Osc::Message)

namespace {

// The defaults make a message without arguments. Types and arguments are not checked against each
// other here, which lets a row build a message where they disagree.
Message M(const QByteArray &path, const QByteArray &types = {}, const QVariantList &args = {})
{
    return {path, types, args};
}

} // namespace

// The two _data slots fill the tables for accepted and refused; stateMessages has no table and
// covers the opposite direction.
class TestOscRequest : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void stateMessages();
};

void TestOscRequest::accepted_data()
{
    QTest::addColumn<Message>("message");
    // The enums and the port are carried as int, which Qt Test can store and print without further
    // declarations. The test casts the request's values to match.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("replyPort");
    const int command = int(Kind::Command);
    QTest::newRow("preset 3") << M("/panomura/preset", "i", {3}) << command << int(Endpoint::Preset)
                              << 3 << QString() << QByteArray("{}") << 0 << 0;
    QTest::newRow("memory 1") << M("/panomura/memory", "i", {1}) << command << int(Endpoint::Memory)
                              << 1 << QString() << QByteArray("{}") << 0 << 0;
    QTest::newRow("memory 8") << M("/panomura/memory", "i", {8}) << command << int(Endpoint::Memory)
                              << 8 << QString() << QByteArray("{}") << 0 << 0;
    // The case does not matter and a hyphen stands for the space: 3X3-hires is found as "3x3
    // HiRes". The request carries the layout's proper name, not the text as sent.
    QTest::newRow("layout any case")
        << M("/panomura/layout", "s", {QStringLiteral("3X3-hires")}) << command
        << int(Endpoint::Layout) << 0 << QStringLiteral("3x3 HiRes") << QByteArray("{}") << 0 << 0;
    QTest::newRow("refresh") << M("/panomura/refresh") << command << int(Endpoint::Refresh) << 0
                             << QString() << QByteArray("{}") << 0 << 0;
    // An effect's name travels in the JSON body, while a layout's goes in the route, so the name
    // column stays empty here.
    QTest::newRow("effect") << M("/panomura/effect", "s", {QStringLiteral("night.mur")}) << command
                            << int(Endpoint::Effect) << 0 << QString()
                            << QByteArray(R"({"name":"night.mur"})") << 0 << 0;
    // Without an argument the body is empty, which asks for the sequence already loaded; the next
    // row names one.
    QTest::newRow("sequence, loaded")
        << M("/panomura/sequence/run") << command << int(Endpoint::SequenceRun) << 0 << QString()
        << QByteArray("{}") << 0 << 0;
    QTest::newRow("sequence, named") << M("/panomura/sequence/run", "s", {QStringLiteral("lobby")})
                                     << command << int(Endpoint::SequenceRun) << 0 << QString()
                                     << QByteArray(R"({"name":"lobby"})") << 0 << 0;
    QTest::newRow("stop") << M("/panomura/sequence/stop") << command << int(Endpoint::SequenceStop)
                          << 0 << QString() << QByteArray("{}") << 0 << 0;
    // The arguments are pairs of a name and its value, here "all" and true, and the command comes
    // from the end of the address. QJsonObject sorts its keys, so the expected text has them in
    // alphabetical order, not in the order sent.
    QTest::newRow("cube, all") << M("/panomura/cube/power-on", "sT", {QStringLiteral("all"), true})
                               << command << int(Endpoint::Cube) << 0 << QString()
                               << QByteArray(R"({"all":true,"command":"power-on"})") << 0 << 0;
    // Ten types for five pairs. The integers stay numbers in the JSON, and only the colours are
    // split: "red, blue" becomes two entries, without the space after the comma.
    QTest::newRow("cube, colours as one string")
        << M("/panomura/cube/rgb", "sisssssiss",
             {QStringLiteral("cube"), 4, QStringLiteral("parameter"), QStringLiteral("Contrast"),
              QStringLiteral("direction"), QStringLiteral("up"), QStringLiteral("step"), 2,
              QStringLiteral("colours"), QStringLiteral("red, blue")})
        << command << int(Endpoint::Cube) << 0 << QString()
        << QByteArray(R"({"colours":["red","blue"],"command":"rgb","cube":4,)"
                      R"("direction":"up","parameter":"Contrast","step":2})")
        << 0 << 0;
    QTest::newRow("state") << M("/panomura/state") << int(Kind::State) << int(Endpoint::State) << 0
                           << QString() << QByteArray("{}") << 0 << 0;
    // The one integer is a port here, but the seconds in a subscription. A port of 0 in the other
    // rows means that none was given.
    QTest::newRow("state, reply port")
        << M("/panomura/state", "i", {9100}) << int(Kind::State) << int(Endpoint::State) << 0
        << QString() << QByteArray("{}") << 0 << 9100;
    QTest::newRow("subscribe") << M("/panomura/subscribe", "i", {30}) << int(Kind::Subscribe)
                               << int(Endpoint::State) << 0 << QString() << QByteArray("{}") << 30
                               << 0;
    // Zero seconds is accepted and ends a subscription; the second integer is the port. A
    // subscription shares the state's endpoint, so only the kind tells the two apart.
    QTest::newRow("subscribe ends")
        << M("/panomura/subscribe", "ii", {0, 9100}) << int(Kind::Subscribe) << int(Endpoint::State)
        << 0 << QString() << QByteArray("{}") << 0 << 9100;
}

void TestOscRequest::accepted()
{
    QFETCH(Message, message);
    QString reason;
    const std::optional<Request> r = ReadMessage(message, &reason);
    // A refused message fails here with its reason printed, before the empty optional is read.
    QVERIFY2(r, qPrintable(reason));
    QTEST(int(r->kind), "kind");
    QTEST(int(r->route.endpoint), "endpoint");
    QTEST(r->route.number, "number");
    QTEST(r->route.name, "name");
    // Compared as compact text, so a difference shows up as readable JSON.
    QTEST(QJsonDocument(r->body).toJson(QJsonDocument::Compact), "body");
    QTEST(r->seconds, "seconds");
    QTEST(int(r->replyPort), "replyPort");
}

void TestOscRequest::refused_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("reason");
    // A float is refused even when it is a whole number, and so is a digit in a string in the next
    // row; nothing is converted.
    QTest::newRow("preset as float")
        << M("/panomura/preset", "f", {3.0f}) << "/panomura/preset takes one integer (i), 1 to 8.";
    QTest::newRow("preset as string") << M("/panomura/preset", "s", {QStringLiteral("3")})
                                      << "/panomura/preset takes one integer (i), 1 to 8.";
    // With memory 9 in the next row this marks both ends of the range. The type is right here, so
    // the reason speaks of the number, not of the arguments.
    QTest::newRow("preset 0") << M("/panomura/preset", "i", {0}) << "A preset is numbered 1 to 8.";
    QTest::newRow("memory 9") << M("/panomura/memory", "i", {9}) << "A memory is numbered 1 to 8.";
    QTest::newRow("memory, two") << M("/panomura/memory", "ii", {1, 2})
                                 << "/panomura/memory takes one integer (i), 1 to 8.";
    QTest::newRow("memory, none") << M("/panomura/memory")
                                  << "/panomura/memory takes one integer (i), 1 to 8.";
    QTest::newRow("layout unknown") << M("/panomura/layout", "s", {QStringLiteral("2x2")})
                                    << "The layouts are 3x3+1x1, 3x3 HiRes, 1x1+3x3.";
    QTest::newRow("refresh with argument")
        << M("/panomura/refresh", "i", {1}) << "/panomura/refresh takes no arguments.";
    QTest::newRow("effect with a path")
        << M("/panomura/effect", "s", {QStringLiteral("../night.mur")})
        << "The name is a file name alone, without a path.";
    // A backslash counts as a path on every system, not only where it separates directories.
    QTest::newRow("effect with a backslash")
        << M("/panomura/effect", "s", {QStringLiteral("a\\b.mur")})
        << "The name is a file name alone, without a path.";
    // Two dots alone and two dots inside a name get different reasons, and neither needs a slash
    // to be refused.
    QTest::newRow("effect ..") << M("/panomura/effect", "s", {QStringLiteral("..")})
                               << "The name may not be \"..\".";
    QTest::newRow("effect with ..") << M("/panomura/effect", "s", {QStringLiteral("a..mur")})
                                    << "The name may not hold \"..\".";
    QTest::newRow("effect, no name")
        << M("/panomura/effect")
        << "/panomura/effect takes one string (s), the effect file's name.";
    QTest::newRow("sequence as integer") << M("/panomura/sequence/run", "i", {2})
                                         << "/panomura/sequence/run takes nothing, or one string "
                                            "(s), the sequence file's name.";
    // The list is built from the same names the reader uses, so a new command does not break this
    // row.
    QTest::newRow("cube, unknown command") << M("/panomura/cube/explode")
                                           << "The cube commands are /panomura/cube/ and one of "
                                                  + Remote::CubeCommandNames().join(", ") + ".";
    // Two arguments make a whole pair, so the row gets past the check for an odd number and
    // reaches the check of the name. Arguments are counted from 1 in the reason.
    QTest::newRow("cube, name not a string")
        << M("/panomura/cube/power-on", "iT", {1, true})
        << "Argument 1 of /panomura/cube/power-on is a name (s).";
    QTest::newRow("cube, odd arguments") << M("/panomura/cube/power-on", "s", {"all"})
                                         << "/panomura/cube/power-on takes names (s), each "
                                            "followed by its value.";
    // The fields are written out in full and in order, so a field added to the cube commands has
    // to be added here.
    QTest::newRow("cube, unknown field")
        << M("/panomura/cube/power-on", "si", {"volume", 1})
        << "Unknown field \"volume\": the cube commands take cube, all, value, parameter, "
           "direction, step, colours, colour, point, rows, columns.";
    // A repeated field is an error even with a different value; the later one does not replace the
    // earlier.
    QTest::newRow("cube, field twice")
        << M("/panomura/cube/power-on", "sisi", {"cube", 1, "cube", 2})
        << "\"cube\" is given twice.";
    QTest::newRow("cube, blob value")
        << M("/panomura/cube/power-on", "sb", {"cube", QByteArray("x")})
        << "The value of \"cube\" is a number, a string, true or "
           "false.";
    // 70000 is above 65535, the highest port. Cut to 16 bits it would become 4464, and the answer
    // would go to a port nobody named.
    QTest::newRow("state, bad port") << M("/panomura/state", "i", {70000})
                                     << "/panomura/state takes nothing, or the port (i) to "
                                        "answer on.";
    // One below the smallest value allowed, as 0 is the way to end a subscription. The upper limit
    // of 86400 seconds is one day.
    QTest::newRow("subscribe, negative")
        << M("/panomura/subscribe", "i", {-1}) << "A subscription lasts 0 to 86400 seconds.";
    QTest::newRow("subscribe, as float") << M("/panomura/subscribe", "f", {1.0f})
                                         << "/panomura/subscribe takes the seconds (i), and maybe "
                                            "the port (i) to answer on.";
    // One letter more than a real address: the whole address has to match, not just its beginning.
    QTest::newRow("unknown address")
        << M("/panomura/presets", "i", {1}) << "There is nothing at /panomura/presets.";
    QTest::newRow("another program's")
        << M("/other/preset", "i", {1}) << "There is nothing at /other/preset.";
    // OSC lets a sender use patterns in addresses, but here the asterisk is an ordinary character
    // that matches nothing.
    QTest::newRow("pattern") << M("/panomura/*", "i", {1}) << "There is nothing at /panomura/*.";
    // The length is given outright: ten characters of "/panomura/" and two control characters make
    // 12. Each of the two is shown as one question mark, so raw control characters do not get into
    // the reason.
    QTest::newRow("control characters shown as ?")
        << M(QByteArray("/panomura/\x01\x7f", 12)) << "There is nothing at /panomura/??.";
    // Two types with one argument. Reading by the types alone would run past the end of the
    // arguments.
    QTest::newRow("types and arguments differ") << M("/panomura/preset", "ii", {1})
                                                << "The message's arguments do not match its "
                                                   "types.";
}

void TestOscRequest::refused()
{
    QFETCH(Message, message);
    QString reason;
    // The message must be refused and the exact wording must match, since the sender is told this
    // text.
    QVERIFY(!ReadMessage(message, &reason));
    QTEST(reason, "reason");
}

void TestOscRequest::stateMessages()
{
    // The raw string needs the json delimiter because the schedule text holds a closing bracket
    // followed by a quote, which would end a plain one early.
    const QJsonObject state = QJsonDocument::fromJson(R"json({
        "line": {"port": "COM1", "state": "open"},
        "effect": {"name": "night.mur"},
        "sequence": {"running": true, "item": "00:10 -  PRc- M3", "index": 2, "secondsLeft": 7},
        "schedule": {"status": ["Now: sequence lobby.seq (line 1, Mon-Fri 08:00-18:00)",
                                "Next: 18:00 effect night.mur"]
}
})json")
                                  .object();
    // The order is part of what is checked. The line's state comes before its port, and the two
    // schedule entries are joined into one string with "; " between them.
    const QList<Message> expected{
        {"/panomura/state/line", "ss", {QStringLiteral("open"), QStringLiteral("COM1")}},
        {"/panomura/state/effect", "s", {QStringLiteral("night.mur")}},
        {"/panomura/state/schedule",
         "s",
         {QStringLiteral("Now: sequence lobby.seq (line 1, Mon-Fri 08:00-18:00); Next: 18:00 effect"
                         " night.mur")}},
        {"/panomura/state/sequence/item", "si", {QStringLiteral("00:10 -  PRc- M3"), 2}},
        {"/panomura/state/sequence/seconds", "i", {7}},
    };
    QCOMPARE(StateMessages(state), expected);
    // No sequence running, no port.
    const QJsonObject idle = QJsonDocument::fromJson(R"({
        "line": {"port": null, "state": "closed"}, "effect": {"name": ""},
        "sequence": {"running": false, "item": null, "index": -1, "secondsLeft": null}
    })")
                                 .object();
    // An OSC integer cannot be null, so seconds that are null in the JSON are sent as -1.
    QCOMPARE(StateMessages(idle).last().arguments, QVariantList{-1});
    // A port that is null becomes an empty string, so the message keeps its two arguments and its
    // types stay "ss".
    QCOMPARE(StateMessages(idle).first().arguments,
             (QVariantList{QStringLiteral("closed"), QString()}));
}

// No application object is made: the functions tested need no event loop, and a change that made
// them need one would show here.
QTEST_APPLESS_MAIN(TestOscRequest)
#include "tst_oscrequest.moc"
