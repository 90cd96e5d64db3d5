/*
 * Holds the keypad as one constant table, from which button lookups and the bytes of a press are
 * taken. A button name or a keyboard key is first turned into a Key, and Bytes() then turns that
 * Key into what goes out. The table's order matters, as a Key's value is its position there.
 */
#include "core/display/keypadcodes.h"

#include <Qt>

#include <array>

namespace KeypadCodes {

namespace {

constexpr std::array<Button, 21> Table{{
    {Key::One, "but1", "1", 49, Sends::Code},
    {Key::Two, "but2", "2", 50, Sends::Code},
    {Key::Three, "but3", "3", 51, Sends::Code},
    {Key::Four, "but4", "4", 52, Sends::Code},
    {Key::Five, "but5", "5", 53, Sends::Code},
    {Key::Six, "but6", "6", 54, Sends::Code},
    {Key::Seven, "but7", "7", 55, Sends::Code},
    {Key::Eight, "but8", "8", 56, Sends::Code},
    {Key::Nine, "but9", "9", 57, Sends::Code},
    {Key::Zero, "but0", "0", 32, Sends::Code},
    {Key::Plus, "Button8", "+", 42, Sends::Code},
    {Key::Minus, "Button12", "-", 45, Sends::Code},
    {Key::TextOff, "Button15", "Text Off", 8, Sends::Code},
    {Key::Return, "return", "Return", 47, Sends::Code},
    {Key::Enter, "enter", "Enter", 13, Sends::Code},
    {Key::PatternSelect, "Button20", "Pattern Select", 52, Sends::EscapeSequence},
    {Key::Menu, "menu", "Menu", 53, Sends::EscapeSequence},
    {Key::Red, "Button22", "R", 54, Sends::EscapeSequence},
    {Key::Green, "Button23", "G", 55, Sends::EscapeSequence},
    {Key::Blue, "Button24", "B", 56, Sends::EscapeSequence},
    {Key::PatternOnOff, "Button25", "Pattern On/Off", 57, Sends::EscapeSequence},
}};

// Runs at compile time for the assertion below, so a row out of place stops the build instead of
// making a key send another key's bytes.
constexpr bool InKeyOrder()
{
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (std::size_t(Table[i].key) != i)
            return false;
    }
    return true;
}
static_assert(InKeyOrder(), "ButtonOf() looks a key up by its position");

// Indexed by digit, which Key's own order does not allow: there Zero comes after Nine.
constexpr Key Digits[] = {Key::Zero, Key::One, Key::Two,   Key::Three, Key::Four,
                          Key::Five, Key::Six, Key::Seven, Key::Eight, Key::Nine};

} // namespace

std::span<const Button> Buttons()
{
    return Table;
}

const Button &ButtonOf(Key key)
{
    return Table[std::size_t(key)];
}

std::optional<Key> Named(QStringView name)
{
    for (const Button &button : Table) {
        if (name == QLatin1StringView(button.name))
            return button.key;
    }
    return std::nullopt;
}

QByteArray Bytes(Key key)
{
    const Button &button = ButtonOf(key);
    const char code = char(button.code);
    if (button.sends == Sends::Code)
        return QByteArray(1, code);
    // Menu has code 53, the character '5', so it goes out as 1B 5B 31 35 7E; the digit 5 has the
    // same code but sends the single byte 35.
    return QByteArray("\x1B[1") + code + '~';
}

std::optional<Key> ForKeyboard(int qtKey, bool numericKeypad)
{
    switch (qtKey) {
    case Qt::Key_Space:
        return Key::Menu;
    case Qt::Key_Home:
        return Key::Enter;
    case Qt::Key_Backspace:
        return Key::Return;
    case Qt::Key_Up:
        return Key::Eight;
    case Qt::Key_Down:
        return Key::Two;
    default:
        break;
    }
    // Qt numbers Key_0 to Key_9 consecutively, so Key_7 gives index 7. Only the digits look at
    // numericKeypad; the keys in the switch count from either part of the keyboard.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9 && !numericKeypad)
        return Digits[qtKey - Qt::Key_0];
    return std::nullopt;
}

} // namespace KeypadCodes
