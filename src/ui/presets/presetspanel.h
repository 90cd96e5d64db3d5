#pragma once

#include <QWidget>

class QPushButton;
class Splitter;

// The right half of the "Effects" page: the "Presets Run" group, whose
// sixteen buttons make every splitter recall a built-in preset or one of
// its memory banks, and BitBtn10, which opens the patch save dialog.
class PresetsPanel : public QWidget
{
    Q_OBJECT
public:
    PresetsPanel(Splitter &splitter, QWidget *parent = nullptr);

    // The handler of all sixteen buttons, with the button's recall value.
    void RecallClick(quint8 recall);

signals:
    // BitBtn10: the main window opens the patch save dialog (showPatchSave).
    void patchSaveRequested();

private:
    Splitter &m_splitter;
};
