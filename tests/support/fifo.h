#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe at `path` that no test blocks on. A reader that opens it
// would wait for a writer for good; should code under test do so, the
// guard, after a grace period, opens the write end without blocking and
// closes it at once, so that the reader sees an empty pipe end and the test
// goes on to fail on what it read instead of hanging. The guard never
// opens the pipe while nobody reads it.
class Fifo
{
public:
    explicit Fifo(const QString &path, std::chrono::seconds grace = std::chrono::seconds(5))
        : m_path(path.toLocal8Bit())
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_guard = std::thread([this, grace] { guard(grace); });
    }
    ~Fifo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool ok() const { return m_made; }
    // Whether the guard had to free a reader: the code under test opened
    // the pipe.
    bool readerWasFreed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_freed;
    }

private:
    void guard(std::chrono::seconds grace)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, grace, [this] { return m_done; }))
            return;
        // Without a reader the open fails with ENXIO; with one it succeeds.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; })) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                continue;
            // The name may have been replaced by a regular file meanwhile.
            struct stat status = {};
            if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode))
                m_freed = true;
            ::close(fd);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_freed = false;
    std::thread m_guard;
};
