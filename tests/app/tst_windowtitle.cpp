#include "support/pty.h"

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
    void titleNamesTheProgramOnce();
};

void TestWindowTitle::titleNamesTheProgramOnce()
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfbRun.isEmpty() || xwininfo.isEmpty())
        QSKIP("needs xvfb-run (xvfb) and xwininfo (x11-utils)");
    QTemporaryDir dir;
    Pty pty;
    QVERIFY(pty.ok());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("PANOMURA_COM1"), pty.slavePath());
    env.insert(QStringLiteral("PANOMURA_SETUP_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // The program runs until its main window is mapped (or 90 s: a loaded
    // machine of two cores has taken more than ten), then the names of the
    // server's windows are listed and it is ended.
    const QString script = QStringLiteral(
        "\"$0\" & pid=$!\n"
        "for i in $(seq 900); do xwininfo -root -tree | grep -q Korvan && break; sleep 0.1; done\n"
        "xwininfo -root -tree\n"
        "kill $pid; wait $pid\n");
    QProcess x;
    x.setProcessEnvironment(env);
    x.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                      QStringLiteral(PANOMURA_EXE)});
    QVERIFY(x.waitForFinished(110000));
    const QString tree = QString::fromUtf8(x.readAllStandardOutput());
    const QRegularExpressionMatch title
        = QRegularExpression(QStringLiteral("\"(Korvan Panomura[^\"]*)\"")).match(tree);
    QVERIFY2(title.hasMatch(), qPrintable(tree));
    QCOMPARE(title.captured(1), QStringLiteral("Korvan Panomura - untitled.mur"));
}

QTEST_GUILESS_MAIN(TestWindowTitle)
#include "tst_windowtitle.moc"
