#pragma once

#include <QObject>
#include <QTimer>

class Link;
class Splitter;
class WallModel;

// While changes alone are sent, a splitter that was switched off and on,
// or missed a frame, would keep its wrong picture until the operator
// pressed "Refresh". So once the line has been idle for a while, the whole
// workspace goes again as the link's background work, which anything else
// the line is given cuts short; then it waits for the next quiet spell.
class WallHealer : public QObject
{
    Q_OBJECT
public:
    WallHealer(Link &link, Splitter &splitter, const WallModel &model, QObject *parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // How long the line must be idle first; 0 turns healing off.
    void setQuietMs(int ms);
    int quietMs() const { return m_quietMs; }

private:
    void lineChanged();
    void heal();

    Link &m_link;
    Splitter &m_splitter;
    const WallModel &m_model;
    QTimer m_quiet;
    bool m_enabled = false;
    int m_quietMs = 0;
    // The writes made when the quiet began: any since means it was no quiet.
    quint64 m_writesAtQuiet = 0;
};
