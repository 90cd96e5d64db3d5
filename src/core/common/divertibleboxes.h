#pragma once

#include "core/common/messageboxes.h"

#include <QList>

// The boxes every object of the program asks through. Normally each goes to
// the operator. While a call from outside the window runs (the remote
// control), nobody may be at the screen: each box is kept for the caller
// to answer with, given the answer that changes nothing, and not shown.
class DivertibleBoxes : public MessageBoxes
{
public:
    struct Kept
    {
        Kind kind;
        QString text;
        QString detail;
    };

    explicit DivertibleBoxes(MessageBoxes &shown) : m_shown(shown) {}

    Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) override
    {
        if (m_kept) {
            m_kept->append({kind, text, detail});
            return safeAnswer(buttons);
        }
        return m_shown.ask(kind, text, buttons, detail);
    }

    // For as long as it lives, the boxes asked are kept in `kept` instead.
    class Diversion
    {
    public:
        Diversion(DivertibleBoxes &boxes, QList<Kept> &kept)
            : m_boxes(boxes), m_before(boxes.m_kept)
        {
            m_boxes.m_kept = &kept;
        }
        ~Diversion() { m_boxes.m_kept = m_before; }
        Diversion(const Diversion &) = delete;
        Diversion &operator=(const Diversion &) = delete;

    private:
        DivertibleBoxes &m_boxes;
        QList<Kept> *m_before;
    };

private:
    MessageBoxes &m_shown;
    QList<Kept> *m_kept = nullptr;
};
