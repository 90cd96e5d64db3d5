#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <termios.h>

// A pseudo-terminal pair: the program opens the slave by its path (given
// as PANOMURA_COMn), the test reads and writes the master.
class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_path; }
    int masterFd() const { return m_master; }

    // Reads what is there now, waiting up to `ms` for the first byte.
    QByteArray readAvailable(int ms = 0);
    // Reads until `count` bytes came or `ms` passed; what came.
    QByteArray receive(qsizetype count, int ms);
    void writeMaster(const QByteArray &bytes);
    // The other end goes away: the master is closed.
    void closeMaster();

    // The line settings the program chose, read on the slave.
    termios slaveAttributes() const;
    // Changes the slave's settings, for instance to leave a state the
    // program must undo.
    bool changeSlaveAttributes(const std::function<void(termios &)> &change);
    // Bytes waiting in the slave's input queue (sent to the program, unread).
    int slaveInputQueued() const;
    // Writes blocks of `filler` over and over into the slave's output, as another
    // writer of the line would, until the terminal takes no more while
    // nobody reads the master; returns what it took.
    QByteArray fillSlaveOutput(char filler, int blockSize);
    // Writes `bytes` into the slave's output, waiting while it is full.
    void writeSlave(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Runs the event loop until `done` holds or `ms` pass.
bool WaitFor(const std::function<bool()> &done, int ms);
// Runs the event loop until `size` bytes came on the master or `ms` passed,
// then reads what follows within `afterMs` (a write too many).
QByteArray ReceiveRunning(Pty &pty, qsizetype size, int ms, int afterMs);
