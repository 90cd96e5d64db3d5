// The web remote in a real browser: Chromium without a window loads the
// page from the program's server, and the test presses the page's buttons
// through the browser's DevTools protocol, as a finger on a tablet would.

#include "remotefixture.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>

#include <unistd.h>

namespace {

// `text` as a JavaScript string literal.
QString JsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A sequence of one item, a memory recall, so that running it loads no
// effect.
bool WriteSequence(const QString &seqPath)
{
    return WriteFile(seqPath, "00:30 -  PRc- M3\r\n")
           && WriteFile(seqPath.chopped(4) + QStringLiteral(".se1"), " PRc- M3\r\n");
}

// A JavaScript expression: the names the list `id` marks as running,
// joined by '|'.
QString Marked(const char *id)
{
    return QStringLiteral("[...document.querySelectorAll('#%1 li.active')]"
                          ".map((li) => li.dataset.name).join('|')")
        .arg(QLatin1String(id));
}

// A headless Chromium with a profile of its own, and one page of it spoken
// to over the DevTools protocol.
class Browser
{
public:
    // The destructor takes the browser down in steps: a polite close over the protocol if the
    // socket is up, then a kill if the process outstays five seconds.
    ~Browser()
    {
        // Closed as a user closes it, so that its helpers are gone with it
        // before its profile is removed.
        if (m_devtools.state() == QAbstractSocket::ConnectedState) {
            // Browser.close concerns the browser as a whole, so the page's session has to be
            // dropped first; command() would otherwise address the page.
            m_session.clear();
            command(QStringLiteral("Browser.close"));
        }
        // This also returns false at once for a process that was not started, and kill() then has
        // nothing to do.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        // After a kill this second wait lets the process end before the profile's directory goes.
        m_process.waitForFinished(5000);
    }

    bool start()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (exe.isEmpty())
            return false;
        // Port 0 lets Chromium choose a free port, so that several runs do not collide; the chosen
        // address has to be read from its standard error below.
        QStringList arguments{QStringLiteral("--headless=new"),
                              QStringLiteral("--remote-debugging-port=0"),
                              QStringLiteral("--user-data-dir=") + m_profile.path(),
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--no-default-browser-check"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("about:blank")};
        // Its sandbox will not start as root.
        if (::geteuid() == 0)
            arguments.prepend(QStringLiteral("--no-sandbox"));
        m_process.start(exe, arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        static const QRegularExpression listening(
            QStringLiteral("DevTools listening on (ws://\\S+)"));
        QString errors;
        QString url;
        // The output comes in pieces, so the match runs over everything collected so far. A
        // browser that ends early stops the wait too, rather than using up the 20 seconds.
        WaitFor(
            [&] {
                errors += QString::fromLocal8Bit(m_process.readAllStandardError());
                url = listening.match(errors).captured(1);
                return !url.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            20000);
        if (url.isEmpty()) {
            // What the browser wrote is the best account of why it gave no address.
            qWarning("%s", qPrintable(errors));
            return false;
        }
        // Answers and events alike are appended here, and command() looks through them for its
        // own. The connection is made before the socket opens so that no message is missed.
        QObject::connect(&m_devtools, &QWebSocket::textMessageReceived, &m_devtools,
                         [this](const QString &text) {
                             m_messages << QJsonDocument::fromJson(text.toUtf8()).object();
                         });
        m_devtools.open(QUrl(url));
        return WaitFor([this] { return m_devtools.state() == QAbstractSocket::ConnectedState; },
                       10000);
    }

    // Sends one command and waits for its answer.
    QJsonObject command(const QString &method, const QJsonObject &params = {})
    {
        // Ids start at 1. An event carries no id, which toInt() reads as 0, so it cannot be taken
        // for an answer.
        const int id = ++m_lastId;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!m_session.isEmpty())
            message[QStringLiteral("sessionId")] = m_session;
        m_devtools.sendTextMessage(
            QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        // Stays empty if no answer comes in ten seconds. The callers' chains of value() and
        // toObject() then end in an empty string or an undefined value instead of failing.
        QJsonObject answer;
        WaitFor(
            [&] {
                for (const QJsonObject &m : std::as_const(m_messages)) {
                    if (m.value(QStringLiteral("id")).toInt() == id) {
                        answer = m;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return answer;
    }

    // A new page at `url`, which the following commands speak to.
    bool open(const QString &url)
    {
        const QString target
            = command(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), url}})
                  .value(QStringLiteral("result"))
                  .toObject()
                  .value(QStringLiteral("targetId"))
                  .toString();
        // With "flatten" the page's session shares the one socket, and messages are told apart by
        // their sessionId, which command() adds from here on.
        m_session
            = command(QStringLiteral("Target.attachToTarget"),
                      {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}})
                  .value(QStringLiteral("result"))
                  .toObject()
                  .value(QStringLiteral("sessionId"))
                  .toString();
        return !m_session.isEmpty();
    }

    // The value of a JavaScript expression in the page.
    QJsonValue evaluate(const QString &expression)
    {
        // returnByValue asks for the value itself as JSON rather than a handle to an object.
        // "result" is unpacked twice: the outer one is the protocol's answer, the inner one
        // describes the JavaScript value.
        return command(QStringLiteral("Runtime.evaluate"),
                       {{QStringLiteral("expression"), expression},
                        {QStringLiteral("returnByValue"), true}})
            .value(QStringLiteral("result"))
            .toObject()
            .value(QStringLiteral("result"))
            .toObject()
            .value(QStringLiteral("value"));
    }

    // Waits until the expression is true in the page.
    bool waitUntil(const QString &expression, int ms = 10000)
    {
        // toBool() gives false for anything but a JSON boolean, so an expression that throws
        // because an element is not there yet is simply tried again. Expressions should therefore
        // compare with ===, not yield a string or an element.
        return WaitFor([&] { return evaluate(expression).toBool(); }, ms);
    }

    // A press on the page's element, as a finger gives it.
    bool press(const QString &id)
    {
        return evaluate(QStringLiteral("(() => { const b = document.getElementById(%1);"
                                       " if (!b) return false; b.click(); return true; })()")
                            .arg(JsString(id)))
            .toBool();
    }

    // The page laid out as on a phone held upright: 360 CSS pixels wide.
    bool holdAsPhone()
    {
        command(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                {{QStringLiteral("width"), PhoneWidth},
                 {QStringLiteral("height"), 740},
                 {QStringLiteral("deviceScaleFactor"), 3},
                 {QStringLiteral("mobile"), true}});
        return waitUntil(QStringLiteral("window.innerWidth === %1").arg(PhoneWidth));
    }
    static constexpr int PhoneWidth = 360;

private:
    // Declared first and so destroyed last, after the process that writes into it.
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_devtools;
    // Messages stay here after they are read; matching by id keeps old ones from being mistaken
    // for new answers.
    QList<QJsonObject> m_messages;
    // Empty while commands go to the browser itself, set once open() has attached to a page.
    QString m_session;
    int m_lastId = 0;
};

} // namespace

class TestWebRemote : public QObject
{
    Q_OBJECT
private slots:
    void presetPressedOnThePageReachesTheLine();
    void pageFollowsTheProgram();
    void longNamesKeepRunInSightOnAPhone_data();
    void longNamesKeepRunInSightOnAPhone();
    void runningOnesAreMarked();
    void emptyListsSayWhereTheyLook();
};

void TestWebRemote::presetPressedOnThePageReachesTheLine()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    // Declared before the browser, so the server outlives the page that talks to it.
    RemoteProgram remote;
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    QVERIFY(browser.open(QStringLiteral("http://%1/").arg(QString::fromLatin1(remote.host()))));
    // The page sets this mark itself; the presses wait for it, as a loaded page need not be
    // connected yet.
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.live === 'true'")));
    QCOMPARE(
        browser.evaluate(QStringLiteral("document.getElementById('line').textContent")).toString(),
        QStringLiteral("COM1 open"));

    // Preset 3 is the splitters' preset 2, "3x3 Color".
    QCOMPARE(browser.evaluate(QStringLiteral("document.getElementById('preset-3').textContent"))
                 .toString(),
             QStringLiteral("3x3 Color"));
    QVERIFY(browser.press(QStringLiteral("preset-3")));
    // The fourth byte carries the choice: 02 for preset 3, one less than its number, and below
    // 0x14 for memory 5, which is 16 + 4.
    QCOMPARE(remote.sent(7).toHex(' '), QByteArray("86 46 83 02 43 81 41"));
    QVERIFY(browser.press(QStringLiteral("memory-5")));
    QCOMPARE(remote.sent(7).toHex(' '), QByteArray("86 46 83 14 43 81 41"));
    QVERIFY(browser.press(QStringLiteral("layout-3x3+1x1")));
    // Four groups of six bytes, numbered 00 to 03 in their second byte, and a closing four make
    // the 28.
    QCOMPARE(remote.sent(28).toHex(' '),
             QByteArray("87 00 47 83 2e 43 87 01 47 83 3e 43 87 02 47 83 00 43 87 03 47 83 00 43 "
                        "86 46 81 41"));
    QVERIFY(remote.program->boxes.asked.isEmpty());
    QCOMPARE(browser.evaluate(QStringLiteral("document.getElementById('message').textContent"))
                 .toString(),
             QString());
}

void TestWebRemote::pageFollowsTheProgram()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    QTemporaryDir shows;
    QVERIFY(WriteFreshEffect(shows.filePath(QStringLiteral("show.mur")), 2));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()},
                          {QStringLiteral("tokenAlways"), true}});
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    // The token in the address's fragment, which never leaves the browser.
    QVERIFY(browser.open(
        QStringLiteral("http://%1/#token=%2")
            .arg(QString::fromLatin1(remote.host()), remote.objects().remoteSettings.token())));
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.live === 'true'")));
    QVERIFY(browser.press(QStringLiteral("effect:show.mur")));
    const QByteArray expected = FreshEffectLoadBytes(2);
    QCOMPARE(remote.sent(expected.size()).toHex(' '), expected.toHex(' '));
    QVERIFY(browser.waitUntil(
        QStringLiteral("document.getElementById('effect').textContent === 'show.mur'")));

    // A device added in the window marks the effect modified on the page.
    remote.objects().history.begin();
    remote.objects().model.createWall();
    remote.objects().history.end();
    QVERIFY(browser.waitUntil(
        QStringLiteral("document.getElementById('effect').textContent === 'show.mur *'")));

    // A running sequence shows what its item plays.
    QVERIFY(remote.objects().sequence.insertItem(
        0, {QStringLiteral("00:30 -  PRc- M3  "), QStringLiteral("x")}));
    remote.app().mainWindow()->sequencePage()->runner().start();
    QVERIFY(browser.waitUntil(QStringLiteral("document.getElementById('sequence').textContent"
                                             ".startsWith('Running: PRc- M3 (')")));
}

void TestWebRemote::longNamesKeepRunInSightOnAPhone_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("120 characters, no space") << QStringLiteral("W").repeated(120);
    QTest::newRow("words") << QStringLiteral(
        "Grand opening of the north lobby with the spring colours, then a slow fade "
        "to every sponsor's logo in turn");
    QTest::newRow("markup") << QStringLiteral("<img src=x onerror=\"document.title='run'\">&amp;");
}

// Each name wraps where it must, so that it is read whole and its "Run"
// stays beside it within the screen.
void TestWebRemote::longNamesKeepRunInSightOnAPhone()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    QFETCH(QString, base);
    QTemporaryDir shows;
    const QString effect = base + QStringLiteral(".mur");
    const QString sequence = base + QStringLiteral(".seq");
    QVERIFY(WriteFreshEffect(shows.filePath(effect), 1));
    QVERIFY(WriteSequence(shows.filePath(sequence)));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()},
                          {QStringLiteral("sequencesDirectory"), shows.path()}});
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    QVERIFY(browser.open(QStringLiteral("http://%1/").arg(QString::fromLatin1(remote.host()))));
    QVERIFY(browser.holdAsPhone());
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.ready === 'true'")));

    for (const auto &[id, name] : {std::pair{QStringLiteral("effect:"), effect},
                                   std::pair{QStringLiteral("sequence/run:"), sequence}}) {
        const QJsonObject seen
            = browser
                  .evaluate(
                      QStringLiteral(
                          "((id) => {"
                          " const button = document.getElementById(id);"
                          " if (!button) return {};"
                          " const text = button.parentElement.querySelector('span');"
                          " const run = button.getBoundingClientRect();"
                          " const box = text.getBoundingClientRect();"
                          " return { text: text.textContent, elements: text.childElementCount,"
                          "   clipped: text.scrollWidth > text.clientWidth,"
                          "   nameLeft: box.left, nameRight: box.right,"
                          "   runLeft: run.left, runRight: run.right, runWidth: run.width,"
                          "   width: window.innerWidth,"
                          "   pageWidth: document.documentElement.scrollWidth,"
                          "   title: document.title }; })(%1)")
                          .arg(JsString(id + name)))
                  .toObject();
        QCOMPARE(seen.value(QStringLiteral("text")).toString(), name);
        QCOMPARE(seen.value(QStringLiteral("elements")).toInt(-1), 0);
        QCOMPARE(seen.value(QStringLiteral("clipped")).toBool(true), false);
        QCOMPARE(seen.value(QStringLiteral("width")).toInt(), Browser::PhoneWidth);
        const double width = Browser::PhoneWidth;
        const QByteArray all = QJsonDocument(seen).toJson(QJsonDocument::Compact);
        QVERIFY2(seen.value(QStringLiteral("nameLeft")).toDouble(-1) >= 0
                     && seen.value(QStringLiteral("nameRight")).toDouble() <= width,
                 all.constData());
        QVERIFY2(seen.value(QStringLiteral("runWidth")).toDouble() > 0
                     && seen.value(QStringLiteral("runLeft")).toDouble(-1) >= 0
                     && seen.value(QStringLiteral("runRight")).toDouble() <= width,
                 all.constData());
        // Nothing else on the page is pushed out sideways either.
        QVERIFY2(seen.value(QStringLiteral("pageWidth")).toDouble() <= width, all.constData());
        QCOMPARE(seen.value(QStringLiteral("title")).toString(), QStringLiteral("Panomura remote"));
    }

    // The long one's "Run" is the one it runs.
    QVERIFY(browser.press(QStringLiteral("effect:") + effect));
    const QByteArray expected = FreshEffectLoadBytes(1);
    QCOMPARE(remote.sent(expected.size()).toHex(' '), expected.toHex(' '));
    QVERIFY(browser.waitUntil(Marked("effects") + QStringLiteral(" === ") + JsString(effect)));
    // The header, which names it now, wraps it too.
    QVERIFY(
        browser
            .evaluate(QStringLiteral("document.getElementById('effect').getBoundingClientRect()"
                                     ".right <= %1 && document.documentElement.scrollWidth <= %1")
                          .arg(Browser::PhoneWidth))
            .toBool());
}

// The effect loaded last and the sequence that runs are marked in their
// lists, whoever ran them, and the sequence's mark goes when it stops.
void TestWebRemote::runningOnesAreMarked()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    QTemporaryDir shows;
    QVERIFY(WriteFreshEffect(shows.filePath(QStringLiteral("a.mur")), 1));
    QVERIFY(WriteFreshEffect(shows.filePath(QStringLiteral("b.mur")), 2));
    QVERIFY(WriteSequence(shows.filePath(QStringLiteral("one.seq"))));
    QVERIFY(WriteSequence(shows.filePath(QStringLiteral("two.seq"))));
    // Of the same name as a listed one, but elsewhere: not the listed one.
    QTemporaryDir elsewhere;
    QVERIFY(WriteFreshEffect(elsewhere.filePath(QStringLiteral("a.mur")), 1));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()},
                          {QStringLiteral("sequencesDirectory"), shows.path()}});
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    QVERIFY(browser.open(QStringLiteral("http://%1/").arg(QString::fromLatin1(remote.host()))));
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.live === 'true'")));
    QCOMPARE(browser.evaluate(Marked("effects")).toString(), QString());
    QCOMPARE(browser.evaluate(Marked("sequences")).toString(), QString());

    QVERIFY(browser.press(QStringLiteral("effect:a.mur")));
    QVERIFY(browser.waitUntil(Marked("effects") + QStringLiteral(" === 'a.mur'")));
    QCOMPARE(remote.post("/api/v1/effect", R"({"name": "b.mur"})").status, 200);
    QVERIFY(browser.waitUntil(Marked("effects") + QStringLiteral(" === 'b.mur'")));
    QVERIFY(remote.objects().commands.runEffect(elsewhere.filePath(QStringLiteral("a.mur"))));
    QVERIFY(browser.waitUntil(QStringLiteral("document.getElementById('effect').textContent"
                                             " === 'a.mur'")));
    QCOMPARE(browser.evaluate(Marked("effects")).toString(), QString());
    QVERIFY(remote.objects().commands.runEffect(shows.filePath(QStringLiteral("a.mur"))));
    QVERIFY(browser.waitUntil(Marked("effects") + QStringLiteral(" === 'a.mur'")));

    QVERIFY(browser.press(QStringLiteral("sequence/run:one.seq")));
    QVERIFY(browser.waitUntil(Marked("sequences") + QStringLiteral(" === 'one.seq'")));
    QVERIFY(browser.press(QStringLiteral("sequence-stop")));
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.running === 'false'")));
    QCOMPARE(browser.evaluate(Marked("sequences")).toString(), QString());

    // The operator loads and runs the other on the Sequence page.
    SequencePage *page = remote.app().mainWindow()->sequencePage();
    auto *typed = page->findChild<QLineEdit *>(QStringLiteral("seqname"));
    auto *load = page->findChild<QPushButton *>(QStringLiteral("seqload"));
    auto *run = page->findChild<QPushButton *>(QStringLiteral("Button11"));
    QVERIFY(typed && load && run);
    typed->setText(shows.filePath(QStringLiteral("two.seq")));
    load->click();
    run->click();
    QVERIFY(browser.waitUntil(Marked("sequences") + QStringLiteral(" === 'two.seq'")));
    QCOMPARE(remote.post("/api/v1/sequence/run", R"({"name": "one"})").status, 200);
    QVERIFY(browser.waitUntil(Marked("sequences") + QStringLiteral(" === 'one.seq'")));
    page->runner().stop();
    QVERIFY(browser.waitUntil(Marked("sequences") + QStringLiteral(" === ''")));
    // The effect's mark stays: it is what the wall shows.
    QCOMPARE(browser.evaluate(Marked("effects")).toString(), QStringLiteral("a.mur"));
}

// An empty list names the folder it shows, as text whatever the folder's
// name holds.
void TestWebRemote::emptyListsSayWhereTheyLook()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    QTemporaryDir root;
    const QString effects = root.filePath(QStringLiteral("<b>Shows & \"Co\" 'live'"));
    const QString sequences = root.filePath(QStringLiteral("<i>loops&amp;"));
    QVERIFY(QDir().mkpath(effects));
    QVERIFY(QDir().mkpath(sequences));
    // Files of the other kind are not counted.
    QVERIFY(WriteSequence(effects + QStringLiteral("/loop.seq")));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), effects},
                          {QStringLiteral("sequencesDirectory"), sequences}});
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    QVERIFY(browser.open(QStringLiteral("http://%1/").arg(QString::fromLatin1(remote.host()))));
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.ready === 'true'")));
    const QString shown
        = QStringLiteral("[...document.getElementById(%1).children].map((li) => li.textContent"
                         " + (li.childElementCount ? ' (with elements)' : '')).join('|')");
    QCOMPARE(browser.evaluate(shown.arg(JsString(QStringLiteral("effects")))).toString(),
             QStringLiteral("No .mur files in ") + effects);
    QCOMPARE(browser.evaluate(shown.arg(JsString(QStringLiteral("sequences")))).toString(),
             QStringLiteral("No .seq files in ") + sequences);
    QCOMPARE(browser.evaluate(QStringLiteral("document.querySelectorAll('main b, main i').length"))
                 .toInt(-1),
             0);
}

QTEST_MAIN(TestWebRemote)
#include "tst_webremote.moc"
