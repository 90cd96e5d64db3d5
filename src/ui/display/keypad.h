#pragma once

#include "core/commands/displaycommands.h"

#include <QDialog>

class QKeyEvent;

// "Controllo remoto": a remote-control keypad for the monitors. Each button
// writes its key code on the line as it stands; the window never touches
// the port's settings.
class Keypad : public QDialog
{
    Q_OBJECT
public:
    explicit Keypad(DisplayCommands &commands, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every key but Tab ends here: mapped keys press their button, and no
    // key reaches the focused button, so Space, Enter and Escape press
    // nothing and the arrows do not move the focus.
    void pressMappedButton(QKeyEvent *event);

    DisplayCommands &m_commands;
};
