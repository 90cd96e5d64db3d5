/*
 * Drives the assembled program through its own widgets and checks what reaches the serial line. A
 * test makes a Program, looks up controls by object name, clicks them, and compares recorded
 * bytes, link state or label text with fixed expectations. Control runs from a widget to the
 * shared objects (model, link, preferences) and on to the recording, so a test can check either
 * end. Tests that expect bytes choose or open a port first.
 */
#include "app/application.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "support/showntitle.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/devicelistview.h"
#include "ui/wall/editwallpage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

// The real main window, offscreen, on a recording line.
struct Program : ProgramFixture
{
    // A test holds a running program from the declaration on, so anything that start-up reads,
    // such as a setup file, has to be written before it.
    Program() { start(); }
};

// Every test builds its own Program, so model, link and recording start afresh for each data row
// too. A slot ending in _data fills the table for the slot it is named after.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsWithTitlePagesAndFirstDevice();
    void outputMarkers_data();
    void outputMarkers();
    void controlsAreNamedAndReachable_data();
    void controlsAreNamedAndReachable();
    void refreshSendsTheWholeWorkspace();
    void fixedLayoutButton();
    void enableSerialPortMutesSplitterFrames();
    void closingClosesThePort();
    void clickOnTheLostPortOpensItAgain();
};

void TestMainWindow::startsWithTitlePagesAndFirstDevice()
{
    Program p;
    MainWindow *w = p.window();
    QVERIFY(w->isVisible());
    QCOMPARE(ShownTitle(w), QStringLiteral("Korvan Panomura - untitled.mur"));
    QCOMPARE(w->size(), QSize(638, 430));

    auto *notebook = p.find<QTabWidget>("TabbedNotebook1");
    QVERIFY(notebook);
    QCOMPARE(notebook->count(), 4);
    const QStringList pages{"Edit Wall", "Sequence", "Effects", "SetUp"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(notebook->tabText(i), pages[i]);
    // No port was opened, so the page that opens one is in front.
    QCOMPARE(notebook->tabText(notebook->currentIndex()), QStringLiteral("SetUp"));

    QCOMPARE(p.objects.model.count(), 1);
    Device &first = p.objects.model.wall(0);
    // Compared by address: the current wall has to be the model's own element, not an equal copy.
    QCOMPARE(p.objects.model.currentWall(), &first);
    QCOMPARE(first.address, qint16(0));
    QCOMPARE(first.picture, Picture::Selected);
    for (int n = 0; n < 16; ++n)
        QVERIFY(!first.output(n).inUse);
    QCOMPARE(p.objects.model.verticalLines, qint16(558));

    auto *label = p.find<QLabel>("DeviceLabel001");
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("001"));
    QCOMPARE(label->pos(), QPoint(104, 0));
    auto *panel = p.find<QLabel>("Device001");
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), QRect(0, 0, 94, 16));
    // The geometry above is relative to the parent and does not tell which box the panel is in.
    QVERIFY(p.find<QWidget>("ScrollBox2")->isAncestorOf(panel));
    QVERIFY(p.boxes.asked.isEmpty());
}

void TestMainWindow::outputMarkers_data()
{
    // The markers form a grid of four columns, 20 pixels apart, and four rows, 15 apart, starting
    // at (266, 14). Marker n is in column n % 4 and row n / 4: marker 5 is in column 1, row 1, so
    // 266 + 20 = 286 and 14 + 15 = 29. The rows take the four corners and one inner marker.
    QTest::addColumn<int>("n");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("0") << 0 << QPoint(266, 14);
    QTest::newRow("3") << 3 << QPoint(326, 14);
    QTest::newRow("5") << 5 << QPoint(286, 29);
    QTest::newRow("12") << 12 << QPoint(266, 59);
    QTest::newRow("15") << 15 << QPoint(326, 59);
}

void TestMainWindow::outputMarkers()
{
    QFETCH(int, n);
    QFETCH(QPoint, pos);
    Program p;
    auto *marker = p.find<QLabel>(QStringLiteral("OutputMarker%1").arg(n).toLatin1().constData());
    QVERIFY(marker);
    // The position checked next is relative to this parent, so the parent is settled first.
    QCOMPARE(marker->parentWidget(), p.find<QGroupBox>("GroupBox1"));
    QCOMPARE(marker->geometry(), QRect(pos, QSize(20, 15)));
    QCOMPARE(marker->property("Tag").toInt(), n);
    QCOMPARE(marker->toolTip(), QStringLiteral("Splitter outputs actually used"));
    // isHidden() tells whether the marker itself was hidden. isVisible() would also be false when
    // its tab page is merely behind another.
    QVERIFY(!marker->isHidden());
}

void TestMainWindow::controlsAreNamedAndReachable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Refresh") << "Refresh"
                             << "Refresh";
    QTest::newRow("Button13") << "Button13"
                              << "3x3 HiRes";
    QTest::newRow("Button14") << "Button14"
                              << "3x3+1x1";
    QTest::newRow("Button15") << "Button15"
                              << "1x1+3x3";
    QTest::newRow("Update") << "Update"
                            << "Enable Serial Port";
    QTest::newRow("COM1") << "COM1"
                          << "COM1";
    QTest::newRow("COM4") << "COM4"
                          << "COM4";
}

void TestMainWindow::controlsAreNamedAndReachable()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Program p;
    auto *control = p.find<QAbstractButton>(name);
    QVERIFY(control);
    QCOMPARE(control->text(), caption);
    QCOMPARE(control->accessibleName(), caption);
    // Masked, not compared: a policy such as Qt::StrongFocus contains the TabFocus bit among
    // others.
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
}

void TestMainWindow::refreshSendsTheWholeWorkspace()
{
    Program p;
    p.objects.link.openSplitterPort(1);
    // A simulated mouse click needs a shown widget, so the page with the button comes to the front
    // first.
    p.find<QTabWidget>("TabbedNotebook1")->setCurrentIndex(0);
    QTest::mouseClick(p.find<QPushButton>("Refresh"), Qt::LeftButton);
    const QByteArray bytes = p.recording.all();
    // 171 bytes and a closing 4 make 175, the total that the muting test expects for one refresh
    // as well.
    QCOMPARE(bytes.size(), 171 + 4);
    QCOMPARE(bytes.left(3).toHex(' '), QByteArray("87 00 47"));
    QCOMPARE(bytes.right(4).toHex(' '), QByteArray("86 46 81 41"));
}

void TestMainWindow::fixedLayoutButton()
{
    Program p;
    p.objects.link.openSplitterPort(1);
    p.find<QTabWidget>("TabbedNotebook1")->setCurrentIndex(2);
    QTest::mouseClick(p.find<QPushButton>("Button14"), Qt::LeftButton);
    // Four groups of six bytes, their second byte counting from 00 to 03, then the same four bytes
    // that end a full refresh: 4 * 6 + 4 = 28 bytes.
    QCOMPARE(p.recording.all().toHex(' '),
             QByteArray::fromHex("870047832e43870147833e43870247830043870347830043"
                                 "86468141")
                 .toHex(' '));
    // The workspace is left as it was.
    QCOMPARE(p.objects.model.count(), 1);
}

void TestMainWindow::enableSerialPortMutesSplitterFrames()
{
    Program p;
    p.objects.link.openSplitterPort(1);
    auto *update = p.find<QCheckBox>("Update");
    QVERIFY(update->isChecked());
    // The port was opened above, so the silence checked below cannot come from a port that was
    // never opened.
    QTest::mouseClick(update, Qt::LeftButton);
    QVERIFY(!p.objects.link.serialEnabled);
    // click() also works on a button whose page is not in front, so no page change is needed here.
    p.find<QPushButton>("Refresh")->click();
    p.find<QPushButton>("Button13")->click();
    p.find<QPushButton>("Button15")->click();
    QVERIFY(p.recording.writes.isEmpty());
    QTest::mouseClick(update, Qt::LeftButton);
    QVERIFY(p.objects.link.serialEnabled);
    p.find<QPushButton>("Refresh")->click();
    // Exactly one refresh: the three clicks made while muted were dropped, not kept and sent late.
    QCOMPARE(p.recording.all().size(), 175);
}

void TestMainWindow::closingClosesThePort()
{
    Program p;
    // Items count from 0 and ports from 1, so item 1 is COM2 and both checks expect 2.
    p.find<RadioGroup>("serial")->setItemIndex(1);
    QCOMPARE(p.recording.openPort, 2);
    QCOMPARE(p.objects.link.currentPort, quint8(2));
    p.window()->close();
    // Open for the last changes, which go out before the port closes.
    QVERIFY(p.recording.isOpen());
    p.app.sendLastChanges();
    QVERIFY(!p.recording.isOpen());
}

void TestMainWindow::clickOnTheLostPortOpensItAgain()
{
    // No port chosen, whatever the tests before this one closed with.
    SettingsDirectory settings;
    // The second line is the splitter port, counted from 0, with -1 for none. The file has to
    // exist before Program is made, because its constructor starts the program.
    settings.writeSetup("14\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    Program p;
    auto *serial = p.find<RadioGroup>("serial");
    // Aims at the centre of the round mark, as the style places it. The middle of a wide button
    // may lie outside the area that reacts to a click.
    const auto clickCom1 = [serial] {
        QRadioButton *button = serial->item(0);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark
            = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
    };
    QCOMPARE(p.recording.opens, 0);
    clickCom1();
    QCOMPARE(p.recording.opens, 1);
    QCOMPARE(p.recording.openPort, 1);
    // Once more while it is open: nothing to do.
    clickCom1();
    QCOMPARE(p.recording.opens, 1);
    QVERIFY(serial->item(0)->isChecked());

    // Set before the loss, so that an attempt to reopen the port cannot succeed while the status
    // label is being checked.
    p.recording.failing = {1};
    p.recording.lose(QStringLiteral("/dev/test1: gone"));
    QVERIFY(p.boxes.asked.isEmpty());
    auto *status = p.find<QLabel>("LineStatus");
    QVERIFY(status);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("COM1 offline, trying again every second"));
    QCOMPARE(status->toolTip(), QStringLiteral("/dev/test1: gone"));
    QVERIFY(!p.objects.link.isOpen());
    p.recording.failing.clear();
    // The lost port is still the chosen one, so the next click lands on a button that is already
    // checked. It has to open the port all the same, unlike the second click above, made while the
    // port was open.
    QCOMPARE(serial->itemIndex(), 0);
    clickCom1();
    QCOMPARE(p.recording.opens, 2);
    QCOMPARE(p.recording.openPort, 1);
    QVERIFY(serial->item(0)->isChecked());
    // The preference counts ports from 1, so it reads 1 where the radio group's index is 0.
    QCOMPARE(p.objects.preferences.splitterPort(), 1);
    QVERIFY(p.boxes.asked.isEmpty());
    QVERIFY(!status->isVisible());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
