// The remote control of an operate-only run. Every call it takes operates
// the wall (recalls, layouts, the refresh, effects, sequences, the cubes)
// and none edits it, saves a file or changes a setting, so the lock
// refuses none of them: each must still put on the line what the
// operator's button puts there.

#include "remotefixture.h"
#include "support/settingsfixture.h"

#include <QTemporaryDir>

namespace {

QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

} // namespace

class TestRemoteOperateOnly : public QObject
{
    Q_OBJECT
private slots:
    void everyCallStillOperates_data();
    void everyCallStillOperates();
};

void TestRemoteOperateOnly::everyCallStillOperates_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    // Empty: an effect's load, from the encoders of single frames.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("memory 1") << QByteArray("/api/v1/memory/1") << QByteArray("{}")
                              << QByteArray("86 46 83 10 43 81 41");
    QTest::newRow("preset 8") << QByteArray("/api/v1/preset/8") << QByteArray("{}")
                              << QByteArray("86 46 83 07 43 81 41");
    QTest::newRow("layout 3x3+1x1")
        << QByteArray("/api/v1/layout/3x3+1x1") << QByteArray("{}")
        << QByteArray("87 00 47 83 2e 43 87 01 47 83 3e 43 87 02 47 83 00 43 87 03 47 83 00 43 "
                      "86 46 81 41");
    QTest::newRow("effect") << QByteArray("/api/v1/effect") << QByteArray("{\"name\": \"show\"}")
                            << QByteArray();
}

void TestRemoteOperateOnly::everyCallStillOperates()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, bytes);
    QTemporaryDir shows;
    QVERIFY(WriteFreshEffect(shows.filePath(QStringLiteral("show.mur")), 2));
    RemoteProgram remote({{QStringLiteral("effectsDirectory"), shows.path()}}, true);
    QVERIFY(remote.ready());
    QVERIFY(remote.objects().operateOnly.isOn());

    const HttpReply reply = remote.post(path, body);
    QCOMPARE(reply.status, 200);
    const QByteArray expected = bytes.isEmpty() ? Hex(FreshEffectLoadBytes(2)) : bytes;
    QCOMPARE(Hex(remote.sent((expected.size() + 1) / 3)), expected);
    QCOMPARE(remote.call("GET", "/api/v1/state").status, 200);
    QVERIFY(remote.program->boxes.asked.isEmpty());
}

QTEST_MAIN(TestRemoteOperateOnly)
#include "tst_remoteoperateonly.moc"
