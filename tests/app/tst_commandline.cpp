#include "app/application.h"
#include "core/effects/effectfile.h"
#include "core/line/link.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/pty.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "support/settingsfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real executable with its COM1 a pseudo-terminal and its settings in a
// directory of the test's own.
struct Run
{
    QTemporaryDir dir;
    Pty pty;
    QProcess process;

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    // A run that only prints: its output, after a clean end.
    QString printed(const QStringList &arguments)
    {
        start(arguments);
        if (!process.waitForFinished(10000))
            return QStringLiteral("did not end");
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("ended with %1").arg(process.exitCode());
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    QByteArray read(qsizetype count, int ms)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < count && timer.elapsed() < ms)
            got += pty.readAvailable(50);
        return got;
    }
    void terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }
};

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void printingOptions_data();
    void printingOptions();
    void listPortsNamesThePseudoTerminal();
    void effectArgument();
    void sequenceArgument();
    void unknownOptionWithoutDisplay();
};

void TestCommandLine::printingOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("version") << "--version" << QStringList{"panomura 2.2.0\n"};
    QTest::newRow("help") << "--help" << QStringList{"Usage:",       "[options] [file]",
                                                     "--list-ports", "--version",
                                                     "*.mur",        "*.seq"};
}

void TestCommandLine::printingOptions()
{
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    Run run;
    const QString out = run.printed({option});
    for (const QString &part : expected)
        QVERIFY2(out.contains(part), qPrintable(out));
    if (option == QLatin1String("--version"))
        QCOMPARE(out, expected.first());
    // Nothing was started: no settings were written, nothing reached the line.
    QVERIFY(!QFile::exists(run.dir.filePath(QStringLiteral("setup"))));
    QVERIFY(run.pty.readAvailable(100).isEmpty());
}

void TestCommandLine::listPortsNamesThePseudoTerminal()
{
    Run run;
    QVERIFY(run.pty.ok());
    run.write(QStringLiteral("ports"), "COM2=/dev/serial/by-id/usb-Maker_UART-if00-port0\n");
    const QStringList lines
        = run.printed({QStringLiteral("--list-ports")}).split(QLatin1Char('\n'));
    const QString tab = QStringLiteral("\t");
    QVERIFY2(lines.contains(QStringLiteral("  COM1") + tab + run.pty.slavePath() + tab
                            + QStringLiteral("(set by PANOMURA_COM1)")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("  COM2\t/dev/serial/by-id/usb-Maker_UART-if00-port0\t"
                                           "(mapped on the SetUp page, not present)")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains(QStringLiteral("  COM3\t/dev/ttyS2\t(default, not present)"))
            || lines.contains(QStringLiteral("  COM3\t/dev/ttyS2\t(default)")));
    QVERIFY(lines.contains(QStringLiteral("Serial ports found:")));
    QVERIFY(run.pty.readAvailable(100).isEmpty());
}

void TestCommandLine::effectArgument()
{
    Run run;
    QVERIFY(run.pty.ok());
    QVERIFY(WriteFreshEffect(run.dir.filePath(QStringLiteral("ARG.MUR")), 2));
    // The default names a file that is not there: nothing else is sent.
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");

    // The windows come first, the cube window writing its commands, then the file.
    const QByteArray expected = CubeStartBytes() + FreshEffectLoadBytes(2);

    run.start({run.dir.filePath(QStringLiteral("ARG.MUR"))});
    QCOMPARE(run.read(expected.size() + 1, 15000).toHex(' '), expected.toHex(' '));
    run.terminate();
    QCOMPARE(run.setupLines().value(4), QStringLiteral("NONE.MUR"));
    QCOMPARE(run.setupLines().value(5), run.dir.path());
}

void TestCommandLine::sequenceArgument()
{
    Run run;
    QVERIFY(run.pty.ok());
    run.write(QStringLiteral("LOOP.SEQ"), "00:02 -  PRa- M1\r\n00:02 -  PR0- 1x1\r\n");
    run.write(QStringLiteral("LOOP.SE1"), "x/ PRa- M1\r\nx/ PR0- 1x1\r\n");
    run.write(QStringLiteral("setup"),
              "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + run.dir.path().toLocal8Bit() + "\r\n");
    // A relative name is taken from the directory the program starts in.
    run.process.setWorkingDirectory(run.dir.path());
    run.start({QStringLiteral("LOOP.SEQ")});
    const QByteArray got = run.read(1000, 2500);
    // The first item is the first recall on the line: preset 16.
    const qsizetype at = got.indexOf("\x86\x46\x83");
    QVERIFY2(at >= 0, got.toHex(' ').constData());
    QCOMPARE(got.mid(at, 7), QByteArray::fromHex("86468310438141"));
    run.terminate();
    QCOMPARE(run.setupLines().value(4), QStringLiteral("NONE.MUR"));
}

void TestCommandLine::unknownOptionWithoutDisplay()
{
    // No display to open: the option must be refused before one is needed.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--bogus")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                .contains(QStringLiteral("Unknown option 'bogus'")));
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
