#pragma once

#include "ui/toolkit/statuslabel.h"

#include <QTimer>

class Link;

// What the line is doing, in the corner of the notebook so that every page
// shows it: while more than half a second of line time waits, the bytes
// and the seconds left; a reopening waiting behind them; a lost port that
// is being tried again. While the line keeps up, a network line's
// connection or "Simulated wall", and otherwise nothing (hidden). A screen
// reader finds it as "Line" and reads the text.
class LineStatus : public StatusLabel
{
    Q_OBJECT
public:
    // Line time below which nothing is shown.
    static constexpr qint64 ShownFromNs = 500'000'000;

    explicit LineStatus(Link &link, QWidget *parent = nullptr);

    // The text for the line as it is now; empty when nothing is worth saying.
    static QString describe(const Link &link);

private:
    void update();

    Link &m_link;
    QTimer m_poll;
};
