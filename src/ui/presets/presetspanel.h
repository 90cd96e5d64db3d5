#pragma once

#include <QWidget>

class QPushButton;
class WallCommands;

// The right half of the "Effects" page: the "Presets Run" group, whose
// sixteen buttons make every splitter recall a built-in preset or one of
// its memory banks, and BitBtn10, which opens the patch save dialog.
class PresetsPanel : public QWidget
{
    Q_OBJECT
public:
    PresetsPanel(WallCommands &commands, QWidget *parent = nullptr);

    // All sixteen buttons: every splitter recalls the button's value.
    void recallOnAll(quint8 recall);

signals:
    // BitBtn10: the main window opens the patch save dialog.
    void patchSaveRequested();

private:
    WallCommands &m_commands;
};
