#include "app/commandline.h"
#include "support/fifo.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>

// A sequence whose companion file (or the sequence file itself) is a named
// pipe: opening it would wait for a writer for good, with the window gone
// or frozen and the termination signal never handled.

namespace {

const QByteArray SequenceLines = "00:02 -  PR0- 1x1\r\n00:02 -  PRa- M1\r\n";

QByteArray SetupNaming(const QString &name, const QString &directory)
{
    return "14\r\n0\r\n0\r\n0\r\n" + name.toLocal8Bit() + "\r\n" + directory.toLocal8Bit() + "\r\n";
}

} // namespace

// The real executable with its COM1 a pseudo-terminal and its settings in a
// directory of the test's own.
struct Run
{
    QTemporaryDir dir;
    Pty pty;
    QProcess process;

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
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
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    QByteArray read(qsizetype count, int ms)
    {
        return pty.receive(count, ms);
    }
    QStringList setupLines() const { return ReadSetupLines(dir.path()); }
};

class TestFifoFiles : public QObject
{
    Q_OBJECT
private slots:
    void programComesUpAndEndsOnSigterm_data();
    void programComesUpAndEndsOnSigterm();
    void reportedInProcess_data();
    void reportedInProcess();
    void sequencePageLoadReports();
};

void TestFifoFiles::programComesUpAndEndsOnSigterm_data()
{
    QTest::addColumn<QString>("pipe");  // the name that is a pipe
    QTest::addColumn<bool>("argument"); // LOOP.SEQ on the command line, else the default
    QTest::newRow("companion, command line") << "LOOP.SE1" << true;
    QTest::newRow("sequence, command line") << "LOOP.SEQ" << true;
    QTest::newRow("companion, default file") << "LOOP.SE1" << false;
    QTest::newRow("sequence, default file") << "LOOP.SEQ" << false;
    QTest::newRow("settings file") << "setup" << false;
}

void TestFifoFiles::programComesUpAndEndsOnSigterm()
{
    QFETCH(QString, pipe);
    QFETCH(bool, argument);
    Run run;
    QVERIFY(run.pty.ok());
    if (pipe != QStringLiteral("LOOP.SEQ"))
        run.write(QStringLiteral("LOOP.SEQ"), SequenceLines);
    if (pipe != QStringLiteral("setup"))
        run.write(QStringLiteral("setup"),
                  SetupNaming(argument ? QStringLiteral("NONE.MUR") : QStringLiteral("LOOP.SEQ"),
                              run.dir.path()));
    const Fifo fifo(run.path(pipe), std::chrono::seconds(8));
    QVERIFY(fifo.ok());
    run.start(argument ? QStringList{run.path(QStringLiteral("LOOP.SEQ"))} : QStringList{});

    if (pipe == QStringLiteral("setup")) {
        // As at a first start, start-up waits in "Setup file not present!"
        // when the signal comes.
        QTest::qWait(1500);
    } else {
        // The windows came up: the cube window wrote its start commands.
        const QByteArray start = CubeStartBytes();
        QCOMPARE(run.read(start.size(), 15000).toHex(' '), start.toHex(' '));
    }
    QCOMPARE(run.process.state(), QProcess::Running);

    ::kill(pid_t(run.process.processId()), SIGTERM);
    const bool ended = run.process.waitForFinished(10000);
    // Had the program opened the pipe, it would only have ended once the
    // pipe's guard let it go.
    QVERIFY2(!fifo.readerWasFreed(), "the program opened the pipe");
    QVERIFY(ended);
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    if (pipe == QStringLiteral("setup")) {
        // Saving replaces nothing but a regular file: the pipe stays, and
        // as the exit was signalled the failure goes to stderr.
        struct stat st = {};
        QVERIFY(::stat(QFile::encodeName(run.path(pipe)).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        const QByteArray errors = run.process.readAllStandardError();
        QVERIFY2(errors.contains("Error writing setup file"), errors.constData());
    } else {
        // The settings were written at the end, as after any run.
        QCOMPARE(run.setupLines().value(0), QStringLiteral("14"));
    }
}

// The same starts in process, where the message boxes can be seen.
struct Started : SettingsDirectory, ProgramFixture
{
    QString path(const QString &name) const { return dir.filePath(name); }
};

void TestFifoFiles::reportedInProcess_data()
{
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<bool>("argument");
    QTest::addColumn<QString>("message");
    // A default file that cannot be read is skipped without a word.
    QTest::newRow("companion, command line") << "LOOP.SE1" << true << "Cannot load the sequence.";
    QTest::newRow("sequence, command line")
        << "LOOP.SEQ" << true << "is a named pipe (FIFO), not an effect or sequence file.";
    QTest::newRow("companion, default file") << "LOOP.SE1" << false << "";
    QTest::newRow("sequence, default file") << "LOOP.SEQ" << false << "";
    QTest::newRow("settings file") << "setup" << false << "Setup file not present!";
}

void TestFifoFiles::reportedInProcess()
{
    QFETCH(QString, pipe);
    QFETCH(bool, argument);
    QFETCH(QString, message);
    Started s;
    if (pipe != QStringLiteral("LOOP.SEQ"))
        s.write(QStringLiteral("LOOP.SEQ"), SequenceLines);
    if (pipe != QStringLiteral("setup"))
        s.writeSetup(SetupNaming(argument ? QStringLiteral("NONE.MUR") : QStringLiteral("LOOP.SEQ"),
                                 s.dir.path()));
    const Fifo fifo(s.path(pipe));
    QVERIFY(fifo.ok());
    s.start();
    if (argument)
        QVERIFY(!OpenFromCommandLine(s.objects, s.app, s.boxes, s.path(QStringLiteral("LOOP.SEQ"))).isEmpty());
    QVERIFY2(!fifo.readerWasFreed(), "the pipe was opened");
    QCOMPARE(s.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    SequencePage *page = s.app.mainWindow()->sequencePage();
    QCOMPARE(page->sequence().count(), 0);
    QVERIFY(!page->runner().running());
}

void TestFifoFiles::sequencePageLoadReports()
{
    Started s;
    s.writeSetup(SetupNaming(QStringLiteral("NONE.MUR"), s.dir.path()));
    s.write(QStringLiteral("LOOP.SEQ"), SequenceLines);
    const Fifo fifo(s.path(QStringLiteral("LOOP.SE1")));
    QVERIFY(fifo.ok());
    s.start();
    s.boxes.asked.clear();
    auto *name = s.find<QLineEdit>("seqname");
    QVERIFY(name);
    name->setText(s.path(QStringLiteral("LOOP.SEQ")));
    s.click("seqload");
    QVERIFY2(!fifo.readerWasFreed(), "the pipe was opened");
    QCOMPARE(s.boxes.texts(), QStringList{QStringLiteral("Error Reading Se1 File")});
    QCOMPARE(s.app.mainWindow()->sequencePage()->list()->count(), 0);
}

QTEST_MAIN(TestFifoFiles)
#include "tst_fifofiles.moc"
