/*
 * A thread wakes about once a millisecond and takes no more bytes from the terminal's master than
 * the elapsed time has earned at the set rate. It stores each byte and its arrival time under one
 * mutex, which the querying methods take too, so the two lists stay equally long. Atomic flags,
 * looked at once a pass, pause the loop or end it.
 */
#include "support/pacedreader.h"

#include "support/pty.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

// The thread starts in the initializer list, so m_thread must stay the last member declared: run()
// uses the others at once.
PacedReader::PacedReader(int masterFd, int bytesPerSecond)
    : m_fd(masterFd), m_rate(bytesPerSecond), m_thread([this] { run(); })
{}

PacedReader::~PacedReader()
{
    quit();
}

void PacedReader::quit()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PacedReader::stop()
{
    m_stopped = true;
}

void PacedReader::resume()
{
    m_stopped = false;
}

void PacedReader::run()
{
    using namespace std::chrono;
    // Bytes the line may carry now: credit grows at the rate, but never
    // beyond a few milliseconds' worth, so that a pause is not made up for.
    double credit = 0;
    auto last = Clock::now();
    // At 960 bytes/s the cap is 4.8, so no pass takes more than 4 bytes; the floor of 1.0 lets
    // rates below 200 still earn a whole byte.
    const double most = std::max(1.0, m_rate * 0.005);
    while (!m_quit) {
        std::this_thread::sleep_for(milliseconds(1));
        const auto now = Clock::now();
        const double elapsed = duration<double>(now - last).count();
        last = now;
        if (m_stopped) {
            credit = 0;
            continue;
        }
        credit = std::min(most, credit + elapsed * m_rate);
        const int take = int(credit);
        if (take < 1)
            continue;
        char buffer[512];
        const ssize_t n = ::read(m_fd, buffer, size_t(std::min<int>(take, int(sizeof buffer))));
        if (n <= 0)
            continue;
        credit -= double(n);
        const std::lock_guard lock(m_mutex);
        m_bytes.append(buffer, n);
        m_arrivals.insert(m_arrivals.end(), size_t(n), Clock::now());
    }
}

QByteArray PacedReader::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

qsizetype PacedReader::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes.size();
}

PacedReader::Clock::time_point PacedReader::arrival(qsizetype index) const
{
    const std::lock_guard lock(m_mutex);
    if (m_arrivals.empty())
        return Clock::now();
    const auto i = size_t(std::clamp<qsizetype>(index, 0, qsizetype(m_arrivals.size()) - 1));
    return m_arrivals[i];
}

bool PacedReader::waitFor(qsizetype count, int ms) const
{
    return WaitFor([&] { return size() >= count; }, ms);
}

void PacedReader::waitQuiet(int quietMs, int ms) const
{
    // Quiet is counted from the call, so even an idle line takes quietMs.
    auto lastSize = size();
    auto lastChange = Clock::now();
    WaitFor(
        [&] {
            const auto now = Clock::now();
            if (size() != lastSize) {
                lastSize = size();
                lastChange = now;
            }
            return now - lastChange >= std::chrono::milliseconds(quietMs);
        },
        ms);
}
