#pragma once

// Another user's end of a program's local socket, for tests run as root: a
// forked child that becomes that user and makes only system calls.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A program of another user listening on a socket: a child made that user
// after binding where our program looks. It greets as our program would and
// counts what the start then sends it.
class OtherUsersListener
{
public:
    static constexpr uid_t Uid = 65534;

    bool start(const QString &path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::_exit(serve(name, ready[1]));
        }
        ::close(ready[1]);
        m_report = ready[0];
        char byte = 0;
        return m_pid > 0 && ::read(m_report, &byte, 1) == 1 && byte == 'L';
    }
    // What the start sent after the greeting: -1 when nobody connected.
    int received()
    {
        pollfd one{m_report, POLLIN, 0};
        int count = -1;
        if (::poll(&one, 1, 30000) == 1 && ::read(m_report, &count, sizeof count) != sizeof count)
            count = -1;
        return count;
    }
    ~OtherUsersListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_report >= 0)
            ::close(m_report);
    }

private:
    // In the child: system calls only.
    static int serve(const QByteArray &path, int report)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return 1;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::setgid(Uid) != 0 || ::setuid(Uid) != 0 || ::listen(fd, 1) != 0
            || ::write(report, "L", 1) != 1)
            return 1;
        const int caller = ::accept(fd, nullptr, nullptr);
        if (caller < 0)
            return 1;
        ::send(caller, "panomura 1\n", 11, MSG_NOSIGNAL);
        int count = 0;
        char buffer[256];
        pollfd one{caller, POLLIN, 0};
        while (::poll(&one, 1, 20000) == 1) {
            const ssize_t got = ::read(caller, buffer, sizeof buffer);
            if (got <= 0)
                break;
            count += int(got);
        }
        return ::write(report, &count, sizeof count) == sizeof count ? 0 : 1;
    }

    pid_t m_pid = -1;
    int m_report = -1;
};

// A start of another user: a child made that user connects to `path` and,
// if greeted, asks for `file`. Returns how many bytes of greeting it got, -1
// when it could not connect.
static int GreetingForOtherUser(const QString &path, const QString &file)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray wanted = QFile::encodeName(file);
    QByteArray message(4, '\0');
    qToBigEndian(quint32(wanted.size()), message.data());
    message += wanted;
    int report[2];
    if (::pipe(report) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // System calls only.
        ::close(report[0]);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        int got = -1;
        if (size_t(name.size()) >= sizeof address.sun_path)
            ::_exit(::write(report[1], &got, sizeof got) == sizeof got ? 0 : 1);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::setgid(OtherUsersListener::Uid) == 0
            && ::setuid(OtherUsersListener::Uid) == 0
            && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            got = 0;
            char buffer[64];
            pollfd one{fd, POLLIN, 0};
            while (::poll(&one, 1, 20000) == 1) {
                const ssize_t read = ::read(fd, buffer, sizeof buffer);
                if (read <= 0)
                    break;
                got += int(read);
                if (got >= 11) {
                    ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
                    break;
                }
            }
        }
        ::_exit(::write(report[1], &got, sizeof got) == sizeof got ? 0 : 1);
    }
    ::close(report[1]);
    int got = -1;
    pollfd one{report[0], POLLIN, 0};
    if (pid < 0 || ::poll(&one, 1, 30000) != 1 || ::read(report[0], &got, sizeof got) != sizeof got)
        got = -1;
    ::close(report[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return got;
}
