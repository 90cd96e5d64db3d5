// The remote control's readers of outside input, on their own: the head of
// a request, whether it is admitted, its route, its body, the names it
// gives, the cube commands it asks for, and the limits.

#include "core/settings/remotesettings.h"
#include "remote/apirequest.h"
#include "remote/ratelimit.h"
#include "remote/requesthead.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Remote;

namespace {

Policy LoopbackPolicy()
{
    Policy p;
    p.hosts = {"127.0.0.1:8765", "localhost:8765"};
    return p;
}

} // namespace

class TestRequestParse : public QObject
{
    Q_OBJECT
private slots:
    void headIsRead_data();
    void headIsRead();
    void headCompletesOnlyAtTheEmptyLine();
    void admission_data();
    void admission();
    void secretsCompareWhole_data();
    void secretsCompareWhole();
    void route_data();
    void route();
    void body_data();
    void body();
    void plainNames_data();
    void plainNames();
    void cubeCalls_data();
    void cubeCalls();
    void listenAddress_data();
    void listenAddress();
    void rateLimitFillsAgain();
};

void TestRequestParse::headIsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("target");
    const int complete = int(HeadState::Complete);
    const int refused = int(HeadState::Refused);
    QTest::newRow("plain") << QByteArray("GET /api/v1/state?x=1 HTTP/1.1\r\nHost: a\r\n\r\n")
                           << complete << 0 << QByteArray("/api/v1/state?x=1");
    QTest::newRow("empty lines before")
        << QByteArray("\r\n\r\nGET / HTTP/1.0\r\n\r\n") << complete << 0 << QByteArray("/");
    QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.1\nHost: a\r\n\r\n") << refused << 400
                             << QByteArray();
    QTest::newRow("folded line") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n") << refused
                                 << 400 << QByteArray();
    QTest::newRow("no colon") << QByteArray("GET / HTTP/1.1\r\nHost a\r\n\r\n") << refused << 400
                              << QByteArray();
    QTest::newRow("space in name")
        << QByteArray("GET / HTTP/1.1\r\nHo st: a\r\n\r\n") << refused << 400 << QByteArray();
    QTest::newRow("NUL in value") << QByteArray("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29)
                                  << refused << 400 << QByteArray();
    QTest::newRow("HTTP/2") << QByteArray("GET / HTTP/2\r\n\r\n") << refused << 505 << QByteArray();
    QTest::newRow("absolute target")
        << QByteArray("GET http://a/ HTTP/1.1\r\n\r\n") << refused << 400 << QByteArray();
    QTest::newRow("two spaces") << QByteArray("GET  / HTTP/1.1\r\n\r\n") << refused << 400
                                << QByteArray();
    QTest::newRow("a byte over 0x7e in the target")
        << QByteArray("GET /\xc3\xa9 HTTP/1.1\r\n\r\n") << refused << 400 << QByteArray();
    QTest::newRow("too long without end")
        << QByteArray("GET / HTTP/1.1\r\nX: ") + QByteArray(MaxHeadBytes, 'a') << refused << 431
        << QByteArray();
    QByteArray many = "GET / HTTP/1.1\r\n";
    for (int i = 0; i <= MaxHeadFields; ++i)
        many += "X: y\r\n";
    QTest::newRow("too many fields") << many + "\r\n" << refused << 431 << QByteArray();
}

void TestRequestParse::headIsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(int, status);
    QFETCH(QByteArray, target);
    const HeadReading r = ReadHead(bytes);
    QCOMPARE(int(r.state), state);
    QCOMPARE(r.status, status);
    if (r.state == HeadState::Complete) {
        QCOMPARE(r.head.target, target);
        QCOMPARE(r.head.size, bytes.size());
    } else {
        QVERIFY(!r.reason.isEmpty());
    }
}

void TestRequestParse::headCompletesOnlyAtTheEmptyLine()
{
    const QByteArray request = "POST /api/v1/refresh HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n"
                               "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    const qsizetype headSize = request.indexOf("\r\n\r\n") + 4;
    for (qsizetype n = 0; n < headSize; ++n)
        QCOMPARE(ReadHead(request.left(n)).state, HeadState::Incomplete);
    const HeadReading r = ReadHead(request);
    QCOMPARE(r.state, HeadState::Complete);
    QCOMPARE(r.head.size, headSize);
    QCOMPARE(r.head.field("content-type"), QByteArray("application/json"));
    QCOMPARE(r.head.method, QByteArray("POST"));
}

void TestRequestParse::admission_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("tokenRequired");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("upgrade");
    const QByteArray get = "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n";
    QTest::newRow("loopback") << get + "\r\n" << false << 0 << false;
    QTest::newRow("localhost, any case")
        << QByteArray("GET / HTTP/1.1\r\nHost: LocalHost:8765\r\n\r\n") << false << 0 << false;
    QTest::newRow("rebound name") << QByteArray(
        "GET / HTTP/1.1\r\nHost: attacker.example:8765\r\n\r\n")
                                  << false << 403 << false;
    QTest::newRow("own origin") << get + "Origin: http://127.0.0.1:8765\r\n\r\n"
                                << false << 0 << false;
    QTest::newRow("https origin") << get + "Origin: https://127.0.0.1:8765\r\n\r\n"
                                  << false << 403 << false;
    QTest::newRow("two origins")
        << get + "Origin: http://127.0.0.1:8765\r\nOrigin: http://127.0.0.1:8765\r\n\r\n"
        << false << 403 << false;
    QTest::newRow("body at the bound") << get + "Content-Length: 65536\r\n\r\n"
                                       << false << 0 << false;
    QTest::newRow("body over it") << get + "Content-Length: 65537\r\n\r\n" << false << 400 << false;
    QTest::newRow("signed length") << get + "Content-Length: +2\r\n\r\n" << false << 400 << false;
    QTest::newRow("huge length") << get + "Content-Length: 99999999999999999999\r\n\r\n"
                                 << false << 400 << false;
    QTest::newRow("chunked") << get + "Transfer-Encoding: chunked\r\n\r\n" << false << 400 << false;
    QTest::newRow("no token") << get + "\r\n" << true << 401 << false;
    QTest::newRow("wrong token") << get + "Authorization: Bearer 0123\r\n\r\n"
                                 << true << 401 << false;
    QTest::newRow("token") << get + "Authorization: Bearer 00112233445566778899aabbccddeeff\r\n\r\n"
                           << true << 0 << false;
    QTest::newRow("the page needs none")
        << QByteArray("GET /?x HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n\r\n") << true << 0 << false;
    QTest::newRow("host before token")
        << QByteArray("GET / HTTP/1.1\r\nHost: x:8765\r\n\r\n") << true << 403 << false;
    const QByteArray ws = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n"
                          "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    QTest::newRow("events") << ws + "\r\n" << false << 0 << true;
    QTest::newRow("events, token as protocol")
        << ws + "Sec-WebSocket-Protocol: panomura, bearer.00112233445566778899aabbccddeeff\r\n\r\n"
        << true << 0 << true;
    QTest::newRow("events, no token") << ws + "Sec-WebSocket-Protocol: panomura\r\n\r\n"
                                      << true << 401 << false;
    QTest::newRow("events, foreign page") << ws + "Origin: http://evil.example\r\n\r\n"
                                          << false << 403 << false;
    QTest::newRow("a WebSocket elsewhere")
        << QByteArray("GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1:8765\r\nUpgrade: "
                      "websocket\r\n\r\n")
        << false << 404 << false;
}

void TestRequestParse::admission()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, tokenRequired);
    QFETCH(int, status);
    QFETCH(bool, upgrade);
    const HeadReading r = ReadHead(head);
    QCOMPARE(r.state, HeadState::Complete);
    Policy policy = LoopbackPolicy();
    policy.tokenRequired = tokenRequired;
    policy.token = "00112233445566778899aabbccddeeff";
    const Verdict v = Admit(r.head, policy);
    QCOMPARE(v.status, status);
    QCOMPARE(v.upgrade, upgrade);
    // A wrong token is told nothing more.
    QCOMPARE(v.reason.isEmpty(), status == 0 || status == 401);
}

void TestRequestParse::secretsCompareWhole_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("same") << QByteArray("abcd") << QByteArray("abcd") << true;
    QTest::newRow("last differs") << QByteArray("abcd") << QByteArray("abce") << false;
    QTest::newRow("prefix") << QByteArray("abc") << QByteArray("abcd") << false;
    QTest::newRow("longer") << QByteArray("abcd\0", 5) << QByteArray("abcd") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << false;
}

void TestRequestParse::secretsCompareWhole()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(SameSecret(a, b), same);
    QCOMPARE(SameSecret(b, a), same);
    QCOMPARE(BearerToken("  bEaReR   tok  "), QByteArray("tok"));
    QCOMPARE(BearerToken("Basic tok"), QByteArray());
    QCOMPARE(ProtocolToken("panomura, bearer.tok"), QByteArray("tok"));
}

void TestRequestParse::route_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status"); // 0: routed
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    const auto ok = [](const char *row, const char *method, const char *path, Endpoint e,
                       int number = 0, const QString &name = {}) {
        QTest::newRow(row) << QByteArray(method) << QByteArray(path) << 0 << int(e) << number
                           << name;
    };
    const auto no = [](const char *row, const char *method, const char *path, int status) {
        QTest::newRow(row) << QByteArray(method) << QByteArray(path) << status << 0 << 0
                           << QString();
    };
    ok("page", "GET", "/", Endpoint::Page);
    ok("state", "GET", "/api/v1/state", Endpoint::State);
    ok("preset 1", "POST", "/api/v1/preset/1", Endpoint::Preset, 1);
    ok("memory 8", "POST", "/api/v1/memory/8", Endpoint::Memory, 8);
    ok("layout", "POST", "/api/v1/layout/3x3+1x1", Endpoint::Layout, 0, QStringLiteral("3x3+1x1"));
    ok("layout, encoded and any case", "POST", "/api/v1/layout/3X3%20hires", Endpoint::Layout, 0,
       QStringLiteral("3x3 HiRes"));
    ok("layout, dash", "POST", "/api/v1/layout/3x3-HiRes", Endpoint::Layout, 0,
       QStringLiteral("3x3 HiRes"));
    ok("sequence stop", "POST", "/api/v1/sequence/stop", Endpoint::SequenceStop);
    no("preset 0", "POST", "/api/v1/preset/0", 400);
    no("preset 9", "POST", "/api/v1/preset/9", 400);
    no("preset 01", "POST", "/api/v1/preset/01", 400);
    no("preset -1", "POST", "/api/v1/preset/-1", 400);
    no("preset none", "POST", "/api/v1/preset/", 400);
    no("layout 1x1", "POST", "/api/v1/layout/1x1", 400);
    no("state by POST", "POST", "/api/v1/state", 405);
    no("refresh by GET", "GET", "/api/v1/refresh", 405);
    no("refresh by PUT", "PUT", "/api/v1/refresh", 405);
    no("state by HEAD", "HEAD", "/api/v1/state", 405);
    no("version 2", "GET", "/api/v2/state", 404);
    no("trailing slash", "GET", "/api/v1/state/", 404);
    no("dot segments", "GET", "/api/v1/../v1/state", 404);
}

void TestRequestParse::route()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(int, endpoint);
    QFETCH(int, number);
    QFETCH(QString, name);
    Refusal refusal;
    const std::optional<Route> r = ParseRoute(method, path, &refusal);
    QCOMPARE(r.has_value(), status == 0);
    if (r) {
        QCOMPARE(int(r->endpoint), endpoint);
        QCOMPARE(r->number, number);
        QCOMPARE(r->name, name);
    } else {
        QCOMPARE(refusal.status, status);
        QVERIFY(!refusal.reason.isEmpty());
        QCOMPARE(refusal.allow.isEmpty(), status != 405);
    }
}

void TestRequestParse::body_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QString>("refusal"); // empty: taken
    const QStringList name{QStringLiteral("name")};
    QTest::newRow("empty") << QByteArray() << QStringList() << QString();
    QTest::newRow("blank") << QByteArray(" \r\n") << QStringList() << QString();
    QTest::newRow("empty object") << QByteArray("{}") << QStringList() << QString();
    QTest::newRow("known field") << QByteArray(R"({"name":"a.mur"})") << name << QString();
    QTest::newRow("unknown field")
        << QByteArray(R"({"nmae":"a.mur"})") << name << QStringLiteral("Unknown field \"nmae\"");
    QTest::newRow("any field where none is taken")
        << QByteArray(R"({"a":1})") << QStringList() << QStringLiteral("takes none");
    QTest::newRow("array") << QByteArray("[1]") << QStringList() << QStringLiteral("object");
    QTest::newRow("cut off") << QByteArray(R"({"name":)") << name << QStringLiteral("no JSON");
    QTest::newRow("trailing garbage")
        << QByteArray("{}x") << QStringList() << QStringLiteral("no JSON");
}

void TestRequestParse::body()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, allowed);
    QFETCH(QString, refusal);
    Refusal why;
    const std::optional<QJsonObject> parsed = ParseBody(body, allowed, &why);
    QCOMPARE(parsed.has_value(), refusal.isEmpty());
    if (!parsed) {
        QCOMPARE(why.status, 400);
        QVERIFY2(QString::fromUtf8(why.reason).contains(refusal), why.reason);
    }
}

void TestRequestParse::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << QStringLiteral("SHOW.MUR") << true;
    QTest::newRow("spaces and accents") << QStringLiteral("Fin de la séance.mur") << true;
    QTest::newRow("leading dot") << QStringLiteral(".hidden.mur") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    // Only a component that is ".." itself climbs out of the directory.
    QTest::newRow("dot dot inside") << QStringLiteral("a..b.mur") << true;
    QTest::newRow("dot dot first") << QStringLiteral("..a.mur") << true;
    QTest::newRow("dot dot last") << QStringLiteral("b..") << true;
    QTest::newRow("three dots") << QStringLiteral("...") << true;
    QTest::newRow("up and out") << QStringLiteral("../x.mur") << false;
    QTest::newRow("down, up and out") << QStringLiteral("sub/../../x.mur") << false;
    QTest::newRow("up and out, backslashes") << QStringLiteral("..\\x.mur") << false;
    QTest::newRow("slash") << QStringLiteral("sub/a.mur") << false;
    QTest::newRow("backslash") << QStringLiteral("sub\\a.mur") << false;
    QTest::newRow("newline") << QStringLiteral("a\n.mur") << false;
    QTest::newRow("lone surrogate") << QString(QChar(0xdc80)) + QStringLiteral(".mur") << false;
    QTest::newRow("256 bytes") << QString(256, QLatin1Char('a')) << false;
}

void TestRequestParse::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QByteArray reason;
    QCOMPARE(IsPlainName(name, &reason), plain);
    QCOMPARE(reason.isEmpty(), plain);
}

void TestRequestParse::cubeCalls_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArrayList>("commands"); // {"refused"}: refused with 400
    const auto stx = [](const char *text) { return '\x02' + QByteArray(text) + '\x03'; };
    const QByteArrayList Refused{"refused"};
    QTest::newRow("power on all") << QByteArray(R"({"command":"power-on","all":true})")
                                  << QByteArrayList{stx("**PON")};
    QTest::newRow("cube 9") << QByteArray(R"({"command":"osd-off","cube":9})")
                            << QByteArrayList{stx("09DOF")};
    QTest::newRow("abl gain down 3") << QByteArray(
        R"({"command":"abl","cube":99,"parameter":"gain","direction":"down","step":3})")
                                     << QByteArrayList{stx("99ABGDW3")};
    QTest::newRow("rgb in red, green, blue order") << QByteArray(
        R"({"command":"rgb","all":true,"parameter":"LOW-LIGHT","direction":"up","step":"1","colours":["green","red","blue"]})")
                                                   << QByteArrayList{stx("**RLWUP1"),
                                                                     stx("**GLWUP1"),
                                                                     stx("**BLWUP1")};
    QTest::newRow("rgb, no colour") << QByteArray(
        R"({"command":"rgb","all":true,"parameter":"V SKEW","direction":"up","step":"1","colours":[]})")
                                    << QByteArrayList{};
    QTest::newRow("channel off") << QByteArray(
        R"({"command":"channel","cube":1,"colour":"blue","value":"Off"})")
                                 << QByteArrayList{stx("01BOF")};
    QTest::newRow("mode set-up") << QByteArray(R"({"command":"mode","all":true,"value":"set-up"})")
                                 << QByteArrayList{stx("**AJY")};
    QTest::newRow("set cube 0 rows") << QByteArray(R"({"command":"set-cube","rows":0,"columns":3})")
                                     << QByteArrayList{stx("IDC")};
    QTest::newRow("cube and all") << QByteArray(R"({"command":"power-on","cube":1,"all":true})")
                                  << Refused;
    QTest::newRow("neither") << QByteArray(R"({"command":"power-on"})") << Refused;
    QTest::newRow("cube 1.5") << QByteArray(R"({"command":"power-on","cube":1.5})") << Refused;
    QTest::newRow("cube as text") << QByteArray(R"({"command":"power-on","cube":"1"})") << Refused;
    QTest::newRow("step 11") << QByteArray(
        R"({"command":"main","cube":1,"parameter":"Tint","direction":"up","step":11})")
                             << Refused;
    QTest::newRow("direction sideways") << QByteArray(
        R"({"command":"main","cube":1,"parameter":"Tint","direction":"left","step":1})")
                                        << Refused;
    QTest::newRow("blank convergence point")
        << QByteArray(R"({"command":"convergence","cube":1,"point":" ","direction":"up"})")
        << Refused;
    QTest::newRow("a field of another command")
        << QByteArray(R"({"command":"power-on","all":true,"step":1})") << Refused;
    QTest::newRow("rows 10") << QByteArray(R"({"command":"set-cube","rows":10,"columns":1})")
                             << Refused;
    QTest::newRow("no command") << QByteArray(R"({"all":true})") << Refused;
}

void TestRequestParse::cubeCalls()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArrayList, commands);
    Refusal refusal;
    const std::optional<QByteArrayList> got
        = ParseCubeCall(QJsonDocument::fromJson(body).object(), &refusal);
    if (commands == QByteArrayList{"refused"}) {
        QVERIFY(!got);
        QCOMPARE(refusal.status, 400);
        QVERIFY(!refusal.reason.isEmpty());
        return;
    }
    QVERIFY2(got, refusal.reason);
    QCOMPARE(*got, commands);
}

void TestRequestParse::listenAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listen"); // empty: refused
    QTest::newRow("port alone") << QStringLiteral("8765") << QStringLiteral("127.0.0.1:8765");
    QTest::newRow("every network") << QStringLiteral("0.0.0.0:80") << QStringLiteral("0.0.0.0:80");
    QTest::newRow("ipv6") << QStringLiteral("[::1]:9000") << QStringLiteral("[::1]:9000");
    QTest::newRow("free port") << QStringLiteral("127.0.0.1:0") << QStringLiteral("127.0.0.1:0");
    QTest::newRow("port too big") << QStringLiteral("65536") << QString();
    QTest::newRow("signed port") << QStringLiteral("+80") << QString();
    QTest::newRow("a name") << QStringLiteral("wall.local:80") << QString();
    QTest::newRow("octet too big") << QStringLiteral("256.0.0.1:80") << QString();
    QTest::newRow("ipv6 without brackets") << QStringLiteral("::1:80") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestRequestParse::listenAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, listen);
    QString error;
    const std::optional<ListenAddress> parsed = ParseListen(text, &error);
    QCOMPARE(parsed.has_value(), !listen.isEmpty());
    if (parsed)
        QCOMPARE(parsed->text(), listen);
    else
        QVERIFY(!error.isEmpty());
}

void TestRequestParse::rateLimitFillsAgain()
{
    qint64 now = 0;
    RateLimit limit(3, [&now] { return now; });
    // A burst of three, then one more each third of a second.
    QVERIFY(limit.take("a"));
    QVERIFY(limit.take("a"));
    QVERIFY(limit.take("a"));
    QVERIFY(!limit.take("a"));
    QVERIFY(limit.take("b")); // another client has a bucket of its own
    now += 200;
    QVERIFY(!limit.take("a"));
    now += 150;
    QVERIFY(limit.take("a"));
    QVERIFY(!limit.take("a"));
    // Filled, it holds no more than three.
    now += 60'000;
    for (int i = 0; i < 3; ++i)
        QVERIFY(limit.take("a"));
    QVERIFY(!limit.take("a"));
}

QTEST_GUILESS_MAIN(TestRequestParse)
#include "tst_requestparse.moc"
