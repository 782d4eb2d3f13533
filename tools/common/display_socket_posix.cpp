/*
 * Gives DisplaySocket its POSIX form. Connect resolves the host with getaddrinfo, tries each
 * address in turn with a non-blocking connect bounded by poll, keeps the first socket that
 * connects, and maps the last error onto an Outcome. SendAll and Receive then work on that
 * descriptor until the destructor closes it. Error texts come from std::error_code rather than
 * strerror, and AddrList frees the resolver's list on every return path.
 */
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/display_socket.h"

namespace {

// Names are looked up as IPv4, as displays are found on a playing site's network; an
// address with a ':' is an IPv6 literal the director gave, and only IPv6 can take it.
int FamilyOf(const std::string& host) { return host.find(':') == std::string::npos ? AF_INET : AF_INET6; }

// Exchanges run on a thread per display; strerror may share one buffer among them.
std::string ErrorText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Owns the list getaddrinfo fills in through Out() and frees it when it goes out of scope; copying
// is deleted so the list is never freed twice.
class AddrList {
public:
    AddrList() = default;
    ~AddrList()
    {
        if (m_list != nullptr) {
            ::freeaddrinfo(m_list);
        }
    }
    AddrList(const AddrList&) = delete;
    AddrList& operator=(const AddrList&) = delete;
    addrinfo** Out() { return &m_list; }
    const addrinfo* Get() const { return m_list; }

private:
    addrinfo* m_list = nullptr;
};

// 0 when connected, otherwise the errno of the failure.
int ConnectWithin(int fd, const addrinfo& addr, int timeoutMs)
{
    // The socket is made non-blocking only so connect returns at once and poll can bound the wait;
    // the original flags are restored once connected, so later send and recv block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (::connect(fd, addr.ai_addr, addr.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            return errno;
        }
        // Writable means the connect has finished, not that it succeeded; the outcome is read from
        // SO_ERROR, e.g. ECONNREFUSED when nothing listens, while poll returning 0 is the timeout.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            return ETIMEDOUT;
        }
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            return err;
        }
    }
    ::fcntl(fd, F_SETFL, flags);
    return 0;
}

}  // namespace

DisplaySocket::DisplaySocket() = default;

DisplaySocket::~DisplaySocket()
{
    if (m_socket >= 0) {
        ::close(static_cast<int>(m_socket));
    }
}

DisplaySocket::Outcome DisplaySocket::Connect(const std::string& host, int port, int timeoutMs, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = FamilyOf(host);
    hints.ai_socktype = SOCK_STREAM;
    AddrList addrs;
    if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, addrs.Out()); rc != 0) {
        why = ::gai_strerror(rc);
        return Outcome::NotFound;
    }
    // Only the latest address's error is kept, so with two addresses, a refusal then a timeout
    // reports TimedOut.
    int lastError = 0;
    for (const addrinfo* a = addrs.Get(); a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        lastError = ConnectWithin(fd, *a, timeoutMs);
        if (lastError == 0) {
            m_socket = fd;
            return Outcome::Connected;
        }
        ::close(fd);
    }
    why = ErrorText(lastError);
    switch (lastError) {
    case ECONNREFUSED: return Outcome::Refused;
    case ETIMEDOUT: return Outcome::TimedOut;
    case EHOSTUNREACH:
    case ENETUNREACH: return Outcome::NoRoute;
    default: return Outcome::Unreachable;
    }
}

bool DisplaySocket::SendAll(const std::uint8_t* bytes, std::size_t count, std::string& why)
{
    while (count > 0) {
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, the failure coming back through
        // errno instead; a short send advances bytes and count and loops, and EINTR retries.
        const ssize_t n = ::send(static_cast<int>(m_socket), bytes, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            why = ErrorText(errno);
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

int DisplaySocket::Receive(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    for (;;) {
        pollfd p{static_cast<int>(m_socket), POLLIN, 0};
        // A zero or negative timeout returns -1 without polling, the same answer as poll timing
        // out.
        if (timeoutMs <= 0 || ::poll(&p, 1, timeoutMs) == 0) {
            return -1;
        }
        const ssize_t n = ::recv(static_cast<int>(m_socket), buffer, size, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A reset after the reply still ends the exchange: the display has closed.
        return n <= 0 ? 0 : static_cast<int>(n);
    }
}

bool DisplaySocket::Resolves(const std::string& host, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = FamilyOf(host);
    hints.ai_socktype = SOCK_STREAM;
    AddrList addrs;
    // No port is needed to check a name, only whether it resolves in the chosen family.
    if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, addrs.Out()); rc != 0) {
        why = ::gai_strerror(rc);
        return false;
    }
    return true;
}
