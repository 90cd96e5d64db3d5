#include "support/atspitree.h"
#include "support/settingsfixture.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

#include <sys/prctl.h>

// What a screen reader finds of the real program: the executable on a
// virtual X server, with a session bus of its own that starts the
// accessibility bus, its tree read over D-Bus as a screen reader reads it.
class TestAccessibility : public QObject
{
    Q_OBJECT
public slots:
    // A text or name change sent by the program.
    void takeEvent(const QDBusMessage &event);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void statusTellsTheBytesAndSecondsLeft();
    void windowsAreNamedFramesWithNoUnnamedFiller();

private:
    // Waits until `done` holds, the event loop running meanwhile.
    static bool waitFor(const std::function<bool()> &done, int ms = 60000);
    // The elements of every top-level window of the program, each window
    // at depth 1.
    std::vector<AtSpiTree::Element> programTree() const;
    AtSpiTree::Node findInProgram(const QString &role, const QString &name) const;
    QStringList faultsOf(const std::vector<AtSpiTree::Element> &tree) const;

    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_session;
    QProcess m_program;
    std::unique_ptr<AtSpiTree> m_tree;
    AtSpiTree::Node m_app;
    QList<QDBusMessage> m_events;
};

void TestAccessibility::takeEvent(const QDBusMessage &event)
{
    m_events << event;
}

bool TestAccessibility::waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

namespace {

// A child that ends with the test, even one that is killed at its time
// limit, so that no server or program outlives it.
void EndsWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace

void TestAccessibility::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (xvfb.isEmpty() || runSession.isEmpty()
        || !QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")))
        QSKIP("needs Xvfb (xvfb), dbus-run-session (dbus-bin) and at-spi2-core");
    QVERIFY(m_dir.isValid());

    // The session ends by itself when its input closes with the test.
    for (QProcess *child : {&m_xvfb, &m_program})
        EndsWithTheTest(*child);
    // The server picks a free display and writes its number.
    m_xvfb.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1280x1024x24")});
    QVERIFY(
        waitFor([&] { return m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning; }));
    const QString display = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readLine().trimmed());
    QVERIFY2(display.size() > 1, "Xvfb gave no display");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    // The session lasts while its child waits on its input.
    m_session.setProcessEnvironment(env);
    m_session.start(runSession, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat")});
    QVERIFY(waitFor(
        [&] { return m_session.canReadLine() || m_session.state() == QProcess::NotRunning; }));
    const QString address = QString::fromLatin1(m_session.readLine().trimmed());
    QVERIFY2(!address.isEmpty(), "dbus-run-session gave no address");

    // A wall of 64 devices: its refresh takes some 11 s of the simulated line.
    QFile setup(m_dir.filePath(QStringLiteral("setup")));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    setup.write("6\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    setup.close();
    const QString effect = m_dir.filePath(QStringLiteral("WALL64.MUR"));
    QVERIFY(WriteFreshEffect(effect, 64));

    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), m_dir.path());
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_dir.path());
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--simulate"), effect});
    QVERIFY(m_program.waitForStarted(10000));

    m_tree = std::make_unique<AtSpiTree>(address);
    QVERIFY2(m_tree->connected(), "no accessibility bus");
    QVERIFY(m_tree->listenTo(QStringLiteral("object:text-changed")));
    QVERIFY(m_tree->listenTo(QStringLiteral("object:property-change:accessible-name")));
    QVERIFY(
        m_tree->bus().connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                              QStringLiteral("TextChanged"), this, SLOT(takeEvent(QDBusMessage))));
    QVERIFY(m_tree->bus().connect(
        QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
        QStringLiteral("PropertyChange"), this, SLOT(takeEvent(QDBusMessage))));
    // The program is in the tree once its main window is.
    QVERIFY2(
        waitFor(
            [&] {
                for (const AtSpiTree::Node &app : m_tree->children(AtSpiTree::root())) {
                    for (const AtSpiTree::Node &window : m_tree->children(app)) {
                        if (m_tree->name(window).startsWith(QStringLiteral("Korvan Panomura"))) {
                            m_app = app;
                            return true;
                        }
                    }
                }
                return m_program.state() == QProcess::NotRunning;
            },
            90000)
            && !m_app.isNull(),
        "the main window did not come into the accessibility tree");
}

void TestAccessibility::cleanupTestCase()
{
    m_tree.reset();
    if (m_program.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(20000))
            m_program.kill();
    }
    if (m_session.state() != QProcess::NotRunning) {
        m_session.closeWriteChannel();
        if (!m_session.waitForFinished(20000))
            m_session.kill();
    }
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(20000))
            m_xvfb.kill();
    }
}

std::vector<AtSpiTree::Element> TestAccessibility::programTree() const
{
    std::vector<AtSpiTree::Element> tree = m_tree->walk(m_app);
    tree.erase(tree.begin());
    return tree;
}

AtSpiTree::Node TestAccessibility::findInProgram(const QString &role, const QString &name) const
{
    return m_tree->find(m_app, role, name);
}

QStringList TestAccessibility::faultsOf(const std::vector<AtSpiTree::Element> &tree) const
{
    QStringList faults;
    // Where each element lies: the roles and names above it.
    QStringList above;
    for (const AtSpiTree::Element &e : tree) {
        above.resize(e.depth - 1);
        const QString here = above.join(QStringLiteral(" > "));
        above << e.role + QStringLiteral(": ") + e.name;
        if (e.depth == 1 && (e.name.isEmpty() || (e.role != u"frame" && e.role != u"dialog")))
            faults << QStringLiteral("a window that is a %1 named \"%2\"").arg(e.role, e.name);
        // A frame inside a window is a bevel shown as an element.
        if (e.depth > 1 && e.role == u"frame")
            faults << QStringLiteral("a frame named \"%1\" in %2").arg(e.name, here);
        if (e.role == AtSpiTree::CutShort)
            faults << e.role;
        if ((e.role == u"panel" || e.role == u"filler") && e.name.isEmpty())
            faults << QStringLiteral("an unnamed %1 in %2").arg(e.role, here);
        // Every other element says what it is; a bevel is a line only.
        else if (e.depth > 1 && e.name.isEmpty() && e.role != u"separator")
            faults << QStringLiteral("an element that says nothing, a %1 in %2").arg(e.role, here);
    }
    return faults;
}

void TestAccessibility::statusTellsTheBytesAndSecondsLeft()
{
    const AtSpiTree::Node status = findInProgram(QStringLiteral("label"), QStringLiteral("Line"));
    QVERIFY2(!status.isNull(), qPrintable(AtSpiTree::listing(programTree()).join(u'\n')));
    const AtSpiTree::Node refresh
        = findInProgram(QStringLiteral("push button"), QStringLiteral("Refresh"));
    QVERIFY(!refresh.isNull());
    // A refresh of the 64 devices queued behind whatever the start left.
    QVERIFY(m_tree->doAction(refresh, QStringLiteral("Press")));
    const QRegularExpression sending(QStringLiteral("^Sending ([0-9,]+) bytes, ([0-9]+) s left$"));
    QString first;
    QVERIFY2(waitFor([&] {
                 first = m_tree->text(status);
                 return sending.match(first).hasMatch();
             }),
             qPrintable(first));
    // A change after the one read is told with the text it brings: fewer
    // bytes left.
    const auto bytesIn = [&](const QString &text) {
        return sending.match(text).captured(1).remove(u',').toLongLong();
    };
    QString told;
    const auto toldByStatus = [&] {
        for (const QDBusMessage &e : std::as_const(m_events)) {
            const QVariantList args = e.arguments();
            if (e.path() == status.path && e.service() == status.service && args.size() >= 4
                && args[0].toString().startsWith(QStringLiteral("insert"))) {
                told = args[3].value<QDBusVariant>().variant().toString();
                if (sending.match(told).hasMatch() && bytesIn(told) < bytesIn(first))
                    return true;
            }
        }
        return false;
    };
    QVERIFY2(waitFor(toldByStatus), qPrintable(first + QStringLiteral(" then ") + told));
}

void TestAccessibility::windowsAreNamedFramesWithNoUnnamedFiller()
{
    // Each page brought to the front, as a screen reader's user would.
    for (const QString &page : {QStringLiteral("Sequence"), QStringLiteral("Effects"),
                                QStringLiteral("SetUp"), QStringLiteral("Edit Wall")}) {
        const AtSpiTree::Node tab = findInProgram(QStringLiteral("page tab"), page);
        QVERIFY2(!tab.isNull(), qPrintable(page));
        QVERIFY(m_tree->doAction(tab, QStringLiteral("Press")));
        // The windows each page opens.
        QStringList opens;
        if (page == u"SetUp")
            opens = QStringList{QStringLiteral("Port Names..."), QStringLiteral("Line Traffic..."),
                                QStringLiteral("Schedule...")};
        else if (page == u"Edit Wall")
            opens = QStringList{QStringLiteral("Display controller"), QStringLiteral("Patch Save")};
        for (const QString &button : std::as_const(opens)) {
            AtSpiTree::Node press;
            QVERIFY2(waitFor([&] {
                         press = findInProgram(QStringLiteral("push button"), button);
                         return !press.isNull();
                     }),
                     qPrintable(button));
            QVERIFY(m_tree->doAction(press, QStringLiteral("Press")));
        }
    }
    std::vector<AtSpiTree::Element> tree;
    QStringList windows;
    // The main window, the simulated wall and the five opened.
    QVERIFY2(waitFor([&] {
                 windows.clear();
                 for (const AtSpiTree::Node &window : m_tree->children(m_app))
                     windows << m_tree->name(window);
                 for (const QString &title :
                      {QStringLiteral("Simulated Wall"), QStringLiteral("Port Names"),
                       QStringLiteral("Line Traffic"), QStringLiteral("Schedule"),
                       QStringLiteral("Pioneer Cube controller"), QStringLiteral("Patch Save")}) {
                     if (!windows.contains(title))
                         return false;
                 }
                 return true;
             }),
             qPrintable(windows.join(u'\n')));
    tree = programTree();
    // The whole tree, for whoever wants to read it as a screen reader has it.
    if (qEnvironmentVariableIsSet("PANOMURA_PRINT_TREE")) {
        for (const QString &line : AtSpiTree::listing(tree))
            qInfo().noquote() << line;
    }
    const QStringList faults = faultsOf(tree);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
