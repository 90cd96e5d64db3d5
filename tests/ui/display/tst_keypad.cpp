/*
 * Presses the keypad's buttons and sends it key events, then compares the bytes that reached a
 * recording line with the expected ones. Each test builds its own Pad, which wires backend, link,
 * owner and commands together and shows the dialog. Input then runs from the dialog through the
 * commands to the recorded writes, which take() hands over and clears. Data tables feed the button
 * and key tests; the layout and focus tests run once. Input must come before take(), and writes
 * that are not taken stay in the record for the next comparison.
 */
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "ui/display/keypad.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shared by the row for the "menu" button and the row for the space key, so that both are held to
// the same five bytes.
const QByteArray Menu = QByteArray::fromHex("1b5b31357e");

// The keypad on a recording line with COM1 open and "Enable Serial Port"
// cleared: the keypad is not muted by it.
struct Pad
{
    // The order of these members matters: each one is built from those above it. Destruction runs
    // the other way, so the keypad goes before the commands it was given, and the link before its
    // backend.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    LineOwner owner{link};
    DisplayCommands commands{link, owner};
    std::unique_ptr<Keypad> k;

    Pad()
    {
        link.openSplitterPort(1);
        link.serialEnabled = false;
        // Made in the constructor's body, once the port is open and the flag is cleared. It is
        // shown at once because the key tests compare its visibility afterwards.
        k = std::make_unique<Keypad>(commands);
        k->show();
    }

    QPushButton *button(const QString &name) const { return k->findChild<QPushButton *>(name); }

    // Gives one list entry for each write and empties the record. Keeping the entries apart lets a
    // test tell two writes, "8" and "2", from a single write of "82".
    QByteArrayList take()
    {
        QByteArrayList out = backend.writes;
        backend.writes.clear();
        return out;
    }
};

} // namespace

class TestKeypad : public QObject
{
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void layoutLikeTheRemote();
    void keys_data();
    void keys();
    void keysDoNotMoveTheFocusButTabDoes();
};

// One row for each button: object name, caption, the number in its "Tag" property and the bytes a
// press must send.
void TestKeypad::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("bytes");
    // For a digit the tag is the character code of the byte sent: for d = 7 the tag is 48 + 7 = 55
    // and the byte is '7', also 55.
    for (int d = 1; d <= 9; ++d)
        QTest::addRow("but%d", d) << QStringLiteral("but%1").arg(d) << QString::number(d) << 48 + d
                                  << QByteArray(1, char('0' + d));
    QTest::newRow("0 is a space") << "but0"
                                  << "0" << 32 << QByteArray(" ");
    // Caption and byte differ here: the button reads "+" but sends "*", whose character code is
    // the tag 42.
    QTest::newRow("+") << "Button8"
                       << "+" << 42 << QByteArray("*");
    QTest::newRow("-") << "Button12"
                       << "-" << 45 << QByteArray("-");
    QTest::newRow("Text Off") << "Button15"
                              << "Text Off" << 8 << QByteArray("\x08");
    QTest::newRow("Return") << "return"
                            << "Return" << 47 << QByteArray("/");
    QTest::newRow("Enter") << "enter"
                           << "Enter" << 13 << QByteArray("\r");
    // From here on the tag is no longer the byte sent. The tags 52 to 57 are also those of the
    // digits 4 to 9: "G" and but7 both carry 55, yet one sends five bytes and the other a single
    // '7'. A tag alone therefore does not identify a button.
    QTest::newRow("Pattern Select") << "Button20"
                                    << "Pattern Select" << 52 << QByteArray::fromHex("1b5b31347e");
    QTest::newRow("Menu") << "menu"
                          << "Menu" << 53 << Menu;
    QTest::newRow("R") << "Button22"
                       << "R" << 54 << QByteArray::fromHex("1b5b31367e");
    QTest::newRow("G") << "Button23"
                       << "G" << 55 << QByteArray::fromHex("1b5b31377e");
    QTest::newRow("B") << "Button24"
                       << "B" << 56 << QByteArray::fromHex("1b5b31387e");
    QTest::newRow("Pattern On/Off") << "Button25"
                                    << "Pattern On/Off" << 57 << QByteArray::fromHex("1b5b31397e");
}

void TestKeypad::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(QByteArray, bytes);
    Pad p;
    QCOMPARE(p.k->windowTitle(), QStringLiteral("Controllo remoto"));
    // The 9 digit rows and the 12 rows after them make 21, so each button has its row. A button
    // added to the keypad needs a new count here and a row in the table.
    QCOMPARE(p.k->findChildren<QPushButton *>().size(), 21);
    QPushButton *b = p.button(name);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->property("Tag").toInt(), tag);
    QTest::mouseClick(b, Qt::LeftButton);
    // One write per press.
    QCOMPARE(p.take(), QByteArrayList{bytes});
}

void TestKeypad::layoutLikeTheRemote()
{
    Pad p;
    // Top to bottom, and left to right within a row. The rows hold 5 + 4 + 5 + 2 + 2 + 3 = 21
    // names, the whole keypad.
    const QList<QStringList> rows{
        {"but7", "but8", "but9", "Button8", "return"},
        {"but4", "but5", "but6", "menu"},
        {"but1", "but2", "but3", "Button12", "enter"},
        {"but0", "Button15"},
        {"Button20", "Button25"},
        {"Button22", "Button23", "Button24"},
    };
    // Starting at -1 lets a first button at coordinate 0 pass the strict comparison; the same
    // holds for lastRight.
    int lastTop = -1;
    for (const QStringList &row : rows) {
        const int top = p.button(row.first())->y();
        QVERIFY(top > lastTop);
        int lastRight = -1;
        for (const QString &name : row) {
            const QRect r = p.button(name)->geometry();
            QCOMPARE(r.y(), top);
            // QRect::right() is the last column inside the button, so touching neighbours pass: a
            // button at 0 with width 40 ends at 39, and the next may start at 40. An overlap
            // fails.
            QVERIFY2(r.left() > lastRight, qPrintable(name));
            lastRight = r.right();
        }
        lastTop = top;
    }
    // The columns line up; the gaps stay free; the wide keys span two.
    const int unit = p.button("but7")->width();
    QCOMPARE(p.button("but4")->x(), p.button("but1")->x());
    QCOMPARE(p.button("but0")->x(), p.button("but8")->x());
    QCOMPARE(p.button("Button15")->x(), p.button("but9")->x());
    QCOMPARE(p.button("menu")->x(), p.button("return")->x());
    QVERIFY(p.button("Button15")->width() > 2 * unit);
    QVERIFY(p.button("Button20")->width() > 2 * unit);
    QVERIFY(p.button("Button25")->width() > 2 * unit);
    QCOMPARE(p.button("Button20")->x(), p.button("but7")->x());
    QCOMPARE(p.button("Button25")->geometry().right(), p.button("return")->geometry().right());
    QCOMPARE(p.button("Button22")->x(), p.button("but7")->x());
    QCOMPARE(p.button("Button24")->geometry().right(), p.button("return")->geometry().right());
    const int middle = p.k->width() / 2;
    // One pixel below the button's top is surely within its height, so only the horizontal
    // position decides: the button has to cover the middle of the window.
    QVERIFY(p.button("Button23")->geometry().contains(middle, p.button("Button23")->y() + 1));
}

void TestKeypad::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<bool>("open");
    // An int, and the keys below are cast to int, because a value streamed into a row must have
    // the type its column was declared with.
    const int none = Qt::NoModifier;
    QTest::newRow("digit 0") << "but5" << int(Qt::Key_0) << none << QByteArrayList{" "} << true;
    QTest::newRow("digit 7") << "but5" << int(Qt::Key_7) << none << QByteArrayList{"7"} << true;
    QTest::newRow("keypad 7 is no digit key")
        << "but5" << int(Qt::Key_7) << int(Qt::KeypadModifier) << QByteArrayList{} << true;
    // A focused push button normally clicks on Space, which would send "1" here. The row holds the
    // keypad to taking the key first.
    QTest::newRow("space is Menu, not the focused 1")
        << "but1" << int(Qt::Key_Space) << none << QByteArrayList{Menu} << true;
    QTest::newRow("up is 8") << "but5" << int(Qt::Key_Up) << none << QByteArrayList{"8"} << true;
    QTest::newRow("down is 2") << "but5" << int(Qt::Key_Down) << none << QByteArrayList{"2"}
                               << true;
    QTest::newRow("left nothing") << "but5" << int(Qt::Key_Left) << none << QByteArrayList{}
                                  << true;
    QTest::newRow("right nothing")
        << "but5" << int(Qt::Key_Right) << none << QByteArrayList{} << true;
    QTest::newRow("home is Enter")
        << "but5" << int(Qt::Key_Home) << none << QByteArrayList{"\r"} << true;
    QTest::newRow("backspace is Return")
        << "but5" << int(Qt::Key_Backspace) << none << QByteArrayList{"/"} << true;
    // The focus is on "enter" itself, the button that Return would most likely press in a dialog.
    // Nothing may be sent and the window must stay open.
    QTest::newRow("enter key presses no button")
        << "enter" << int(Qt::Key_Return) << none << QByteArrayList{} << true;
    // Escape closes the window, as its close button does.
    QTest::newRow("escape presses nothing and closes")
        << "but5" << int(Qt::Key_Escape) << none << QByteArrayList{} << false;
    QTest::newRow("shift escape presses nothing")
        << "but5" << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << QByteArrayList{} << true;
    QTest::newRow("a letter") << "but5" << int(Qt::Key_A) << none << QByteArrayList{} << true;
}

void TestKeypad::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArrayList, sent);
    QFETCH(bool, open);
    Pad p;
    QSignalSpy finished(p.k.get(), &QDialog::finished);
    QPushButton *focused = p.button(focus);
    focused->setFocus();
    // The codes of Qt::Key_0 to Qt::Key_9 are the characters' own, so Key_7 (0x37) gives the text
    // "7". Other keys, apart from Space, carry no text.
    const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key))
                         : key == Qt::Key_Space               ? QStringLiteral(" ")
                                                              : QString();
    // Both halves of the keystroke are sent, since a push button reacts to Space on the release. A
    // test with the press alone would miss a click that slipped through.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(focused, &press);
    QApplication::sendEvent(focused, &release);
    QCOMPARE(p.take(), sent);
    QCOMPARE(p.k->isVisible(), open);
    // The line goes back to the splitters on `finished`.
    QCOMPARE(finished.size(), open ? 0 : 1);
    if (!open)
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
}

void TestKeypad::keysDoNotMoveTheFocusButTabDoes()
{
    Pad p;
    // focusWidget() below reports a widget only while its window is active, so the activation has
    // to be waited for first.
    QVERIFY(QTest::qWaitForWindowActive(p.k.get()));
    QPushButton *five = p.button("but5");
    five->setFocus();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(five, key);
    QCOMPARE(QApplication::focusWidget(), five);
    // Left and Right send nothing, which leaves the writes for Up and Down, in the order of the
    // loop.
    QCOMPARE(p.take(), (QByteArrayList{"8", "2"}));
    QTest::keyClick(five, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != five);
    QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
    QCOMPARE(p.take(), QByteArrayList{});
}

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
