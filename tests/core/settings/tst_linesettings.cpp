/*
 * Checks how the [Line] keys of an ini file are read, and how a choice for one run differs from a
 * stored one. The first test writes each row's bytes to a file in a temporary directory and
 * compares what a new LineSettings makes of them. The second opens one file with several objects
 * in turn, so that each sees only what an earlier one stored.
 */
#include "core/settings/linesettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The line's settings in panomura.ini, as an installer writes them by hand.
class TestLineSettings : public QObject
{
    Q_OBJECT
private slots:
    void readFromTheFile_data();
    void readFromTheFile();
    void runOptionStoresNothing();
};

void TestLineSettings::readFromTheFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("changesOnly");
    QTest::addColumn<int>("healAfter");
    QTest::newRow("nothing set") << QByteArray() << false << 60;
    QTest::newRow("on, a minute and a half")
        << QByteArray("[Line]\nchangesOnly=true\nhealAfterSeconds=90\n") << true << 90;
    QTest::newRow("healing off") << QByteArray("[Line]\nhealAfterSeconds=0\n") << false << 0;
    QTest::newRow("below zero is off") << QByteArray("[Line]\nhealAfterSeconds=-5\n") << false << 0;
    QTest::newRow("no number") << QByteArray("[Line]\nhealAfterSeconds=soon\n") << false << 60;
    // 86400 is 24 * 60 * 60 seconds. A number too large is cut to that limit, while text that is
    // no number gives the same 60 as an absent key.
    QTest::newRow("at most a day")
        << QByteArray("[Line]\nhealAfterSeconds=99999999\n") << false << 86400;
}

void TestLineSettings::readFromTheFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, changesOnly);
    QFETCH(int, healAfter);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("panomura.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    const LineSettings settings(file.fileName());
    QCOMPARE(settings.changesOnly(), changesOnly);
    QCOMPARE(settings.healAfterSeconds(), healAfter);
}

void TestLineSettings::runOptionStoresNothing()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("panomura.ini"));
    {
        LineSettings settings(ini);
        QSignalSpy changed(&settings, &LineSettings::changesOnlyChanged);
        settings.setRunChangesOnly();
        QVERIFY(settings.changesOnly());
        QCOMPARE(changed.count(), 1);
    }
    // The first object is gone by now, so even a write made on its destruction would show here.
    QVERIFY(!LineSettings(ini).changesOnly());
    {
        LineSettings settings(ini);
        settings.setChangesOnly(true);
    }
    QVERIFY(LineSettings(ini).changesOnly());
}

QTEST_GUILESS_MAIN(TestLineSettings)
#include "tst_linesettings.moc"
