#pragma once

#include <QtGlobal>

// A loopback port where a connection is refused (ECONNREFUSED at once).
// It keeps a socket bound to the port without listening: the kernel
// answers a SYN there with a reset, and nobody else can bind the port
// while this lives, so it cannot start accepting behind the test's back.
class RefusedPort
{
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;

    bool ok() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
