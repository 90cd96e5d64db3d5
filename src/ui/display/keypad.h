#pragma once

#include <QDialog>

#include <array>

class Link;
class QKeyEvent;
class QPushButton;

// "Controllo remoto": a remote-control keypad for the monitors. Each button
// writes its key code on the line as it stands; the window never touches
// the port's settings.
class Keypad : public QDialog
{
    Q_OBJECT
public:
    explicit Keypad(Link &link, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Digits, "+", "-", "Text Off", "Return", "Enter": one byte, the tag.
    void sendTag(const QPushButton *key);
    // The pattern and colour keys and "Menu": ESC "[" "1" tag "~".
    void sendEscapeSequence(const QPushButton *key);
    // Every key but Tab ends here: mapped keys press their button, and no
    // key reaches the focused button, so Space, Enter and Escape press
    // nothing and the arrows do not move the focus.
    void pressMappedButton(QKeyEvent *event);

    QPushButton *button(const char *name) const;
    void write(qsizetype count);

    Link &m_link;
    std::array<char, 5> m_buffer{};
};
