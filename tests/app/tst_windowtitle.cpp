#include "support/pty.h"
#include "support/settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The title a window manager shows: the real executable on a real X
// server (a virtual one), where the platform adds the application's
// display name to every title that does not already end with it.
class TestWindowTitle : public QObject
{
    Q_OBJECT
private slots:
    void titleNamesTheProgramOnce_data();
    void titleNamesTheProgramOnce();
};

void TestWindowTitle::titleNamesTheProgramOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("untitled") << QString() << QStringLiteral("Korvan Panomura - untitled.mur");
    // The file's name without its folder.
    QTest::newRow("loaded") << QStringLiteral("shows/WALLA.mur")
                            << QStringLiteral("Korvan Panomura - WALLA.mur");
}

void TestWindowTitle::titleNamesTheProgramOnce()
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfbRun.isEmpty() || xwininfo.isEmpty())
        QSKIP("needs xvfb-run (xvfb) and xwininfo (x11-utils)");
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c")};
    // Settings of an earlier run: the first start's warning box would
    // hold the file's load up.
    {
        QFile setup(dir.filePath(QStringLiteral("setup")));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    }
    if (!file.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(file)).path()));
        QVERIFY(WriteFreshEffect(dir.filePath(file), 1));
    }
    Pty pty;
    QVERIFY(pty.ok());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // Waited for: a file loads after the window is first shown.
    env.insert(QStringLiteral("TITLE"), expected);
    // The program runs until its main window is mapped with the title
    // awaited (or 90 s: a loaded machine of two cores has taken more than
    // ten), then the names of the server's windows are listed and it is
    // ended.
    const QString script = QStringLiteral("\"$0\" \"$@\" & pid=$!\n"
                                          "for i in $(seq 900); do xwininfo -root -tree | grep -qF "
                                          "\"\\\"$TITLE\\\"\" && break; sleep 0.1; done\n"
                                          "xwininfo -root -tree\n"
                                          "kill $pid; wait $pid\n");
    QProcess x;
    x.setProcessEnvironment(env);
    arguments << script << QStringLiteral(PANOMURA_EXE);
    if (!file.isEmpty())
        arguments << dir.filePath(file);
    x.start(xvfbRun, arguments);
    QVERIFY(x.waitForFinished(110000));
    const QString tree = QString::fromUtf8(x.readAllStandardOutput());
    const QRegularExpressionMatch title
        = QRegularExpression(QStringLiteral("\"(Korvan Panomura[^\"]*)\"")).match(tree);
    QVERIFY2(title.hasMatch(), qPrintable(tree));
    QCOMPARE(title.captured(1), expected);
}

QTEST_GUILESS_MAIN(TestWindowTitle)
#include "tst_windowtitle.moc"
