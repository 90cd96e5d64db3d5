/*
 * Checks what a property click, a chosen wash colour or a change of current device does to the
 * device fields, the frames written to the splitter and the count of panel notices. The click and
 * colour tests build three devices, make one current, perform one editor call and compare the
 * exact frame list with the one in the data row. The conversion between the 16-bit wash and Rgb is
 * tested without an editor.
 */
#include "editorfixture.h"

// QFETCH reads the column back through the metatype system, so the enum is registered there.
Q_DECLARE_METATYPE(DeviceProperty)

class TestDeviceProperties : public QObject
{
    Q_OBJECT
private slots:
    void switchCurrentWall();
    void propertyClicks_data();
    void propertyClicks();
    void devcolsSteps();
    void colourConversion_data();
    void colourConversion();
    void colourChosen_data();
    void colourChosen();
};

void TestDeviceProperties::switchCurrentWall()
{
    Editor e;
    e.addWalls(3);
    e.model.selectMonitor(e.place(e.wall(0), 3, {0, 0}));
    const int notices = e.told.panelNotices;

    // Switching to the device that is already current must leave things as they are, the selected
    // output included.
    e.editor.switchCurrentWall(e.wall(0));
    QVERIFY(e.backend.writes.isEmpty());
    QCOMPARE(e.told.panelNotices, notices);
    QVERIFY(e.wall(0).output(3).selected);

    // A real switch also drops the selection on the device left behind, and gives one panel
    // notice.
    e.editor.switchCurrentWall(e.wall(2));
    QCOMPARE(hex(e.takeWrites()), hex(frames({"870247"})));
    QCOMPARE(e.model.currentWall(), &e.wall(2));
    QCOMPARE(e.wall(2).picture, Picture::Selected);
    QCOMPARE(e.wall(0).picture, Picture::Normal);
    QVERIFY(!e.wall(0).output(3).selected);
    QCOMPARE(e.told.panelNotices, notices + 1);
}

void TestDeviceProperties::propertyClicks_data()
{
    QTest::addColumn<DeviceProperty>("prop");
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // In a properties frame the property word goes low byte first with 0x40 set, then the wash
    // colour, also low byte first: 0x0110 with 0x1234 gives 50 01 34 12.
    QTest::addColumn<QByteArrayList>("expected");

    // Device "002" has WashColor 0x1234; the others the default 0xF800.
    QTest::newRow("freeze on 002 alone")
        << DeviceProperty::Freeze << false << 1 << QList<int>{0, 0, 0} << QList<int>{0, 0x10, 0}
        << frames({"870147", "8050003412ffff40", "8141"});
    QTest::newRow("mode on 001 alone")
        << DeviceProperty::Mode << false << 0 << QList<int>{0x80, 0, 0} << QList<int>{0, 0, 0}
        << frames({"870047", "80400000f8ffff40", "8141"});
    // The current device decides and the others copy it: Roll (0x0100) is off on 001 and goes on,
    // so 002, which has it already, keeps it. The other bits stay, as 0x0004 becoming 0x0104
    // shows.
    QTest::newRow("roll, all devices")
        << DeviceProperty::Roll << true << 0 << QList<int>{0, 0x0110, 0x0004}
        << QList<int>{0x0100, 0x0110, 0x0104}
        << frames({"870047", "80400100f8ffff40", "870147", "8050013412ffff40", "870247",
                   "80440100f8ffff40", "8646", "8141"});
    QTest::newRow("colour wash, all devices")
        << DeviceProperty::ColorWash << true << 1 << QList<int>{0x08, 0, 0} << QList<int>{8, 8, 8}
        << frames({"870047", "80480000f8ffff40", "870147", "8048003412ffff40", "870247",
                   "80480000f8ffff40", "8646", "8141"});
    // Just the two low bits are copied: 3 on the current device wraps to 0, so 0x0101 becomes
    // 0x0100 and 0x0012 becomes 0x0010.
    QTest::newRow("columns, all devices")
        << DeviceProperty::Columns << true << 0 << QList<int>{3, 0x0101, 0x0012}
        << QList<int>{0, 0x0100, 0x0010}
        << frames({"870047", "80400000f8ffff40", "870147", "8040013412ffff40", "870247",
                   "80500000f8ffff40", "8646", "8141"});
    // One frame for all, with the current device's colour only.
    QTest::newRow("interpolation, all at once")
        << DeviceProperty::Interpolation << true << 0 << QList<int>{0, 0x0110, 0x0004}
        << QList<int>{4, 0x0114, 0x0004} << frames({"8646", "80440000f8ffff40", "8646", "8141"});
    // Toggling each device for itself would switch 002 on. As 003 is current and goes off, all
    // three end at 0.
    QTest::newRow("video copied, not toggled")
        << DeviceProperty::Video << true << 2 << QList<int>{0x20, 0, 0x20} << QList<int>{0, 0, 0}
        << frames({"8646", "80400000f8ffff40", "8646", "8141"});
}

void TestDeviceProperties::propertyClicks()
{
    QFETCH(DeviceProperty, prop);
    QFETCH(bool, global);
    QFETCH(int, currentIndex);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QByteArrayList, expected);

    Editor e;
    e.addWalls(3);
    e.editor.setGlobalProperties(global);
    e.wall(1).washColor = 0x1234;
    for (int i = 0; i < 3; ++i)
        e.wall(i).properties = quint16(before[i]);
    e.makeCurrent(currentIndex);
    const int notices = e.told.panelNotices;

    e.editor.toggleProperty(prop);
    QCOMPARE(hex(e.takeWrites()), hex(expected));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(e.wall(i).properties), after[i]);
    QCOMPARE(e.told.panelNotices, notices + 1);
}

void TestDeviceProperties::devcolsSteps()
{
    Editor e;
    Device &wall = e.wall(0);
    // The two low bits hold the columns less one, so from 0x01F6 the four clicks give 0x01F7,
    // 0x01F4, 0x01F5 and 0x01F6. The wrap from 3 to 0 must not carry into the bits above.
    wall.properties = 0x01F4 | 2; // 3 columns
    for (int columns : {4, 1, 2, 3}) {
        e.editor.toggleProperty(DeviceProperty::Columns);
        QCOMPARE((wall.properties & 3) + 1, columns);
        QCOMPARE(wall.properties & ~3, 0x01F4);
    }
}

void TestDeviceProperties::colourConversion_data()
{
    QTest::addColumn<int>("wash");
    QTest::addColumn<Rgb>("shown");  // WashToRgb(wash)
    QTest::addColumn<Rgb>("chosen"); // a dialog colour that gives wash

    QTest::newRow("default blue") << 0xF800 << Rgb(0xFF0000F8) << Rgb(0xFF0000FF);
    QTest::newRow("white") << 0xFFFF << Rgb(0xFFF8FCF8) << Rgb(0xFFFFFFFF);
    QTest::newRow("pure red") << 0x001F << Rgb(0xFFF80000) << Rgb(0xFFFF0000);
    QTest::newRow("pure green") << 0x07E0 << Rgb(0xFF00FC00) << Rgb(0xFF00FF00);
    QTest::newRow("black") << 0x0000 << Rgb(0xFF000000) << Rgb(0xFF000000);
    // Red sits in the low five bits, green in the next six, blue in the top five. 0x8408 holds 8,
    // 32 and 16, shown as 8*8, 32*4 and 16*8, in hex 40 80 80. On the way back the low bits of 43
    // 82 83 are dropped.
    QTest::newRow("mixed") << 0x8408 << Rgb(0xFF408080) << Rgb(0xFF438283);
}

void TestDeviceProperties::colourConversion()
{
    QFETCH(int, wash);
    QFETCH(Rgb, shown);
    QFETCH(Rgb, chosen);
    QCOMPARE(WashToRgb(quint16(wash)), shown);
    QCOMPARE(int(RgbToWash(chosen)), wash);
    // A shown colour must convert back to the same wash, or accepting it unchanged would alter the
    // device.
    QCOMPARE(int(RgbToWash(shown)), wash);
}

void TestDeviceProperties::colourChosen_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QList<int>>("washes");
    QTest::addColumn<QByteArrayList>("expected");

    // Selected first: a properties frame with no select before it reaches
    // every splitter.
    QTest::newRow("current device, selected first")
        << false << QList<int>{0xF800, 0xFFFF, 0x1234}
        << frames({"870147", "804000ffffffff40", "8141"});
    QTest::newRow("every device") << true << QList<int>{0xFFFF, 0xFFFF, 0xFFFF}
                                  << frames({"870047", "804000ffffffff40", "870147",
                                             "804000ffffffff40", "870247", "804000ffffffff40",
                                             "8646", "8141"});
}

void TestDeviceProperties::colourChosen()
{
    QFETCH(bool, global);
    QFETCH(QList<int>, washes);
    QFETCH(QByteArrayList, expected);

    Editor e;
    e.addWalls(3);
    e.editor.setGlobalProperties(global);
    // A colour of its own, so that a choice meant for 002 alone would be noticed if it reached
    // 003.
    e.wall(2).washColor = 0x1234;
    e.makeCurrent(1);

    e.editor.chooseColour(0xFFFFFFFF);
    QCOMPARE(hex(e.takeWrites()), hex(expected));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(e.wall(i).washColor), washes[i]);
}

QTEST_GUILESS_MAIN(TestDeviceProperties)
#include "tst_deviceproperties.moc"
