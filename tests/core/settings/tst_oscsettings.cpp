// Where OSC listens and whom it takes messages from: the [Osc] keys of the
// per-user file, the run's own address, the allow list and when an address
// is refused for want of one.

#include "core/settings/oscsettings.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestOscSettings : public QObject
{
    Q_OBJECT
private slots:
    // Follows one address through being set, refused and cleared. Each stored state is also read
    // through a second OscSettings on the same file, which knows nothing of the first object's
    // memory.
    void offUntilAnAddressIsSet();
    void runAddressIsNotKept();
    void allowList_data();
    void allowList();
    void listsThatDoNotRead_data();
    void listsThatDoNotRead();
    void addressOffThisComputerNeedsTheList_data();
    void addressOffThisComputerNeedsTheList();
    void listWrittenByHand();
};

void TestOscSettings::offUntilAnAddressIsSet()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    OscSettings settings(ini);
    QVERIFY(!settings.enabled());
    QCOMPARE(settings.listen(), QString());
    QSignalSpy changed(&settings, &OscSettings::listenChanged);
    // A bare port is this computer's.
    QVERIFY(settings.setListen(QStringLiteral("9000")));
    QCOMPARE(settings.listen(), QStringLiteral("127.0.0.1:9000"));
    QCOMPARE(changed.count(), 1);
    // A host name is refused as a whole: the call returns false, the earlier address stays and the
    // signal count remains at 1.
    QVERIFY(!settings.setListen(QStringLiteral("host:9000")));
    QCOMPARE(settings.listen(), QStringLiteral("127.0.0.1:9000"));
    QCOMPARE(changed.count(), 1);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[Osc]\nlisten=127.0.0.1:9000\n"));
    QVERIFY(OscSettings(ini).enabled());
    // Empty is off again.
    QVERIFY(settings.setListen(QString()));
    QVERIFY(!settings.enabled());
    QVERIFY(!OscSettings(ini).enabled());
}

void TestOscSettings::runAddressIsNotKept()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    OscSettings settings(ini);
    // The run's address takes the place of the stored one in this object only. A new object on the
    // same file is still off, so nothing was written.
    settings.setRunListen(ListenAddress{QStringLiteral("127.0.0.1"), 9100});
    QCOMPARE(settings.listen(), QStringLiteral("127.0.0.1:9100"));
    QVERIFY(!OscSettings(ini).enabled());
}

void TestOscSettings::allowList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("in the network") << "192.168.1.0/24"
                                    << "192.168.1.77" << true;
    QTest::newRow("next network") << "192.168.1.0/24"
                                  << "192.168.2.1" << false;
    QTest::newRow("one address") << "10.0.0.5"
                                 << "10.0.0.5" << true;
    QTest::newRow("its neighbour") << "10.0.0.5"
                                   << "10.0.0.6" << false;
    QTest::newRow("second of a list") << "10.0.0.5, 172.16.0.0/12"
                                      << "172.31.255.1" << true;
    QTest::newRow("spaces between") << "10.0.0.5 172.16.0.0/12"
                                    << "172.32.0.1" << false;
    // A socket that serves both IPv4 and IPv6 reports an IPv4 sender in this mapped form. It has
    // to match the plain IPv4 network, or listed senders would be turned away.
    QTest::newRow("IPv4 as the socket gives it") << "192.168.1.0/24"
                                                 << "::ffff:192.168.1.9" << true;
    // A prefix that does not end on a whole byte: /25 from .128 covers .128 to .255, so .127 is
    // the nearest address below it.
    QTest::newRow("odd prefix") << "192.168.1.128/25"
                                << "192.168.1.127" << false;
    // Only the first byte, fd, is compared under /8. The next row differs in that byte, and it
    // carries a scope name after the % as link-local addresses do.
    QTest::newRow("IPv6 network") << "fd00::/8"
                                  << "fd12:3456::1" << true;
    QTest::newRow("IPv6 outside") << "fd00::/8"
                                  << "fe80::1%eth0" << false;
    QTest::newRow("everyone") << "0.0.0.0/0"
                              << "8.8.8.8" << true;
    QTest::newRow("loopback always") << ""
                                     << "127.0.0.1" << true;
    QTest::newRow("loopback v6 always") << ""
                                        << "::1" << true;
    QTest::newRow("empty takes no other") << ""
                                          << "192.168.1.1" << false;
    // Even a network that covers all of IPv4 does not let in text that cannot be read as an
    // address.
    QTest::newRow("no address") << "0.0.0.0/0"
                                << "not-an-address" << false;
}

void TestOscSettings::allowList()
{
    QFETCH(QString, list);
    QFETCH(QString, host);
    QFETCH(bool, allowed);
    const std::optional<AllowedNetworks> networks = AllowedNetworks::parse(list);
    // An empty list has to parse too, to a value that holds no networks; the loopback rows depend
    // on it. Without this check, a failed parse would be dereferenced on the next line.
    QVERIFY(networks);
    QCOMPARE(networks->allows(host), allowed);
}

void TestOscSettings::listsThatDoNotRead_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("error");
    QTest::newRow("a name") << "lighting-desk"
                            << "\"lighting-desk\" is no address or network (such as "
                               "192.168.1.0/24)";
    QTest::newRow("prefix too long") << "10.0.0.0/33"
                                     << "\"10.0.0.0/33\" is no address or network (such as "
                                        "192.168.1.0/24)";
    QTest::newRow("prefix no number") << "10.0.0.0/x"
                                      << "\"10.0.0.0/x\" is no address or network (such as "
                                         "192.168.1.0/24)";
    // The message quotes the one entry that failed, not the whole list, so a reader of a long list
    // can find it.
    QTest::newRow("second bad") << "10.0.0.1, 300.1.1.1"
                                << "\"300.1.1.1\" is no address or network (such as "
                                   "192.168.1.0/24)";
}

void TestOscSettings::listsThatDoNotRead()
{
    QFETCH(QString, list);
    QString error;
    QVERIFY(!AllowedNetworks::parse(list, &error));
    QTEST(error, "error");
}

void TestOscSettings::addressOffThisComputerNeedsTheList_data()
{
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("allow");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("loopback") << "127.0.0.1:9000"
                              << ""
                              << "";
    QTest::newRow("loopback v6") << "[::1]:9000"
                                 << ""
                                 << "";
    // The refusal names both the address and the missing key. It is a complete sentence with an
    // example, and the comparison holds it to the exact wording.
    QTest::newRow("every network, no list")
        << "0.0.0.0:9000"
        << ""
        << "0.0.0.0 is reached from other computers, and [Osc] allow= names none that may send "
           "(such as allow=192.168.1.0/24)";
    QTest::newRow("every network, a list") << "0.0.0.0:9000"
                                           << "192.168.1.0/24"
                                           << "";
    QTest::newRow("a list that does not read")
        << "0.0.0.0:9000"
        << "desk"
        << "[Osc] allow= does not read: \"desk\" is no address or network (such as "
           "192.168.1.0/24)";
}

void TestOscSettings::addressOffThisComputerNeedsTheList()
{
    QFETCH(QString, listen);
    QFETCH(QString, allow);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    // This QSettings is a temporary: it is destroyed at the end of the statement and writes its
    // value out then. The file is therefore complete before OscSettings opens it.
    QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Osc/allow"), allow);
    OscSettings settings(ini);
    // The address is accepted in each row, even where a refusal follows. Whether it reads is one
    // question, answered by setListen; whether it may be used with the present allow list is
    // another, answered by refusal().
    QVERIFY(settings.setListen(listen));
    QTEST(settings.refusal(), "refusal");
}

void TestOscSettings::listWrittenByHand()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Osc]\nlisten=0.0.0.0:9000\nallow=192.168.1.0/24, 10.0.0.7\n");
    file.close();
    const OscSettings settings(ini);
    QCOMPARE(settings.listen(), QStringLiteral("0.0.0.0:9000"));
    QCOMPARE(settings.refusal(), QString());
    const std::optional<AllowedNetworks> allowed = settings.allowed();
    QVERIFY(allowed);
    QVERIFY(allowed->allows(QStringLiteral("10.0.0.7")));
    QVERIFY(allowed->allows(QStringLiteral("192.168.1.200")));
    QVERIFY(!allowed->allows(QStringLiteral("10.0.0.8")));
}

QTEST_APPLESS_MAIN(TestOscSettings)
#include "tst_oscsettings.moc"
