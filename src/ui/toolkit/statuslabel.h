#pragma once

#include <QLabel>
#include <QTimer>

// A label that says how something stands, with a name of its own ("Line")
// so that a screen reader finds it, and its text as the accessible text.
// A change of the text is told to the accessibility tree at once when its
// words change, and at most once a second while only its numbers do (the
// bytes and seconds of a countdown), so that a screen reader is not talked
// over by every tick; what it reads is what it was last told.
class StatusLabel : public QLabel
{
    Q_OBJECT
public:
    // The quiet time after a change is told in which changes of numbers
    // alone wait.
    static constexpr int QuietMs = 1000;

    StatusLabel(const QString &accessibleName, QWidget *parent = nullptr);

    // Shows `text`, and tells it now or when the quiet time is over.
    void setStatus(const QString &text);
    // The text as the accessibility tree has it.
    QString toldText() const { return m_told; }

private:
    void tell();

    QString m_told;
    QTimer m_quiet;
};
