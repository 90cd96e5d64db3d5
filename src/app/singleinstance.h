#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

// At most one program per settings directory: two would fight over the port
// and the last to close would write its settings over the other's. The first
// start holds a lock on a file and listens on a local socket, both named
// after the settings directory and the user, so that programs with other
// settings directories run side by side. A later start hands its file to
// that program and ends.
//
// On the socket the running program first greets each start; only then does
// the start send its file: the length as four bytes, most significant first,
// and the name's bytes as the system holds them (none: just come to the
// front). A program that does not greet in time, stopped or hung, is thus
// never sent a file it would open after the start has already given up.
//
// Plain system calls, not Qt's local sockets: this runs before the first
// window of every start, and Qt's lock file and local server cost a start
// over a millisecond (a lock file is synced to disk; the system's file lock
// needs no sync and is released by the system however its holder ends).
//
// Both live in a directory only this user can reach: the runtime directory
// where it is one, else panomura-UID in the temporary directory, made and
// checked at each start. In a shared directory another user could listen
// first under the predictable name and be handed every later start's file.
// For the same reason both ends of the socket hear only this user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &settingsDirectory, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the settings directory for this program and listens for later
    // starts (nullopt: go on starting), or hands `file` (absolute; empty for
    // none) to the program that holds it, waiting `patience` at most for its
    // answer. Then returns the status to end with: 0 when handed over, 1
    // when that program does not answer, when another user's program
    // listens in its place, or when there is no private directory for the
    // lock; each is said on stderr.
    std::optional<int> claimOrHandOver(const QString &file, std::chrono::milliseconds patience
                                                            = std::chrono::seconds(2));

    // From now on each later start's file (empty for none) goes to `open`,
    // from the event loop; those that came earlier go first. The program
    // stops answering when it is about to end.
    void serve(std::function<void(const QString &)> open);

private:
    struct Caller;
    enum class Answer { Handed, NobodyListens, Silent, OtherUser };

    void listen();
    void accept();
    void receive(int fd);
    void drop(int fd);
    void deliver(const QString &file);
    Answer handOver(const QString &file, std::chrono::milliseconds patience, uid_t &listener) const;
    std::optional<int> refuseOtherUser(uid_t listener);
    void stopServing();

    QString m_settingsDirectory;
    QByteArray m_directory;
    QByteArray m_socketPath;
    QByteArray m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QSocketNotifier *m_listening = nullptr;
    std::map<int, Caller *> m_callers;
    std::function<void(const QString &)> m_open;
    QStringList m_pending;
};
