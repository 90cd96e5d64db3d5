// The remote control's settings: what is kept per user, what lasts one run,
// and the token's file, which only its user may read.

#include "core/settings/remotesettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Gives the permission bits together with set-user-ID, set-group-ID and sticky, so a comparison
// with 0600 also rules those out. A file that cannot be examined gives 0, which no test expects.
mode_t ModeOf(const QString &path)
{
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// Each test passes its own two paths in a temporary directory, so the settings and token of
// whoever runs the tests are not touched.
class TestRemoteSettings : public QObject
{
    Q_OBJECT
private slots:
    void offAndOnLoopbackAtFirst();
    void choicesAreKeptButTheRunsOwnIsNot();
    void tokenIsMadeOnceAndKeptForItsUserAlone();
    void tokenFileOthersCouldReadIsClosed();
    void newTokenReplacesTheOldOne();
};

void TestRemoteSettings::offAndOnLoopbackAtFirst()
{
    QTemporaryDir dir;
    RemoteSettings settings(dir.filePath(QStringLiteral("panomura.ini")),
                            dir.filePath(QStringLiteral("remote-token")));
    QVERIFY(!settings.enabled());
    QCOMPARE(settings.listen(), QStringLiteral("127.0.0.1:8765"));
    QCOMPARE(settings.requestsPerSecond(), 20);
    QCOMPARE(settings.maxConnections(), 8);
    QVERIFY(!settings.tokenAlways());
    // Nothing is written until something is chosen or the token is asked
    // for; showing what there is makes none.
    QVERIFY(settings.existingToken().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("remote-token"))));
    // token() makes the token and its file on the first call, whereas existingToken() only looks.
    // After this call both give the same text.
    const QString token = settings.token();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("remote-token"))));
    QCOMPARE(settings.existingToken(), token);
}

// Each block ends the life of one settings object, and the next one starts from the files alone,
// as another run would.
void TestRemoteSettings::choicesAreKeptButTheRunsOwnIsNot()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    const QString token = dir.filePath(QStringLiteral("remote-token"));
    {
        RemoteSettings settings(ini, token);
        QSignalSpy listens(&settings, &RemoteSettings::listenChanged);
        // A refused address returns false, gives no signal and leaves the setting as it was.
        QVERIFY(!settings.setListen(QStringLiteral("wall:80")));
        QCOMPARE(listens.size(), 0);
        QVERIFY(settings.setListen(QStringLiteral("0.0.0.0:9000")));
        QCOMPARE(listens.size(), 1);
        settings.setEnabled(true);
    }
    {
        RemoteSettings settings(ini, token);
        QVERIFY(settings.enabled());
        QCOMPARE(settings.listen(), QStringLiteral("0.0.0.0:9000"));
        QSignalSpy enabled(&settings, &RemoteSettings::enabledChanged);
        settings.setEnabled(false);
        QCOMPARE(enabled.size(), 1);
        // A port alone means the loopback address. An address for the run also turns the remote
        // control on, although it was switched off just before, but neither change is kept.
        settings.setRunListen(*ParseListen(QStringLiteral("7000")));
        QVERIFY(settings.enabled());
        QCOMPARE(settings.listen(), QStringLiteral("127.0.0.1:7000"));
    }
    RemoteSettings settings(ini, token);
    // The switch-off made before the run's address is what was stored, together with the address
    // chosen in the first block.
    QVERIFY(!settings.enabled());
    QCOMPARE(settings.listen(), QStringLiteral("0.0.0.0:9000"));
}

void TestRemoteSettings::tokenIsMadeOnceAndKeptForItsUserAlone()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    // The config directory does not exist yet, so making the token has to create it as well.
    const QString file = dir.filePath(QStringLiteral("config/remote-token"));
    QString token;
    {
        RemoteSettings settings(ini, file);
        token = settings.token();
        QCOMPARE(token.size(), 32);
        // 32 lower-case hexadecimal digits, which is 16 bytes.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(token).hasMatch());
        QCOMPARE(settings.token(), token);
    }
    QCOMPARE(ModeOf(file), mode_t(0600));
    // No file with the added ending may stay behind once the token is in place.
    QVERIFY(!QFile::exists(file + QStringLiteral(".new")));
    RemoteSettings again(ini, file);
    QCOMPARE(again.token(), token);
}

// An existing token is kept even if its file was open to others: the mode is tightened to 0600,
// and clients that know the token go on working.
void TestRemoteSettings::tokenFileOthersCouldReadIsClosed()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("remote-token"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("00112233445566778899aabbccddeeff\n");
    f.close();
    // Set explicitly, since the mode of a newly created file depends on the umask of whoever runs
    // the test.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    RemoteSettings settings(dir.filePath(QStringLiteral("panomura.ini")), file);
    // The line end in the file is not part of the token.
    QCOMPARE(settings.token(), QStringLiteral("00112233445566778899aabbccddeeff"));
    QCOMPARE(ModeOf(file), mode_t(0600));
}

void TestRemoteSettings::newTokenReplacesTheOldOne()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("remote-token"));
    RemoteSettings settings(dir.filePath(QStringLiteral("panomura.ini")), file);
    const QString old = settings.token();
    // Attached after the first token was made, so only the replacement is counted.
    QSignalSpy changed(&settings, &RemoteSettings::tokenChanged);
    const QString fresh = settings.newToken();
    QVERIFY(fresh != old);
    QCOMPARE(settings.token(), fresh);
    QCOMPARE(changed.size(), 1);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read from disk and not through the object, to show that the new token was stored at once and
    // not merely remembered.
    QCOMPARE(QString::fromLatin1(f.readAll().trimmed()), fresh);
    QCOMPARE(ModeOf(file), mode_t(0600));
}

QTEST_GUILESS_MAIN(TestRemoteSettings)
#include "tst_remotesettings.moc"
