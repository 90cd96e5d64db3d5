#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// The far end of a serial line as slow as a real one: a thread that reads
// the master of a pseudo-terminal at a set byte rate (960 bytes/s is what
// 9600 baud 8-N-1 carries) and keeps every byte with the time it came.
// It can stop reading for a while, as a device that holds the line.
class PacedReader
{
public:
    using Clock = std::chrono::steady_clock;

    PacedReader(int masterFd, int bytesPerSecond);
    ~PacedReader();
    PacedReader(const PacedReader &) = delete;
    PacedReader &operator=(const PacedReader &) = delete;

    // Stops reading until resume(); what the program writes meanwhile
    // stays in the terminal or in the program.
    void stop();
    void resume();
    // Stops reading for good: what bytes() holds from now on is all it
    // read, and the master may be read by someone else.
    void quit();

    QByteArray bytes() const;
    qsizetype size() const;
    // When the byte at `index` was read, or the last one's when out of range.
    Clock::time_point arrival(qsizetype index) const;
    // Runs the event loop until `count` bytes came or `ms` passed.
    bool waitFor(qsizetype count, int ms) const;
    // Runs the event loop until nothing came for `quietMs` (at most `ms`).
    void waitQuiet(int quietMs, int ms) const;

private:
    void run();

    int m_fd;
    int m_rate;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_quit{false};
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
    std::vector<Clock::time_point> m_arrivals;
    std::thread m_thread;
};
