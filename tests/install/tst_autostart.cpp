#include "support/pty.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The autostart entry the README offers, run as a session runs it at login:
// its Exec line, with the show's path pointed at a sequence of the test's
// own, must start the program and play that show on the line.
class TestAutostart : public QObject
{
    Q_OBJECT
private slots:
    void exampleStartsTheShow();
};

void TestAutostart::exampleStartsTheShow()
{
    QFile entry(QStringLiteral(PANOMURA_SOURCE_DIR "/data/autostart-example.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString exec;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    const QStringList words = QProcess::splitCommand(exec);
    QVERIFY2(words.size() >= 2, qPrintable(exec));
    QCOMPARE(words.first(), QStringLiteral("panomura"));
    // Nobody is there to answer a box.
    QVERIFY2(words.contains(QStringLiteral("--unattended")), qPrintable(exec));
    const QFileInfo show(words.last());
    QVERIFY2(show.isAbsolute(), qPrintable(words.last()));
    QCOMPARE(show.suffix(), QStringLiteral("seq"));

    // The show recalls memory bank 1, then preset 0, two seconds each.
    QTemporaryDir dir;
    Pty pty;
    QVERIFY(pty.ok());
    const QString seq = dir.filePath(show.fileName());
    const QString se1 = dir.filePath(show.completeBaseName() + QStringLiteral(".se1"));
    const QString setup = dir.filePath(QStringLiteral("setup"));
    for (const auto &[path, bytes] :
         {std::pair{seq, QByteArray("00:02 -  PRa- M1\r\n00:02 -  PR0- 1x1\r\n")},
          std::pair{se1, QByteArray("x/ PRa- M1\r\nx/ PR0- 1x1\r\n")},
          std::pair{setup, "14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n"}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(PANOMURA_EXE), words.mid(1, words.size() - 2) << seq);
    QVERIFY(process.waitForStarted(10000));

    // A recall: 86 46 83, the preset (16 = M1), 43 81 41.
    QList<int> recalls;
    QByteArray pending;
    QElapsedTimer timer;
    timer.start();
    while (recalls.size() < 2 && timer.elapsed() < 15000) {
        pending += pty.readAvailable(20);
        qsizetype i;
        while ((i = pending.indexOf("\x86\x46\x83")) >= 0 && pending.size() >= i + 7) {
            recalls << quint8(pending[i + 3]);
            pending.remove(0, i + 7);
        }
    }
    QCOMPARE(recalls, QList<int>({16, 0}));

    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
