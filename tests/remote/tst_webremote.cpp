// The web remote in a real browser: Chromium without a window loads the
// page from the program's server, and the test presses the page's buttons
// through the browser's DevTools protocol, as a finger on a tablet would.

#include "remotefixture.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>

#include <unistd.h>

namespace {

// A headless Chromium with a profile of its own, and one page of it spoken
// to over the DevTools protocol.
class Browser
{
public:
    ~Browser()
    {
        // Closed as a user closes it, so that its helpers are gone with it
        // before its profile is removed.
        if (m_devtools.state() == QAbstractSocket::ConnectedState) {
            m_session.clear();
            command(QStringLiteral("Browser.close"));
        }
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (exe.isEmpty())
            return false;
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
        WaitFor(
            [&] {
                errors += QString::fromLocal8Bit(m_process.readAllStandardError());
                url = listening.match(errors).captured(1);
                return !url.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            20000);
        if (url.isEmpty()) {
            qWarning("%s", qPrintable(errors));
            return false;
        }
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
        const int id = ++m_lastId;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!m_session.isEmpty())
            message[QStringLiteral("sessionId")] = m_session;
        m_devtools.sendTextMessage(
            QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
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
        return WaitFor([&] { return evaluate(expression).toBool(); }, ms);
    }

    // A press on the page's element, as a finger gives it.
    bool press(const QString &id)
    {
        return evaluate(QStringLiteral("(() => { const b = document.getElementById(%1);"
                                       " if (!b) return false; b.click(); return true; })()")
                            .arg(QString::fromUtf8(
                                     QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact))
                                     .mid(1)
                                     .chopped(1)))
            .toBool();
    }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_devtools;
    QList<QJsonObject> m_messages;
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
};

void TestWebRemote::presetPressedOnThePageReachesTheLine()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("needs Debian's chromium (tools/deps installs it)");
    RemoteProgram remote;
    QVERIFY(remote.ready());
    Browser browser;
    QVERIFY(browser.start());
    QVERIFY(browser.open(QStringLiteral("http://%1/").arg(QString::fromLatin1(remote.host()))));
    QVERIFY(browser.waitUntil(QStringLiteral("document.body.dataset.live === 'true'")));
    QCOMPARE(
        browser.evaluate(QStringLiteral("document.getElementById('line').textContent")).toString(),
        QStringLiteral("COM1 open"));

    // Preset 3 is the splitters' preset 2, "3x3 Color".
    QCOMPARE(browser.evaluate(QStringLiteral("document.getElementById('preset-3').textContent"))
                 .toString(),
             QStringLiteral("3x3 Color"));
    QVERIFY(browser.press(QStringLiteral("preset-3")));
    QCOMPARE(remote.sent(7).toHex(' '), QByteArray("86 46 83 02 43 81 41"));
    QVERIFY(browser.press(QStringLiteral("memory-5")));
    QCOMPARE(remote.sent(7).toHex(' '), QByteArray("86 46 83 14 43 81 41"));
    QVERIFY(browser.press(QStringLiteral("layout-3x3+1x1")));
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

QTEST_MAIN(TestWebRemote)
#include "tst_webremote.moc"
