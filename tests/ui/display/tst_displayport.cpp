#include "app/application.h"
#include "serial/qtserialbackend.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/scriptedboxes.h"
#include "support/settingsfixture.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/keypad.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <termios.h>

namespace {

QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

speed_t Speed(const Pty &pty)
{
    const termios t = pty.slaveAttributes();
    return ::cfgetospeed(&t);
}

bool StartAt38400(Pty &pty)
{
    return pty.changeSlaveAttributes([](termios &t) {
        ::cfsetispeed(&t, B38400);
        ::cfsetospeed(&t, B38400);
    });
}

// Anything after the size would be a command too many.
QByteArray Receive(Pty &pty, qsizetype size)
{
    return ReceiveRunning(pty, size, 5000, 100);
}

// The pseudo-terminals of COM1 and COM2, made before the program that opens
// them, both at 38400 so that the program's rate shows.
struct Terminals
{
    Pty com1;
    Pty com2;
    QtSerialBackend backend;
    bool ready = com1.ok() && com2.ok() && StartAt38400(com1) && StartAt38400(com2);
};

// The real program, offscreen, on those pseudo-terminals; COM3 is missing.
struct Program : Terminals, ProgramFixture
{
    Program() : ProgramFixture(backend)
    {
        qputenv("PANOMURA_COM1", QFile::encodeName(com1.slavePath()));
        qputenv("PANOMURA_COM2", QFile::encodeName(com2.slavePath()));
        qputenv("PANOMURA_COM3", "/nonexistent/ttyCOM3");
        start();
        // The SetUp page opens COM1 for the splitters.
        window()->setUpPage()->portChoice()->setItemIndex(0);
        ready = ready && Speed(com1) == B9600 && boxes.asked.isEmpty();
    }

    CubeController *cubes() const { return app.cubeController(); }
    Keypad *keypad() const { return app.keypad(); }
    QComboBox *displayType() const { return window()->setUpPage()->displayTypeChoice(); }

    template <typename T>
    T *cubeControl(const char *name) const
    {
        return cubes()->findChild<T *>(QString::fromLatin1(name));
    }

    void monitorSettings() const
    {
        QAction *item = nullptr;
        for (QAction *a : window()->editWallPage()->monpopup()->actions()) {
            if (a->text() == QStringLiteral("&Monitor Settings"))
                item = a;
        }
        QVERIFY(item);
        item->trigger();
    }

    void bitBtn11() const
    {
        window()->notebook()->setCurrentWidget(window()->editWallPage());
        click(QStringLiteral("BitBtn11"));
    }

    // An operator's choice in a closed list: the arrow keys, one item a step.
    void choose(const char *name, int index) const
    {
        auto *list = cubeControl<QComboBox>(name);
        // Bounded: a port that fails to open moves the choice back.
        for (int step = 0; step < 8 && list->currentIndex() < index; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        for (int step = 0; step < 8 && list->currentIndex() > index; ++step)
            QTest::keyClick(list, Qt::Key_Up);
    }

    // Every box from now on shows a window that, like a real box, takes the
    // activation while it is up; says whether it got it.
    void boxesTakeTheActivation(bool *took)
    {
        boxes.whileUp = [took](const QString &text) {
            QWidget box;
            box.setWindowTitle(text);
            box.show();
            box.activateWindow();
            *took = WaitFor([&] { return QApplication::activeWindow() == &box; }, 2000);
            box.hide();
        };
    }
};

} // namespace

// Who holds the line at which rate, on real pseudo-terminals.
class TestDisplayPort : public QObject
{
    Q_OBJECT
private slots:
    void startUpWritesTheSevenCommands();
    void displayControlsOfTheMainWindow();
    void monitorSettingsLeavesTheCubesRate();
    void bitBtn11GivesTheLineBack();
    void keypadWritesAtTheLinesRate();
    void noDisplayTypeOnlyReopens();
    void portErrorBoxNeitherHidesNorLoops();
    void backFromAnotherProgramKeepsTheRate();
};

void TestDisplayPort::startUpWritesTheSevenCommands()
{
    // The program with COM1 in its settings and no default file: the cube
    // controller's first choices go out at start, at the rate of the port
    // that is open, and its window, made later, sends nothing again.
    Pty pty;
    QVERIFY(pty.ok());
    qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
    SettingsDirectory settings;
    settings.writeSetup("14\r\n0\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n");
    QtSerialBackend backend;
    ProgramFixture program(backend);
    program.start();
    QVERIFY(program.objects.link.isOpen());
    const QByteArray expected = Stx("00AJN") + Stx("00MLN") + Stx("00CBN") + Stx("00CM1")
                                + Stx("00CON") + Stx("00VMN") + Stx("00DIY");
    QCOMPARE(Receive(pty, expected.size()), expected);
    QCOMPARE(Speed(pty), speed_t(B9600));
    QVERIFY(program.app.cubeController());
    QCOMPARE(pty.readAvailable(200), QByteArray());
}

void TestDisplayPort::displayControlsOfTheMainWindow()
{
    Program p;
    auto *group = p.window()->findChild<QGroupBox *>(QStringLiteral("GroupBox8"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Displays Type"));
    QCOMPARE(group->pos(), QPoint(320, 8));
    QVERIFY(group->isAncestorOf(p.displayType()));
    QCOMPARE(p.displayType()->objectName(), QStringLiteral("sel_proiettore"));
    QCOMPARE(p.displayType()->count(), 2);
    QCOMPARE(p.displayType()->itemText(0), QStringLiteral("PIONEER"));
    QCOMPARE(p.displayType()->itemText(1), QStringLiteral("HANTAREX SAMBERS"));
    QCOMPARE(p.displayType()->currentIndex(), 0);

    auto *button = p.window()->findChild<QPushButton *>(QStringLiteral("BitBtn11"));
    QVERIFY(button);
    QVERIFY(p.window()->editWallPage()->isAncestorOf(button));
    QCOMPARE(button->geometry(), QRect(536, 184, 81, 25));
    QVERIFY(button->text().isEmpty());
    QVERIFY(button->toolTip().isEmpty());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->accessibleName(), QStringLiteral("Display controller"));

    // Both display windows are the main window's own, hidden until opened.
    QVERIFY(p.cubes() && p.keypad());
    QCOMPARE(p.cubes()->parent(), p.window());
    QCOMPARE(p.keypad()->parent(), p.window());
    QVERIFY(p.cubes()->isWindow() && p.keypad()->isWindow());
    QVERIFY(!p.cubes()->isVisible() && !p.keypad()->isVisible());
    QCOMPARE(p.cubes()->windowTitle(), QStringLiteral("Pioneer Cube controller"));
    QCOMPARE(p.keypad()->windowTitle(), QStringLiteral("Controllo remoto"));
}

void TestDisplayPort::monitorSettingsLeavesTheCubesRate()
{
    Program p;
    QVERIFY(p.ready);
    QCOMPARE(p.displayType()->currentText(), QStringLiteral("PIONEER"));
    QVERIFY(!p.cubes()->isVisible());

    p.monitorSettings();
    QVERIFY(p.cubes()->isVisible());
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    QCOMPARE(p.cubeControl<QComboBox>("Seriale")->currentText(), QStringLiteral("COM1"));

    p.choose("Baud_Rate", 3);
    QCOMPARE(Speed(p.com1), speed_t(B9600));
    p.cubes()->close();
    QVERIFY(!p.cubes()->isVisible());
    QCOMPARE(p.cubeControl<QComboBox>("Baud_Rate")->currentText(), QStringLiteral("9600"));

    // Shown again: back at 4800, whatever the list shows.
    p.monitorSettings();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    QCOMPARE(p.cubeControl<QComboBox>("Baud_Rate")->currentText(), QStringLiteral("9600"));

    // Cube commands are not muted by "Enable Serial Port".
    p.objects.link.serialEnabled = false;
    p.cubeControl<QPushButton>("powon")->click();
    QCOMPARE(Receive(p.com1, 7), Stx("00PON"));

    p.cubes()->close();
    QTest::qWait(50);
    QCOMPARE(Speed(p.com1), speed_t(B4800));
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QVERIFY(p.boxes.asked.isEmpty());
}

void TestDisplayPort::bitBtn11GivesTheLineBack()
{
    Program p;
    QVERIFY(p.ready);
    p.bitBtn11();
    QVERIFY(p.cubes()->isVisible());
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));

    // The cube window moves to COM2; the splitters get COM1 back.
    p.choose("Seriale", 1);
    QCOMPARE(p.objects.link.currentPort, quint8(2));
    QCOMPARE(Speed(p.com2), speed_t(B4800));
    QCOMPARE(p.backend.devicePath(), p.com2.slavePath());

    p.cubes()->close();
    QVERIFY(WaitFor([&] { return p.backend.devicePath() == p.com1.slavePath(); }, 3000));
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QCOMPARE(Speed(p.com1), speed_t(B9600));
    QCOMPARE(p.objects.link.baud(), 9600);
    QVERIFY(p.boxes.asked.isEmpty());

    // Closed once, given back once: a second showing gives back again.
    p.bitBtn11();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    p.cubes()->close();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B9600; }, 3000));
}

void TestDisplayPort::keypadWritesAtTheLinesRate()
{
    Program p;
    QVERIFY(p.ready);
    p.displayType()->setCurrentIndex(1);

    // Leave the line at the cubes' rate first.
    p.displayType()->setCurrentIndex(0);
    p.monitorSettings();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    p.cubes()->close();
    p.displayType()->setCurrentIndex(1);

    p.monitorSettings();
    QVERIFY(p.keypad()->isVisible());
    QVERIFY(!p.cubes()->isVisible());
    p.objects.link.serialEnabled = false;
    QTest::mouseClick(p.keypad()->findChild<QPushButton *>(QStringLiteral("but0")), Qt::LeftButton);
    QCOMPARE(Receive(p.com1, 1), QByteArray(" "));
    p.keypad()->close();
    QTest::qWait(50);
    QCOMPARE(Speed(p.com1), speed_t(B4800));

    p.bitBtn11();
    QVERIFY(p.keypad()->isVisible());
    QTest::mouseClick(p.keypad()->findChild<QPushButton *>(QStringLiteral("menu")), Qt::LeftButton);
    QCOMPARE(Receive(p.com1, 5), QByteArray::fromHex("1b5b31357e"));
    QCOMPARE(Speed(p.com1), speed_t(B4800));
    p.keypad()->close();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B9600; }, 3000));
}

void TestDisplayPort::noDisplayTypeOnlyReopens()
{
    Program p;
    QVERIFY(p.ready);
    p.monitorSettings();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    p.cubes()->close();

    p.displayType()->setCurrentIndex(-1);
    p.monitorSettings();
    QVERIFY(!p.cubes()->isVisible());
    QVERIFY(!p.keypad()->isVisible());
    QTest::qWait(50);
    QCOMPARE(Speed(p.com1), speed_t(B4800));

    p.bitBtn11();
    QVERIFY(!p.cubes()->isVisible());
    QVERIFY(!p.keypad()->isVisible());
    QCOMPARE(Speed(p.com1), speed_t(B9600));
}

void TestDisplayPort::portErrorBoxNeitherHidesNorLoops()
{
    Program p;
    QVERIFY(p.ready);
    bool tookActivation = false;
    p.boxesTakeTheActivation(&tookActivation);
    p.monitorSettings();
    QVERIFY(QTest::qWaitForWindowActive(p.cubes()));
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));

    p.choose("Seriale", 1);
    QCOMPARE(Speed(p.com2), speed_t(B4800));
    QVERIFY(p.boxes.asked.isEmpty());
    QTest::keyClick(p.cubeControl<QComboBox>("Seriale"), Qt::Key_Down);
    QVERIFY(tookActivation);
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QCOMPARE(p.cubeControl<QComboBox>("Seriale")->currentText(), QStringLiteral("COM2"));
    QVERIFY(!p.objects.link.isOpen());
    // The activation coming back from the box takes no port and asks nothing.
    QTest::qWait(200);
    QVERIFY(p.cubes()->isVisible());
    QCOMPARE(p.boxes.asked.size(), 1);

    // The operator picks a rate, which opens the port shown, and goes on.
    p.choose("Baud_Rate", 3);
    QVERIFY(p.objects.link.isOpen());
    QCOMPARE(p.objects.link.currentPort, quint8(2));
    QCOMPARE(Speed(p.com2), speed_t(B9600));
    QCOMPARE(p.boxes.asked.size(), 1);
}

void TestDisplayPort::backFromAnotherProgramKeepsTheRate()
{
    Program p;
    QVERIFY(p.ready);
    p.bitBtn11();
    QVERIFY(QTest::qWaitForWindowActive(p.cubes()));
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
    p.choose("Baud_Rate", 4);
    QCOMPARE(Speed(p.com1), speed_t(B19200));

    // The operator looks something up in another program and comes back.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(p.cubes()->isVisible());
    QApplication::setActiveWindow(p.cubes());
    QVERIFY(p.cubes()->isActiveWindow());
    QCOMPARE(Speed(p.com1), speed_t(B19200));

    // A new showing takes the line at 4800 again.
    p.cubes()->close();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B9600; }, 3000));
    p.bitBtn11();
    QVERIFY(WaitFor([&] { return Speed(p.com1) == B4800; }, 3000));
}

QTEST_MAIN(TestDisplayPort)
#include "tst_displayport.moc"
