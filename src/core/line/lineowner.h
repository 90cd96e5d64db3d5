#pragma once

#include <QByteArrayList>
#include <QObject>

#include <optional>

class Link;

// Who the one serial line is for, and at which rate: the splitters at
// 9600 baud 8-N-1, or the cube controller at its own rate, 4800 unless the
// operator chose another. Every open of the line, the owner's own and
// anyone else's (the SetUp page opens for the splitters), is announced.
//
// The cube window takes the line when a new showing of it becomes active.
// Coming back to it later in the same showing, from another program or
// from a box about the owner's own open, takes nothing: the line keeps the
// rate the operator chose. The display button lends the line to a display
// window and gives the port that was open before back to the splitters.
class LineOwner : public QObject
{
    Q_OBJECT
public:
    enum class Holder { Splitters, Cubes };
    Q_ENUM(Holder)

    // Each showing of the cube window starts here.
    static constexpr qint32 CubeStartRate = 4800;

    explicit LineOwner(Link &link, QObject *parent = nullptr);

    // Whom the line was last opened for; the splitters until the cubes take it.
    Holder holder() const { return m_holder; }
    // The rate of the last open that succeeded, 0 before one. The line may
    // have closed since (Link::isOpen() says).
    qint32 rate() const { return m_rate; }
    // The rate the cube window asks for: 4800 from each new showing on, then
    // the operator's choice.
    qint32 cubeRate() const { return m_cubeRate; }

    // A new showing of the cube window: its first activation takes the line
    // at 4800.
    void cubeWindowShown();
    // The cube window became active. Takes the line for the cubes, on the
    // port Link::CurrentPort names, if this is the first activation of the
    // showing; returns whether it did.
    bool cubeWindowActivated();
    // The operator chose a port or a rate in the cube window.
    void takeForCubes(int port, qint32 rate);
    // True while an open of the line for the cubes waits behind what is
    // queued or is being made: a box raised now is about that open (a port
    // that does not open).
    bool takingForCubes() const;

    // The display button is about to open a display window: the port
    // Link::CurrentPort names now is the one the splitters get back.
    void lendLine();
    // The display window closed: the port remembered by lendLine() (without
    // one, Link::CurrentPort) goes back to the splitters at 9600, 8-N-1.
    void giveBackToSplitters();

    // Cube commands from outside the cube window. While the cubes hold the
    // line they go out as they are; otherwise the line is lent to them as
    // the display button and a new showing of the cube window lend it (at
    // the cubes' start rate on the open port), and given back to the
    // splitters after the commands, as closing the window gives it back.
    void sendToCubes(const QByteArrayList &commands);

signals:
    // After an open that succeeded, holder first, each only when it differs.
    void holderChanged(LineOwner::Holder holder);
    void rateChanged(qint32 baud);

private:
    void opened();

    Link &m_link;
    Holder m_holder = Holder::Splitters;
    qint32 m_rate = 0;
    qint32 m_cubeRate = CubeStartRate;
    bool m_newShowing = true;
    std::optional<int> m_lentPort;
};
