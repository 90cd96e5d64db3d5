#pragma once

#include "core/common/messageboxes.h"

#include <chrono>
#include <optional>

// The real boxes: modal QMessageBox over the active window.
class QtMessageBoxes : public MessageBoxes
{
public:
    Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) override;

    // For a show nobody watches: every box is also told on stderr and in the
    // system journal, one line with its time, and closes by itself after
    // `closeAfter` with its safe answer, as if Escape had been pressed.
    void setUnattended(std::chrono::milliseconds closeAfter);
    bool isUnattended() const { return m_closeAfter.has_value(); }

private:
    std::optional<std::chrono::milliseconds> m_closeAfter;
};

// One line on stderr and in the system journal, as an unattended box leaves
// it; the journal's priority follows the kind.
void WriteToStderrAndJournal(MessageBoxes::Kind kind, const QString &line);
