/*
 * Chooses a serial port on the SetUp page by mouse or through the accessibility interface and
 * checks the result on a real device. A pseudo-terminal plays COM1 behind the real backend, and
 * COM3 names a path that does not exist. PtyLine puts both paths in the environment before the
 * program starts. The tests then compare three views: the marks on the buttons, the state of the
 * link, and the speed or bytes seen at the terminal.
 */
#include "serial/qtserialbackend.h"
#include "support/programfixture.h"
#include "support/pty.h"
#include "support/settingsfixture.h"
#include "ui/toolkit/radiogroup.h"

#include <QAccessible>
#include <QFile>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal starts at another rate, so that 9600 is the program's doing
// also after it closed the port, which puts the old settings back.
bool StartAt38400(Pty &pty)
{
    return pty.changeSlaveAttributes([](termios &t) {
        ::cfsetispeed(&t, B38400);
        ::cfsetospeed(&t, B38400);
    });
}

// The speed is read from the terminal itself, so it shows what the port was really set to and not
// what the program believes.
speed_t OutputSpeed(const Pty &pty)
{
    const termios t = pty.slaveAttributes();
    return ::cfgetospeed(&t);
}

// COM1 a pseudo-terminal on the real serial backend, COM3 a device that is
// not there; made before the program that uses them.
struct PtyLine
{
    Pty pty;
    QtSerialBackend backend;
    bool ready = false;

    PtyLine()
    {
        // If the terminal cannot be made or set, ready stays false and COM1 is not pointed at it.
        ready = pty.ok() && StartAt38400(pty);
        if (ready)
            qputenv("PANOMURA_COM1", QFile::encodeName(pty.slavePath()));
        qputenv("PANOMURA_COM3", "/nonexistent/ttyCOM3");
    }
};

// The real program, offscreen, on those ports.
struct Program : PtyLine, ProgramFixture
{
    RadioGroup *serial = nullptr;

    // Bases are built in the order they are listed, so the backend and the environment exist
    // before the program starts. They are destroyed in reverse, so the backend outlives the
    // program that uses it.
    Program() : ProgramFixture(backend)
    {
        start();
        serial = find<RadioGroup>("serial");
    }

    // A click where the operator would: on the round button.
    void click(int index) const
    {
        QRadioButton *button = serial->item(index);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark
            = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
    }

    // Bytes may arrive in pieces, so they are gathered until there are enough or the wait runs
    // out. A timeout returns what came so far, and the caller's comparison then fails.
    QByteArray receive(qsizetype size)
    {
        QByteArray got;
        WaitFor(
            [&] {
                got += pty.readAvailable();
                return got.size() >= size;
            },
            5000);
        return got;
    }
};

// A settings directory of the test's own, made before the program reads it.
struct ProgramWithSettings : SettingsDirectory, Program
{};

} // namespace

// The "Serial Port" choice on the SetUp page, on real devices.
class TestSetUpPort : public QObject
{
    Q_OBJECT
private slots:
    void failedChoiceFallsBackToOpenPort();
    void failedFirstChoiceLeavesNoneChosen();
    void screenReaderChoiceOpensThePort_data();
    void screenReaderChoiceOpensThePort();
};

void TestSetUpPort::failedChoiceFallsBackToOpenPort()
{
    Program p;
    QVERIFY(p.ready);
    QVERIFY(p.serial);
    QCOMPARE(p.serial->count(), 4);
    QCOMPARE(OutputSpeed(p.pty), speed_t(B38400));

    // Button 0 is COM1, which the link counts as port 1; button 2 below is COM3.
    p.click(0);
    QVERIFY2(p.boxes.asked.isEmpty(), qPrintable(p.boxes.texts().join(u'|')));
    QCOMPARE(p.serial->itemIndex(), 0);
    QVERIFY(p.objects.link.isOpen());
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QCOMPARE(OutputSpeed(p.pty), speed_t(B9600));

    p.click(2);
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QVERIFY(p.boxes.asked.first().detail.contains(QStringLiteral("/nonexistent/ttyCOM3")));
    QCOMPARE(p.serial->itemIndex(), 0);
    QVERIFY(p.serial->item(0)->isChecked());
    QVERIFY(!p.serial->item(2)->isChecked());
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QVERIFY(p.objects.link.isOpen());
    QCOMPARE(p.backend.devicePath(), p.pty.slavePath());
    // Closing the port puts 38400 back, so 9600 here shows that COM1 is open and set up after the
    // failed choice.
    QCOMPARE(OutputSpeed(p.pty), speed_t(B9600));

    // Four bytes arriving at the other end prove that the line still works, which the state of the
    // link alone would not.
    p.objects.link.sendText(QByteArray::fromHex("86468141"));
    QCOMPARE(p.receive(4).toHex(' '), QByteArray("86 46 81 41"));
    QCOMPARE(p.boxes.asked.size(), 1);
}

void TestSetUpPort::failedFirstChoiceLeavesNoneChosen()
{
    Program p;
    QVERIFY(p.serial);
    QCOMPARE(p.objects.link.currentPort, quint8(0));

    p.click(2);
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Error Opening COM3")});
    QCOMPARE(p.serial->itemIndex(), -1);
    // itemIndex() could be -1 while a button still showed its mark, so the buttons are checked one
    // by one.
    for (int i = 0; i < p.serial->count(); ++i)
        QVERIFY(!p.serial->item(i)->isChecked());
    QCOMPARE(p.objects.link.currentPort, quint8(0));
    QVERIFY(!p.objects.link.isOpen());
}

void TestSetUpPort::screenReaderChoiceOpensThePort_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
}

void TestSetUpPort::screenReaderChoiceOpensThePort()
{
    QFETCH(QString, action);
    // This test closes the window, which writes the setup file, so it needs a settings directory
    // of its own.
    ProgramWithSettings p;
    QVERIFY(p.ready);
    QCOMPARE(p.objects.link.currentPort, quint8(0));
    QCOMPARE(OutputSpeed(p.pty), speed_t(B38400));

    QAccessibleInterface *com1 = QAccessible::queryAccessibleInterface(p.serial->item(0));
    QVERIFY(com1);
    QCOMPARE(com1->role(), QAccessible::RadioButton);
    QCOMPARE(com1->text(QAccessible::Name), QStringLiteral("COM1"));
    QVERIFY(com1->actionInterface());
    QVERIFY(!com1->state().checked);
    com1->actionInterface()->doAction(action);
    // The port may open only after doAction() has returned, so the test waits for it.
    QVERIFY(WaitFor([&] { return p.objects.link.isOpen(); }, 5000));
    QCOMPARE(p.objects.link.currentPort, quint8(1));
    QCOMPARE(p.serial->itemIndex(), 0);
    QVERIFY(com1->state().checked);
    QCOMPARE(OutputSpeed(p.pty), speed_t(B9600));

    p.window()->close();
    const QStringList written = p.setupLines();
    QCOMPARE(written.size(), 6);
    // The file counts ports from 0 and the link from 1, so COM1 is "0" here and 1 above.
    QCOMPARE(written[1], QStringLiteral("0"));
}

QTEST_MAIN(TestSetUpPort)
#include "tst_setupport.moc"
