/*
 * Runs the built program against a pseudo-terminal and checks that its log and its decoder agree
 * with the bytes that went over the line. The log tests go through runEffect, which writes
 * settings and an effect, starts the program, collects the line until the refresh is in, ends the
 * program and returns the bytes received. Those bytes are the reference for the log file, and one
 * such capture is also fed back to --decode. LineDecoder, called in the test process, supplies the
 * expected meanings, so a few literal strings pin the wording and layout as well.
 */
#include "core/line/decoder.h"
#include "support/pty.h"
#include "support/settingsfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// --decode and --log of the real executable, its COM1 a pseudo-terminal.
namespace {

// Members are destroyed in reverse order, and QProcess kills a child that still runs. After a
// failed check the program is therefore gone before its terminal closes and its directory is
// removed.
struct Run
{
    QTemporaryDir dir;
    Pty pty;
    QProcess process;
    // RLIMIT_FSIZE of the program, in bytes.
    rlim_t fileSizeLimit = RLIM_INFINITY;

    QString path(const QString &name) const { return dir.filePath(name); }
    // Without `setupDir` the settings come from this run's own directory. A failed QVERIFY in here
    // returns from start() alone: the failure is recorded, but the caller carries on.
    void start(const QStringList &arguments, const QString &setupDir = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
        env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), setupDir.isEmpty() ? dir.path() : setupDir);
        env.insert(QStringLiteral("PANOMURA_BOX_TIMEOUT_MS"), QStringLiteral("100"));
        process.setProcessEnvironment(env);
        if (fileSizeLimit != RLIM_INFINITY) {
            // The modifier runs in the child between fork and exec, so the limit binds the program
            // and not the test. Soft and hard limit are set alike, which keeps an ordinary process
            // from raising it again.
            process.setChildProcessModifier([limit = fileSizeLimit] {
                const rlimit both{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &both);
            });
        }
        process.start(QStringLiteral(PANOMURA_EXE), arguments);
        QVERIFY(process.waitForStarted(10000));
    }
    void writeSetup() const
    {
        QFile f(path(QStringLiteral("setup")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // COM1, no default file to load.
        f.write("14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
    }
    // Starts the program with a fresh effect of `devices` devices and
    // `more` arguments, and reads the line until its refresh has come.
    QByteArray runEffect(int devices, const QStringList &more)
    {
        // Failures come back as text in place of the line's bytes, so the caller's comparison with
        // real frames fails.
        writeSetup();
        if (!WriteFreshEffect(path(QStringLiteral("SHOW.MUR")), devices))
            return "cannot write the effect";
        start(more + QStringList{path(QStringLiteral("SHOW.MUR"))});
        // Only the length is used here, to know when the refresh is complete and SIGTERM may be
        // sent; comparing the content is left to the callers.
        const QByteArray expected = CubeStartBytes() + FreshEffectLoadBytes(devices);
        QByteArray line = pty.receive(expected.size(), 20000);
        ::kill(pid_t(process.processId()), SIGTERM);
        // The program has to be gone before the last read, or bytes sent while it shuts down could
        // be missed.
        if (!process.waitForFinished(10000))
            return "did not end";
        // What the end still sent.
        line += pty.readAvailable(200);
        return line;
    }
    // Reading empties the process's buffer: a second call returns only what came since, so tests
    // keep the result in a variable.
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()); }
};

// A file that cannot be opened gives a word instead of nothing, so it is not mistaken for an empty
// one.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
}

// "  offset  hex  meaning" as --decode prints a frame.
QString Printed(const LineFrame &f)
{
    // The offset is set right in 8 columns and the hex left in 23, which is room for eight bytes
    // (8 * 3 - 1). The three bytes "87 01 47" take 8 columns, so 15 blanks of padding and the 2 of
    // the separator follow.
    return QStringLiteral("%1  %2  %3")
        .arg(f.offset, 8)
        .arg(LineDecoder::hex(f.bytes), -23)
        .arg(f.meaning);
}

} // namespace

class TestLineCommands : public QObject
{
    Q_OBJECT
private slots:
    void logHoldsWhatTheLineReceived();
    void logIsAppended();
    void logThatCannotOpen();
    void logThatCannotBeWritten();
    void logAtTheFileSizeLimit();
    void decodeWhatTheProgramWrote_data();
    void decodeWhatTheProgramWrote();
    void decodeRefusesWhatItCannotRead_data();
    void decodeRefusesWhatItCannotRead();
    void decodeWhileAnInstanceRuns();
};

// Checks each log line by itself first, then all their bytes joined against the line, so a lost,
// doubled or reordered frame shows up too.
void TestLineCommands::logHoldsWhatTheLineReceived()
{
    Run run;
    QVERIFY(run.pty.ok());
    const QString log = run.path(QStringLiteral("show.log"));
    const QByteArray line = run.runEffect(3, {QStringLiteral("--log"), log});
    // More than 513 bytes must have come, so that a run which hardly sent anything cannot pass.
    QVERIFY2(line.size() > 3 * 171, line.toHex(' ').constData());
    QCOMPARE(run.process.exitCode(), 0);

    const QList<QByteArray> lines = Read(log).split('\n');
    // A final newline leaves one empty element after the split; the loop below stops before it.
    QVERIFY(lines.last().isEmpty()); // every line ended
    static const QRegularExpression iso(QStringLiteral(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{2}( [0-9a-f]{2})*$"));
    QByteArray logged;
    QString previous;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[i]).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 5);
        QVERIFY2(iso.match(fields[0]).hasMatch(), qPrintable(fields[0]));
        // Stamps of equal width sort as text the way they sort as times, as long as the zone
        // suffix stays the same. Equal stamps pass, and the empty `previous` lets the first one
        // through.
        QVERIFY2(fields[0] >= previous, qPrintable(fields[0])); // in the order sent
        previous = fields[0];
        QCOMPARE(fields[1], QStringLiteral("COM1"));
        QVERIFY2(fields[2] == QLatin1String("9600") || fields[2] == QLatin1String("4800"),
                 qPrintable(fields[2]));
        // fromHex() skips characters that are not hex digits, so a malformed field has to be
        // caught before it is converted.
        QVERIFY2(hex.match(fields[3]).hasMatch(), qPrintable(fields[3]));
        const QByteArray bytes = QByteArray::fromHex(fields[3].toLatin1());
        logged += bytes;
        // The meaning is the decoder's, for one whole frame each.
        const QList<LineFrame> frames = LineDecoder::decodeAll(bytes);
        // Decoding starts afresh for each log line, so a frame split over two lines, or two frames
        // in one, would fail here.
        QCOMPARE(frames.size(), 1);
        QVERIFY2(frames[0].isFrame(), qPrintable(fields[4]));
        QCOMPARE(fields[4], frames[0].meaning);
    }
    // Exactly what the line received, byte for byte.
    QCOMPARE(logged.toHex(' '), line.toHex(' '));
}

// The log lies in a directory apart from both runs, since each has its own. One device and then
// two make the halves differ, so a wrong order would be noticed.
void TestLineCommands::logIsAppended()
{
    // A second run adds its lines behind those of the first.
    Run first;
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("show.log"));
    const QByteArray one = first.runEffect(1, {QStringLiteral("--log"), log});
    const QByteArray afterOne = Read(log);
    Run second;
    const QByteArray two = second.runEffect(2, {QStringLiteral("--log"), log});
    const QByteArray both = Read(log);
    // The bytes of the first run must still be there unchanged, not merely the same frames.
    QVERIFY(both.startsWith(afterOne));
    QByteArray logged;
    for (const QByteArray &l : both.split('\n')) {
        if (!l.isEmpty())
            logged += QByteArray::fromHex(l.split('\t').value(3));
    }
    QCOMPARE(logged.toHex(' '), (one + two).toHex(' '));
}

// The log's directory does not exist, so opening fails before anything is logged; the program must
// neither create the path nor stop.
void TestLineCommands::logThatCannotOpen()
{
    Run run;
    QVERIFY(run.pty.ok());
    const QString log = run.path(QStringLiteral("no/such/directory/show.log"));
    const QByteArray line
        = run.runEffect(1, {QStringLiteral("--unattended"), QStringLiteral("--log"), log});
    // Told, and the show goes on without the log.
    const QString errors = run.errors();
    QVERIFY2(errors.contains(QStringLiteral("panomura: --log: ") + log), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("Cannot open the log.")), qPrintable(errors));
    // The line was read to the program's end, so this also requires that nothing followed the
    // effect's bytes at exit.
    QVERIFY(line.endsWith(FreshEffectLoadBytes(1)));
    QVERIFY(!QFile::exists(log));
}

void TestLineCommands::logThatCannotBeWritten()
{
    // A full disk: the show goes on, and stderr says why the log stopped.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no /dev/full here");
    Run run;
    QVERIFY(run.pty.ok());
    // /dev/full opens normally and then fails each write with ENOSPC, so the error comes after the
    // log was accepted, unlike a path that cannot be opened.
    const QByteArray line = run.runEffect(1, {QStringLiteral("--log"), QStringLiteral("/dev/full")});
    QVERIFY(line.endsWith(FreshEffectLoadBytes(1)));
    const QString errors = run.errors();
    // Told once, although many frames follow the first one that could not be written.
    QCOMPARE(errors.count(QStringLiteral("panomura: --log: /dev/full: ")), 1);
    QVERIFY2(errors.contains(QStringLiteral("No space left on device")), qPrintable(errors));
}

void TestLineCommands::logAtTheFileSizeLimit()
{
    // The log reaches the size the process may write in the middle of the
    // show: it ends with the last whole line, stderr says why once, and the
    // show goes on to its end.
    Run run;
    QVERIFY(run.pty.ok());
    // Big enough for some whole lines and too small for the show. Logged in UTC, the frame 87 01
    // 47 takes 62 bytes: 24 for the time, 4 each for port and speed, 8 of hex, 17 for "select
    // device 002", 4 tabs and the newline. 32 such lines make 1984 bytes.
    const rlim_t limit = 2000;
    // To be set before runEffect, as start() reads it when it launches the program.
    run.fileSizeLimit = limit;
    const QString log = run.path(QStringLiteral("show.log"));
    const QByteArray line = run.runEffect(3, {QStringLiteral("--log"), log});
    QVERIFY(line.endsWith(FreshEffectLoadBytes(3)));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process; a normal exit
    // shows that it did not.
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    const QString errors = run.errors();
    const QString told = QStringLiteral("panomura: the log file %1 has reached the size this"
                                        " process may write; the log stops here.\n")
                             .arg(log);
    QVERIFY2(errors.count(told) == 1, qPrintable(errors));
    // The limit has a message of its own; the general write error must not be printed on top of
    // it.
    QVERIFY2(!errors.contains(QStringLiteral("panomura: --log: ")), qPrintable(errors));

    const QByteArray written = Read(log);
    QVERIFY(written.size() <= qsizetype(limit));
    QVERIFY(written.endsWith('\n'));
    // With the final newline chopped off, the split leaves no empty last element, so each one must
    // have its five fields.
    const QList<QByteArray> lines = written.chopped(1).split('\n');
    // Each line whole, and together the start of what the line received:
    // the limit came before the end of the show.
    QByteArray logged;
    for (const QByteArray &l : lines) {
        const QList<QByteArray> fields = l.split('\t');
        QCOMPARE(fields.size(), 5);
        const QByteArray bytes = QByteArray::fromHex(fields[3]);
        const QList<LineFrame> frames = LineDecoder::decodeAll(bytes);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(QString::fromUtf8(fields[4]), frames[0].meaning);
        logged += bytes;
    }
    QVERIFY(!logged.isEmpty());
    QVERIFY(logged.size() < line.size());
    QCOMPARE(line.left(logged.size()).toHex(' '), logged.toHex(' '));
}

void TestLineCommands::decodeWhatTheProgramWrote_data()
{
    QTest::addColumn<bool>("standardInput");
    QTest::newRow("file") << false;
    QTest::newRow("standard input") << true;
}

void TestLineCommands::decodeWhatTheProgramWrote()
{
    QFETCH(bool, standardInput);
    Run program;
    QVERIFY(program.pty.ok());
    QByteArray capture = program.runEffect(2, {});
    QVERIFY(capture.size() > 2 * 171);
    // A capture that ends in the middle of a frame, as a sniffer's may.
    capture += QByteArray::fromHex("a1aa");
    const QString file = program.path(QStringLiteral("capture.bin"));
    {
        // The inner scope closes the file, and so flushes it, before the other process reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(capture), capture.size());
    }

    QStringList expected;
    for (const LineFrame &f : LineDecoder::decodeAll(capture))
        expected << Printed(f);
    // The two bytes added above must be reported as an unfinished frame of four, not dropped.
    QVERIFY(expected.last().endsWith(QStringLiteral("output 5 HPos frame cut short (2 of 4 bytes)")));
    QVERIFY(expected.first().startsWith(QStringLiteral("       0  02 ")));

    QProcess decode;
    // No display at all: the option must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With xcb and no display a GUI application object cannot be created, so a decode that made
    // one would fail here; offscreen would hide that.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    decode.setProcessEnvironment(env);
    if (standardInput) {
        decode.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--decode"), QStringLiteral("-")});
        QVERIFY(decode.waitForStarted(10000));
        decode.write(capture);
        // Ends the input. Without it the program would go on waiting for bytes and waitForFinished
        // would time out.
        decode.closeWriteChannel();
    } else {
        decode.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--decode"), file});
    }
    QVERIFY(decode.waitForFinished(10000));
    QCOMPARE(decode.exitStatus(), QProcess::NormalExit);
    QCOMPARE(decode.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(decode.readAllStandardError()), QString());
    const QStringList printed
        = QString::fromUtf8(decode.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed, expected);
}

void TestLineCommands::decodeRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.bin" << "No such file or directory";
    QTest::newRow("directory") << "." << "Is a directory";
}

void TestLineCommands::decodeRefusesWhatItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // "." names the temporary directory itself, which exists but cannot be read as a file;
    // missing.bin is never created.
    const QString path = dir.filePath(name);
    QProcess decode;
    decode.start(QStringLiteral(PANOMURA_EXE), {QStringLiteral("--decode"), path});
    QVERIFY(decode.waitForFinished(10000));
    QVERIFY(decode.exitCode() != 0);
    QCOMPARE(decode.readAllStandardOutput(), QByteArray());
    const QString errors = QString::fromLocal8Bit(decode.readAllStandardError());
    // The whole of stderr is compared, so no second message may appear beside the reason.
    QCOMPARE(errors, QStringLiteral("panomura: --decode: %1: %2\n").arg(path, reason));
}

void TestLineCommands::decodeWhileAnInstanceRuns()
{
    // A show runs on these settings; --decode neither waits for it nor
    // hands it anything.
    Run show;
    QVERIFY(show.pty.ok());
    show.writeSetup();
    show.start({});
    // The first bytes on the line show that the program is past its start-up and using the port;
    // only then does the second process start.
    QVERIFY(WaitFor([&] { return !show.pty.readAvailable(50).isEmpty(); }, 20000));

    const QString file = show.path(QStringLiteral("select.bin"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("870147"));
    }
    Run decode;
    // It is given the show's settings directory but a terminal of its own.
    decode.start({QStringLiteral("--decode"), file}, show.dir.path());
    QVERIFY(decode.process.waitForFinished(10000));
    QCOMPARE(decode.process.exitCode(), 0);
    // The text counts devices from 1: the byte 01 is device 002.
    QCOMPARE(QString::fromUtf8(decode.process.readAllStandardOutput()),
             QStringLiteral("       0  87 01 47                 select device 002\n"));
    // The show must have outlived the decode, and below it must still end cleanly on SIGTERM.
    QCOMPARE(show.process.state(), QProcess::Running);
    ::kill(pid_t(show.process.processId()), SIGTERM);
    QVERIFY(show.process.waitForFinished(10000));
    QCOMPARE(show.process.exitCode(), 0);
}

QTEST_MAIN(TestLineCommands)
#include "tst_linecommands.moc"
