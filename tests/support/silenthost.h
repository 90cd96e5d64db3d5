#pragma once

#include <QtGlobal>

// A loopback port where a TCP connect neither succeeds nor is refused but
// hangs, as towards a host that has gone silent. It listens with a backlog
// of 0, fills the accept queue with one connection of its own and never
// accepts: Linux then drops every further SYN (before SYN cookies or
// tcp_abort_on_overflow come into play), so the client keeps resending its
// SYN until its own timeout (some two minutes with tcp_syn_retries = 6).
// When this goes away the next resent SYN is refused.
class SilentHost
{
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost &) = delete;
    SilentHost &operator=(const SilentHost &) = delete;

    // False when the queue could not be seen full.
    bool ok() const { return m_full; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
    bool m_full = false;
};
