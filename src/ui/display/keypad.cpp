/*
 * Builds a fixed-size dialog of buttons from one table and turns each click into one or five bytes
 * on the link. A mapped keyboard key becomes a click on its button, found by object name, so mouse
 * and keyboard share one path to the line. Key events are filtered for the dialog and for each
 * button, because the button with the focus would otherwise handle them first. The link is held by
 * reference and must outlive the dialog's use of it.
 */
#include "ui/display/keypad.h"

#include "core/line/link.h"
#include "ui/toolkit/classicfont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// What a button writes: its tag alone, or ESC "[" "1" tag "~".
enum class Sends { Tag, EscapeSequence };

struct Key
{
    // Becomes the object name by which pressMappedButton() finds the button; a mapped name changed
    // only here leaves its keyboard key without effect.
    const char *name;
    const char *caption;
    // The byte in decimal: 55 is the character 7, and the 53 of "Menu" makes its sequence ESC [ 1
    // 5 ~.
    int tag;
    Sends sends;
    int row;
    int column;
    int span;
};

// Laid out like the remote control: five columns, the last one wider.
constexpr Key Keys[] = {
    {"but7", "7", 55, Sends::Tag, 0, 0, 1},
    {"but8", "8", 56, Sends::Tag, 0, 1, 1},
    {"but9", "9", 57, Sends::Tag, 0, 2, 1},
    {"Button8", "+", 42, Sends::Tag, 0, 3, 1},
    {"return", "Return", 47, Sends::Tag, 0, 4, 1},
    {"but4", "4", 52, Sends::Tag, 1, 0, 1},
    {"but5", "5", 53, Sends::Tag, 1, 1, 1},
    {"but6", "6", 54, Sends::Tag, 1, 2, 1},
    {"menu", "Menu", 53, Sends::EscapeSequence, 1, 4, 1},
    {"but1", "1", 49, Sends::Tag, 2, 0, 1},
    {"but2", "2", 50, Sends::Tag, 2, 1, 1},
    {"but3", "3", 51, Sends::Tag, 2, 2, 1},
    {"Button12", "-", 45, Sends::Tag, 2, 3, 1},
    {"enter", "Enter", 13, Sends::Tag, 2, 4, 1},
    // The monitors take a space for the digit 0.
    {"but0", "0", 32, Sends::Tag, 3, 1, 1},
    {"Button15", "Text Off", 8, Sends::Tag, 3, 2, 2},
    {"Button20", "Pattern Select", 52, Sends::EscapeSequence, 4, 0, 2},
    {"Button25", "Pattern On/Off", 57, Sends::EscapeSequence, 4, 3, 2},
    {"Button22", "R", 54, Sends::EscapeSequence, 5, 0, 1},
    {"Button23", "G", 55, Sends::EscapeSequence, 5, 2, 1},
    {"Button24", "B", 56, Sends::EscapeSequence, 5, 4, 1},
};

constexpr int Margin = 8;
constexpr int Width = 48;
constexpr int LastWidth = 76;
constexpr int Height = 30;
constexpr int Gap = 4;

// A button that ends in the fifth column takes that column's extra 28 pixels. "Pattern On/Off",
// column 3 and span 2, starts at 8 + 3 * 52 = 164 and is 2 * 48 + 4 + 28 = 128 wide, so it ends at
// 292, level with "Return" above it.
QRect Place(const Key &key)
{
    const int x = Margin + key.column * (Width + Gap);
    int w = key.span * Width + (key.span - 1) * Gap;
    if (key.column + key.span == 5)
        w += LastWidth - Width;
    return {x, Margin + key.row * (Height + 6), w, Height};
}

} // namespace

Keypad::Keypad(Link &link, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_link(link)
{
    setObjectName(QStringLiteral("Tmonctrls"));
    setWindowTitle(QStringLiteral("Controllo remoto"));
    setFont(ClassicFont(8, 0, true));
    // Six rows of 36 pixels, less the gap after the last, and two margins give 300 by 226. A
    // seventh row in the table needs the 6 rows here raised too. The size must be set before the
    // centring below, which uses rect().
    setFixedSize(2 * Margin + 4 * (Width + Gap) + LastWidth, 2 * Margin + 6 * (Height + 6) - 6);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    for (const Key &key : Keys) {
        auto *b = new QPushButton(QString::fromLatin1(key.caption), this);
        b->setObjectName(QString::fromLatin1(key.name));
        b->setAccessibleName(b->text());
        b->setProperty("Tag", key.tag);
        b->setAutoDefault(false);
        b->setGeometry(Place(key));
        b->installEventFilter(this);
        if (key.sends == Sends::EscapeSequence)
            connect(b, &QPushButton::clicked, this, [this, b] { sendEscapeSequence(b); });
        else
            connect(b, &QPushButton::clicked, this, [this, b] { sendTag(b); });
    }
    installEventFilter(this);
}

QPushButton *Keypad::button(const char *name) const
{
    return findChild<QPushButton *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// The QByteArray copies the first count bytes, so the next click may refill the buffer at once.
// count must not exceed the buffer's five bytes.
void Keypad::write(qsizetype count)
{
    m_link.SendText(QByteArray(m_buffer.data(), count), Link::Content::KeypadCode);
}

void Keypad::sendTag(const QPushButton *key)
{
    // The bytes behind the first may still hold an earlier sequence; the count of 1 keeps them off
    // the line.
    m_buffer[0] = char(key->property("Tag").toInt() & 0xFF);
    write(1);
}

void Keypad::sendEscapeSequence(const QPushButton *key)
{
    m_buffer = {'\x1B', '[', '1', char(key->property("Tag").toInt() & 0xFF), '~'};
    write(5);
}

void Keypad::pressMappedButton(QKeyEvent *event)
{
    const char *name = nullptr;
    const int key = event->key();
    if (key == Qt::Key_Space)
        name = "menu";
    else if (key == Qt::Key_Home)
        name = "enter";
    else if (key == Qt::Key_Backspace)
        name = "return";
    else if (key == Qt::Key_Up)
        name = "but8";
    else if (key == Qt::Key_Down)
        name = "but2";
    else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::KeypadModifier)) {
        // Indexed by the distance from Key_0, so Key_7 gives "but7". Digits typed on the numeric
        // pad do not get here: they find no name and are swallowed.
        static constexpr const char *digits[]
            = {"but0", "but1", "but2", "but3", "but4", "but5", "but6", "but7", "but8", "but9"};
        name = digits[key - Qt::Key_0];
    }
    if (name) {
        if (QPushButton *b = button(name))
            b->click();
    }
    event->accept();
}

// Returning true ends the event here, before the button or the dialog can act on it; returning
// false lets it go on.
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
        // The release is swallowed as well, but only the press closes the window.
        if (event->type() == QEvent::KeyPress)
            reject();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        pressMappedButton(keyEvent);
    return true;
}
