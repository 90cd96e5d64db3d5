#include "support/silenthost.h"

#include "support/pty.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket's TCP_INFO tells its accept queue: tcpi_unacked is
// how many wait in it, tcpi_sacked how many the backlog allows.
bool acceptQueueFull(int listener)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    return info.tcpi_unacked > info.tcpi_sacked;
}

} // namespace

SilentHost::SilentHost()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::listen(m_listener, 0) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // A backlog of 0 holds one connection: this one completes, later ones hang.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_filler < 0
        || ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return;
    m_full = WaitFor([this] { return acceptQueueFull(m_listener); }, 30000);
}

SilentHost::~SilentHost()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}
