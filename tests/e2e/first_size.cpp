/*
 * Provides the helpers for a scoring program that races the display's start. FreePort picks a port
 * to start the display on. AskSizeTheMomentThePortOpens retries connecting until that port opens,
 * sends one framed message 309 and collects the reply until the display closes the connection.
 * SizeReplyFrame builds the expected reply with the same framing, and Printable turns either reply
 * into text for a failure message.
 */
#include "first_size.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pavlune_session.h"

namespace {

// Owns one descriptor and closes it once on destruction, which is why copying is deleted. If
// socket() fails, the descriptor is −1 and every call on it fails. SOCK_CLOEXEC keeps child
// processes from inheriting it.
class Socket {
public:
    Socket() : m_nFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_nFd >= 0) close(m_nFd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_nFd; }

private:
    int m_nFd;
};

sockaddr_in Loopback(int nPort)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(nPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Returns 0 when getsockname fails.
int LocalPort(int nFd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    return getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 ? ntohs(addr.sin_port) : 0;
}

// Connected to the display, or false while its port is shut. A port of the ephemeral range
// that nothing listens on can be reached by a socket whose own port the system happens to
// choose equal to it: connected to itself, which is no display.
bool ConnectTo(const Socket& s, int nPort)
{
    const sockaddr_in addr = Loopback(nPort);
    // The local port is checked only after connect succeeds.
    return connect(s.Fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && LocalPort(s.Fd()) != nPort;
}

// The header holds the whole frame's length, itself included, then the attachment's: none.
std::vector<std::uint8_t> Framed(const std::string& text)
{
    // The length counts the 8-byte header. For the 18-byte size request it is 26, written as the
    // bytes 26, 0, 0, 0, followed by four zero bytes for the attachment length.
    const auto n = static_cast<std::uint32_t>(text.size() + 8);
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24), 0, 0, 0, 0};
    frame.insert(frame.end(), text.begin(), text.end());
    return frame;
}

// Polls in 100 ms slices so that the deadline is checked even while nothing arrives. A recv of 0
// (closed) or an error ends the read with whatever bytes came so far.
std::vector<std::uint8_t> ReadUntilClosed(const Socket& s, std::chrono::steady_clock::time_point end)
{
    std::vector<std::uint8_t> received;
    while (std::chrono::steady_clock::now() < end) {
        pollfd pfd{s.Fd(), POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0) continue;
        std::uint8_t buf[1024];
        const ssize_t n = recv(s.Fd(), buf, sizeof buf, 0);
        if (n <= 0) break;
        received.insert(received.end(), buf, buf + n);
    }
    return received;
}

}  // namespace

// Binding a zeroed address means any interface and port 0, so the system chooses the port. The
// socket closes on return, and another process may take the port before the display does.
int FreePort()
{
    const Socket s;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    socklen_t len = sizeof addr;
    if (bind(s.Fd(), reinterpret_cast<sockaddr*>(&addr), len) != 0) return 0;
    return LocalPort(s.Fd());
}

std::vector<std::uint8_t> AskSizeTheMomentThePortOpens(int nPort, const std::function<bool()>& bRunning)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    // Stops as soon as bRunning() turns false, so a display that exits early does not keep the
    // loop going until the deadline.
    while (std::chrono::steady_clock::now() < end && bRunning()) {
        // Each attempt uses a fresh socket, which the loop closes at the end of the iteration.
        const Socket s;
        if (!ConnectTo(s, nPort)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const std::vector<std::uint8_t> request = Framed("{\"pub_MsgID\":309}\n");
        // MSG_NOSIGNAL makes a closed connection an error return instead of SIGPIPE. A short or
        // failed send returns an empty reply.
        if (send(s.Fd(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            return {};
        }
        // Only the first connection that succeeds is used. Its reply is returned even if it is
        // empty.
        return ReadUntilClosed(s, end);
    }
    return {};
}

std::vector<std::uint8_t> SizeReplyFrame(int nWidth, int nHeight)
{
    return Framed("{\"71\":" + std::to_string(nWidth) + ",\"72\":" + std::to_string(nHeight) + ",\"pub_MsgID\":309}\n");
}

std::string Printable(const std::vector<std::uint8_t>& bytes)
{
    // With fewer than 8 bytes there is no whole header, so each byte is listed in decimal instead.
    if (bytes.size() < 8) {
        std::string cut = "cut short:";
        for (const std::uint8_t b : bytes) cut += " " + std::to_string(b);
        return cut;
    }
    auto length = [&](std::size_t at) {
        std::uint32_t n = 0;
        // Reads the four bytes least significant first, matching the order Framed writes them in.
        for (std::size_t i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        return std::to_string(n);
    };
    return "[" + length(0) + "," + length(4) + "] " + std::string(bytes.begin() + 8, bytes.end());
}
