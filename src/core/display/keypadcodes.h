#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The keys of the monitors' remote-control keypad and what each writes on
// the line, in one write per press:
//
//   code                          the digits, "+", "-", "Text Off", "Return", "Enter"
//   0x1B "[" "1" code "~"         "Menu", the pattern keys and "R", "G", "B"
//
// where the code is one byte. The monitors take a space for the digit 0.
namespace KeypadCodes {

enum class Key {
    One,
    Two,
    Three,
    Four,
    Five,
    Six,
    Seven,
    Eight,
    Nine,
    Zero,
    Plus,
    Minus,
    TextOff,
    Return,
    Enter,
    PatternSelect,
    Menu,
    Red,
    Green,
    Blue,
    PatternOnOff,
};

enum class Sends { Code, EscapeSequence };

// One button of the keypad window: its objectName, its caption, and the
// code it carries (the window shows it as the button's "Tag").
struct Button
{
    Key key;
    const char *name;
    const char *caption;
    quint8 code;
    Sends sends;
};

// Every key, in the order of Key.
std::span<const Button> Buttons();
const Button &ButtonOf(Key key);
// The key of the button named `name` ("but7", "menu" ...).
std::optional<Key> Named(QStringView name);

// The bytes one press of `key` writes.
QByteArray Bytes(Key key);

// The keypad key a key of the keyboard (a Qt::Key) presses: Space is
// "Menu", Home "Enter", Backspace "Return", Up "8", Down "2", and the digit
// keys of the main keyboard their digits. The digits of the numeric keypad
// are other keys and press nothing.
std::optional<Key> ForKeyboard(int qtKey, bool numericKeypad);

} // namespace KeypadCodes
