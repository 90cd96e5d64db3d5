#pragma once

#include "core/common/messageboxes.h"

// The real boxes: modal QMessageBox over the active window.
class QtMessageBoxes : public MessageBoxes
{
public:
    Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) override;
};
