/*
 * Checks the keypad's key table and the mapping from keyboard keys to keypad keys, both as
 * data-driven tests. For a given key the table has to yield a button name, a caption, a tag and a
 * byte sequence, and the name has to lead back to the same key. The mapping takes a Qt key code
 * and a numeric keypad flag, and yields a keypad key or nothing. Qt Test fills the rows from a
 * _data function, then runs the function of the same name once per row.
 */
#include "core/display/keypadcodes.h"

#include <QTest>

#include <algorithm>

using KeypadCodes::Key;

// Test columns pass through Qt's metatype system, so the type of the "presses" column is declared
// to it at global scope, ahead of its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<Key>)

// The keypad's keys byte for byte, and which key of the keyboard presses
// which of them.
class TestKeypadCodes : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void keyboard_data();
    void keyboard();
};

void TestKeypadCodes::keys_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // For a one-byte key the tag is that byte: 0x31 is 49. For a five-byte key it is the fourth
    // byte: 1B 5B 31 34 7E has 0x34 there, so the tag is 52. Tags therefore repeat, 52 being both
    // 4 and Pattern Select, and a tag alone does not identify a key.
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1") << Key::One << "but1"
                       << "1" << 49 << QByteArray("\x31");
    QTest::newRow("2") << Key::Two << "but2"
                       << "2" << 50 << QByteArray("\x32");
    QTest::newRow("3") << Key::Three << "but3"
                       << "3" << 51 << QByteArray("\x33");
    QTest::newRow("4") << Key::Four << "but4"
                       << "4" << 52 << QByteArray("\x34");
    QTest::newRow("5") << Key::Five << "but5"
                       << "5" << 53 << QByteArray("\x35");
    QTest::newRow("6") << Key::Six << "but6"
                       << "6" << 54 << QByteArray("\x36");
    QTest::newRow("7") << Key::Seven << "but7"
                       << "7" << 55 << QByteArray("\x37");
    QTest::newRow("8") << Key::Eight << "but8"
                       << "8" << 56 << QByteArray("\x38");
    QTest::newRow("9") << Key::Nine << "but9"
                       << "9" << 57 << QByteArray("\x39");
    // The other digits are their own ASCII codes; this one is 0x20 where ASCII has 0x30.
    QTest::newRow("0 is a space") << Key::Zero << "but0"
                                  << "0" << 32 << QByteArray("\x20");
    // A caption does not give the byte away: + is 0x2A, an asterisk in ASCII, and Return further
    // down is 0x2F, a slash, while Enter is the carriage return 0x0D.
    QTest::newRow("+") << Key::Plus << "Button8"
                       << "+" << 42 << QByteArray("\x2A");
    QTest::newRow("-") << Key::Minus << "Button12"
                       << "-" << 45 << QByteArray("\x2D");
    QTest::newRow("Text Off") << Key::TextOff << "Button15"
                              << "Text Off" << 8 << QByteArray("\x08");
    QTest::newRow("Return") << Key::Return << "return"
                            << "Return" << 47 << QByteArray("\x2F");
    QTest::newRow("Enter") << Key::Enter << "enter"
                           << "Enter" << 13 << QByteArray("\x0D");
    // From here on a key is five bytes, ESC and [ first and ~ last. The fourth byte, 0x34 to 0x39,
    // is what tells these six keys apart.
    QTest::newRow("Pattern Select") << Key::PatternSelect << "Button20"
                                    << "Pattern Select" << 52 << QByteArray("\x1B\x5B\x31\x34\x7E");
    QTest::newRow("Menu") << Key::Menu << "menu"
                          << "Menu" << 53 << QByteArray("\x1B\x5B\x31\x35\x7E");
    QTest::newRow("R") << Key::Red << "Button22"
                       << "R" << 54 << QByteArray("\x1B\x5B\x31\x36\x7E");
    QTest::newRow("G") << Key::Green << "Button23"
                       << "G" << 55 << QByteArray("\x1B\x5B\x31\x37\x7E");
    QTest::newRow("B") << Key::Blue << "Button24"
                       << "B" << 56 << QByteArray("\x1B\x5B\x31\x38\x7E");
    QTest::newRow("Pattern On/Off") << Key::PatternOnOff << "Button25"
                                    << "Pattern On/Off" << 57 << QByteArray("\x1B\x5B\x31\x39\x7E");
}

void TestKeypadCodes::keys()
{
    QFETCH(Key, key);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(QByteArray, bytes);
    const KeypadCodes::Button &button = KeypadCodes::ButtonOf(key);
    QCOMPARE(button.key, key);
    QCOMPARE(QString::fromLatin1(button.name), name);
    QCOMPARE(QString::fromLatin1(button.caption), caption);
    QCOMPARE(int(button.code), tag);
    QCOMPARE(KeypadCodes::Bytes(key), bytes);
    // The lookup by name must undo the table: "but0" gives back Key::Zero. Two keys sharing a name
    // would fail here for one of them.
    QCOMPARE(KeypadCodes::Named(name), std::optional<Key>(key));
    // Every key once in the table, so each of the window's buttons is one key.
    QCOMPARE(std::count_if(KeypadCodes::Buttons().begin(), KeypadCodes::Buttons().end(),
                           [&](const KeypadCodes::Button &b) { return b.key == key; }),
             1);
}

void TestKeypadCodes::keyboard_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("numericKeypad");
    QTest::addColumn<std::optional<Key>>("presses");
    const std::optional<Key> none;
    // A row's values must have exactly the column types, hence the cast of the Qt enum to int and
    // the key wrapped in an optional.
    QTest::newRow("space is Menu") << int(Qt::Key_Space) << false << std::optional(Key::Menu);
    QTest::newRow("home is Enter") << int(Qt::Key_Home) << false << std::optional(Key::Enter);
    QTest::newRow("backspace is Return")
        << int(Qt::Key_Backspace) << false << std::optional(Key::Return);
    QTest::newRow("up is 8") << int(Qt::Key_Up) << false << std::optional(Key::Eight);
    QTest::newRow("down is 2") << int(Qt::Key_Down) << false << std::optional(Key::Two);
    QTest::newRow("left nothing") << int(Qt::Key_Left) << false << none;
    QTest::newRow("right nothing") << int(Qt::Key_Right) << false << none;
    QTest::newRow("digit 0") << int(Qt::Key_0) << false << std::optional(Key::Zero);
    QTest::newRow("digit 1") << int(Qt::Key_1) << false << std::optional(Key::One);
    QTest::newRow("digit 5") << int(Qt::Key_5) << false << std::optional(Key::Five);
    QTest::newRow("digit 9") << int(Qt::Key_9) << false << std::optional(Key::Nine);
    // The same key codes as in the digit rows above, so the flag alone makes the difference: a
    // digit from the numeric keypad presses nothing.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << true << none;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << none;
    // The keyboard's own Return and Enter press nothing, although the keypad has keys of those
    // names; Backspace and Home press those.
    QTest::newRow("return key") << int(Qt::Key_Return) << false << none;
    QTest::newRow("enter key") << int(Qt::Key_Enter) << false << none;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false << none;
    QTest::newRow("a letter") << int(Qt::Key_A) << false << none;
    // Qt::Key_0 to Qt::Key_9 are 0x30 to 0x39, so 0x2F and 0x3A are the nearest codes outside. A
    // range check off by one at either end fails in this row or the next.
    QTest::newRow("slash, just before 0") << int(Qt::Key_Slash) << false << none;
    QTest::newRow("colon, just after 9") << int(Qt::Key_Colon) << false << none;
}

void TestKeypadCodes::keyboard()
{
    QFETCH(int, qtKey);
    QFETCH(bool, numericKeypad);
    QFETCH(std::optional<Key>, presses);
    QCOMPARE(KeypadCodes::ForKeyboard(qtKey, numericKeypad), presses);
}

QTEST_APPLESS_MAIN(TestKeypadCodes)
#include "tst_keypadcodes.moc"
