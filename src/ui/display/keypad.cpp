#include "ui/display/keypad.h"

#include "core/line/link.h"
#include "ui/toolkit/classicfont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

struct Key
{
    const char *name;
    const char *caption;
    int tag;
    bool sequence; // ESC "[" "1" tag "~" instead of the tag alone
    int row;
    int column;
    int span;
};

// Laid out like the remote control: five columns, the last one wider.
constexpr Key Keys[] = {
    {"but7", "7", 55, false, 0, 0, 1},
    {"but8", "8", 56, false, 0, 1, 1},
    {"but9", "9", 57, false, 0, 2, 1},
    {"Button8", "+", 42, false, 0, 3, 1},
    {"return", "Return", 47, false, 0, 4, 1},
    {"but4", "4", 52, false, 1, 0, 1},
    {"but5", "5", 53, false, 1, 1, 1},
    {"but6", "6", 54, false, 1, 2, 1},
    {"menu", "Menu", 53, true, 1, 4, 1},
    {"but1", "1", 49, false, 2, 0, 1},
    {"but2", "2", 50, false, 2, 1, 1},
    {"but3", "3", 51, false, 2, 2, 1},
    {"Button12", "-", 45, false, 2, 3, 1},
    {"enter", "Enter", 13, false, 2, 4, 1},
    // The monitors take a space for the digit 0.
    {"but0", "0", 32, false, 3, 1, 1},
    {"Button15", "Text Off", 8, false, 3, 2, 2},
    {"Button20", "Pattern Select", 52, true, 4, 0, 2},
    {"Button25", "Pattern On/Off", 57, true, 4, 3, 2},
    {"Button22", "R", 54, true, 5, 0, 1},
    {"Button23", "G", 55, true, 5, 2, 1},
    {"Button24", "B", 56, true, 5, 4, 1},
};

constexpr int Margin = 8;
constexpr int Width = 48;
constexpr int LastWidth = 76;
constexpr int Height = 30;
constexpr int Gap = 4;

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
        if (key.sequence)
            connect(b, &QPushButton::clicked, this, [this, b] { menuClick(b); });
        else
            connect(b, &QPushButton::clicked, this, [this, b] { but7Click(b); });
    }
    installEventFilter(this);
}

QPushButton *Keypad::button(const char *name) const
{
    return findChild<QPushButton *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void Keypad::write(qsizetype count)
{
    m_link.SendText(QByteArray(m_buffer.data(), count));
}

void Keypad::but7Click(QPushButton *sender)
{
    m_buffer[0] = char(sender->property("Tag").toInt() & 0xFF);
    write(1);
}

void Keypad::menuClick(QPushButton *sender)
{
    m_buffer = {'\x1B', '[', '1', char(sender->property("Tag").toInt() & 0xFF), '~'};
    write(5);
}

void Keypad::FormKeyDown(QKeyEvent *event)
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

bool Keypad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // Tab and Shift+Tab move the focus between the buttons.
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab)
        return false;
    if (event->type() == QEvent::KeyPress)
        FormKeyDown(keyEvent);
    return true;
}
