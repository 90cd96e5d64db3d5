/*
 * Builds a fixed-size remote-control window from a table of key places and turns both clicks and
 * keyboard input into key commands. The constructor makes one button per table entry and puts the
 * same event filter on each button and on the window, so key events meet the filter wherever the
 * focus is. A mapped keyboard key clicks its button instead of sending anything itself, which
 * leaves the button's clicked handler as the one path to DisplayCommands::sendKey.
 */
#include "ui/display/keypad.h"

#include "ui/toolkit/classicfont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

using KeypadCodes::Key;

// Where a key sits on the window.
struct Place
{
    Key key;
    int row;
    int column;
    int span;
};

// Laid out like the remote control: five columns, the last one wider.
constexpr Place Places[] = {
    // 7 8 9 + Return
    {Key::Seven, 0, 0, 1},
    {Key::Eight, 0, 1, 1},
    {Key::Nine, 0, 2, 1},
    {Key::Plus, 0, 3, 1},
    {Key::Return, 0, 4, 1},
    // 4 5 6 . Menu
    {Key::Four, 1, 0, 1},
    {Key::Five, 1, 1, 1},
    {Key::Six, 1, 2, 1},
    {Key::Menu, 1, 4, 1},
    // 1 2 3 - Enter
    {Key::One, 2, 0, 1},
    {Key::Two, 2, 1, 1},
    {Key::Three, 2, 2, 1},
    {Key::Minus, 2, 3, 1},
    {Key::Enter, 2, 4, 1},
    // . 0 Text Off
    {Key::Zero, 3, 1, 1},
    {Key::TextOff, 3, 2, 2},
    // Pattern Select, Pattern On/Off
    {Key::PatternSelect, 4, 0, 2},
    {Key::PatternOnOff, 4, 3, 2},
    // R G B
    {Key::Red, 5, 0, 1},
    {Key::Green, 5, 2, 1},
    {Key::Blue, 5, 4, 1},
};

constexpr int Margin = 8;
constexpr int Width = 48;
constexpr int LastWidth = 76;
constexpr int Height = 30;
constexpr int Gap = 4;

// The last column is wider, so a key that reaches it gains 28 pixels. Pattern On/Off, at column 3
// with span 2, starts at x = 8 + 3 * 52 = 164 and is 2 * 48 + 4 + 28 = 128 wide, ending at 292
// like the single keys of column 4.
QRect Geometry(const Place &key)
{
    const int x = Margin + key.column * (Width + Gap);
    int w = key.span * Width + (key.span - 1) * Gap;
    if (key.column + key.span == 5)
        w += LastWidth - Width;
    return {x, Margin + key.row * (Height + 6), w, Height};
}

} // namespace

Keypad::Keypad(DisplayCommands &commands, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_commands(commands)
{
    setObjectName(QStringLiteral("Tmonctrls"));
    setWindowTitle(QStringLiteral("Controllo remoto"));
    setFont(ClassicFont(8, 0, true));
    // Must agree with Geometry: 16 + 4 * 52 + 76 = 300 wide and 16 + 6 * 36 - 6 = 226 high, the 6
    // being the row gap that the last row does not need. A seventh row needs the factor 6 raised.
    setFixedSize(2 * Margin + 4 * (Width + Gap) + LastWidth, 2 * Margin + 6 * (Height + 6) - 6);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    for (const Place &place : Places) {
        const KeypadCodes::Button &key = KeypadCodes::ButtonOf(place.key);
        auto *b = new QPushButton(QString::fromLatin1(key.caption), this);
        // pressMappedButton finds the button by this name, so it must stay the name ButtonOf gives
        // and be unique among the window's direct children.
        b->setObjectName(QString::fromLatin1(key.name));
        b->setAccessibleName(b->text());
        b->setProperty("Tag", int(key.code));
        b->setAutoDefault(false);
        b->setGeometry(Geometry(place));
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k = place.key] { m_commands.sendKey(k); });
    }
    installEventFilter(this);
}

// An unmapped key does nothing but is still accepted, because Qt passes an ignored key event on to
// the parent widget.
void Keypad::pressMappedButton(QKeyEvent *event)
{
    if (const std::optional<KeypadCodes::Key> key
        = KeypadCodes::ForKeyboard(event->key(), event->modifiers().testFlag(Qt::KeypadModifier))) {
        const QString name = QString::fromLatin1(KeypadCodes::ButtonOf(*key).name);
        if (auto *b = findChild<QPushButton *>(name, Qt::FindDirectChildrenOnly))
            b->click();
    }
    event->accept();
}

bool Keypad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Tab and Shift+Tab move the focus between the buttons.
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
        return false;
    // Escape closes the window as its close button does.
    if (keyEvent->key() == Qt::Key_Escape && keyEvent->modifiers() == Qt::NoModifier) {
        if (event->type() == QEvent::KeyPress)
            reject();
        // The release is swallowed as well, and so is the press after reject().
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        pressMappedButton(keyEvent);
    // Releases stop here too: a push button clicks on the release of Space, so letting them
    // through would give the focused button half a key stroke.
    return true;
}
