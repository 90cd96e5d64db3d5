/*
 * Works the preset buttons and the patch-save dialog in the running main window and compares the
 * bytes that reach the recorded serial line. Widgets are looked up by name and then clicked, so a
 * test covers the path from button to written frame. Every test builds its own Program, so writes,
 * device count and dialog position start afresh. Expected frames are hex text spaced for reading:
 * fromHex() skips the spaces and toHex(' ') sets them evenly.
 */
#include "app/application.h"
#include "core/presets/presettable.h"
#include "support/programfixture.h"
#include "support/showntitle.h"
#include "ui/main/mainwindow.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/toolkit/radiogroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

// The real main window on a recording line with COM1 open.
struct Program : ProgramFixture
{
    Program()
    {
        start();
        objects.link.openSplitterPort(1);
    }
    // Only adds: a new program already holds one device, so a total of 3 creates two more, and a
    // total already reached changes nothing.
    void addDevices(int total)
    {
        while (objects.model.count() < total)
            objects.model.createWall();
    }
};

class TestPresets : public QObject
{
    Q_OBJECT
private slots:
    void recallButtons_data();
    void recallButtons();
    void mutedButtonsWriteNothing();
    void download_data();
    void download();
    void rangeFollowsTheDevices();
    void sameDialogFromBothPages();
};

void TestPresets::recallButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("expected");
    // Every button's recall value, in screen order.
    const int values[16] = {0, 7, 1, 5, 3, 6, 2, 4, 16, 17, 18, 19, 20, 21, 22, 23};
    for (int i = 0; i < 16; ++i) {
        const QByteArray name = PresetTable[std::size_t(i)].control;
        // Padding to two hex digits keeps the digits after the value paired into bytes: 7 gives 86
        // 46 83 07 43 81 41, and 16 gives 86 46 83 10 43 81 41.
        QTest::newRow(name.constData())
            << QString::fromLatin1(name)
            << QByteArray("8646 83" + QByteArray::number(values[i], 16).rightJustified(2, '0')
                          + "43 8141");
    }
}

void TestPresets::recallButtons()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, expected);
    Program p;
    p.app.mainWindow()->notebook()->setCurrentIndex(2);
    auto *b = p.find<QPushButton>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(p.hex(), QByteArray::fromHex(expected).toHex(' '));
    // A recall leaves the workspace and the title alone.
    QCOMPARE(p.objects.model.count(), 1);
    QCOMPARE(ShownTitle(p.app.mainWindow()), QStringLiteral("Korvan Panomura - untitled.mur"));
}

void TestPresets::mutedButtonsWriteNothing()
{
    Program p;
    p.find<QCheckBox>(QStringLiteral("Update"))->setChecked(false);
    // click() needs no visible button, so no page has to be brought to the front first.
    for (const PresetEntry &entry : PresetTable)
        p.find<QPushButton>(QString::fromLatin1(entry.control))->click();
    p.find<QPushButton>(QStringLiteral("BitBtn10"))->click();
    PatchSaveDialog *dialog = p.app.patchDialog();
    dialog->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    dialog->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    QVERIFY(p.recording.writes.isEmpty());
}

void TestPresets::download_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("expected");
    // The device byte is the device number less one and the bank byte is the zero-based index:
    // device 2, bank 3 gives 87 01 47, then 89 03 49.
    QTest::newRow("device 2, Memory 4") << 2 << 3 << "Button2" << QByteArray("870147 890349");
    // Device 2 is set here too but must not show in the bytes, since Button3 addresses all
    // devices.
    QTest::newRow("all, Memory 1") << 2 << 0 << "Button3" << QByteArray("8646 890049");
    QTest::newRow("device 3, Memory 8") << 3 << 7 << "Button2" << QByteArray("870247 890749");
}

void TestPresets::download()
{
    QFETCH(int, device);
    QFETCH(int, bank);
    QFETCH(QString, button);
    QFETCH(QByteArray, expected);
    Program p;
    // The devices must exist before the dialog opens: a value above the range is clamped, and the
    // row for device 3 would fail at the label.
    p.addDevices(3);
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    PatchSaveDialog *dialog = p.app.patchDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Patch Save"));
    dialog->device()->setValue(device);
    QCOMPARE(dialog->deviceLabel()->text(), QString::number(device));
    // A radio button reacts only over its indicator and label, and the centre of a wide one can
    // miss both, so the click goes near the left edge.
    QTest::mouseClick(dialog->patch()->item(bank), Qt::LeftButton, {}, {8, 8});
    QCOMPARE(dialog->patch()->itemIndex(), bank);
    QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    // No execute frame follows a store.
    QCOMPARE(p.hex(), QByteArray::fromHex(expected).toHex(' '));
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // The row's two frames went out as separate writes, and closing the dialog added none.
    QCOMPARE(p.recording.writes.size(), 2);
}

void TestPresets::rangeFollowsTheDevices()
{
    Program p;
    p.addDevices(3);
    p.app.mainWindow()->showPatchSave();
    PatchSaveDialog *dialog = p.app.patchDialog();
    QCOMPARE(dialog->device()->maximum(), 3);
    dialog->device()->setValue(3);
    // Devices removed: the position moves into the new range.
    p.objects.model.clear();
    p.app.mainWindow()->showPatchSave();
    // After clear() the range is 1 to 1, so the 3 set before is pulled down to 1 and the label has
    // to follow.
    QCOMPARE(dialog->device()->minimum(), 1);
    QCOMPARE(dialog->device()->maximum(), 1);
    QCOMPARE(dialog->device()->value(), 1);
    QCOMPARE(dialog->deviceLabel()->text(), QStringLiteral("1"));
}

void TestPresets::sameDialogFromBothPages()
{
    Program p;
    p.addDevices(2);
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    // Taken once and used for both openings, so the last checks also fail if the second button
    // opens another dialog.
    PatchSaveDialog *dialog = p.app.patchDialog();
    dialog->device()->setValue(2);
    QTest::mouseClick(dialog->patch()->item(5), Qt::LeftButton, {}, {8, 8});
    dialog->finish();
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("BitBtn10")), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    // The bank and the device survive from one opening to the next.
    QCOMPARE(dialog->patch()->itemIndex(), 5);
    QCOMPARE(dialog->device()->value(), 2);
}

QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
