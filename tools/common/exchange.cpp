/*
 * Sends one frame to a display and collects everything it answers until it closes the connection.
 * ExchangeFrame connects a DisplaySocket, sends the frame's bytes in full, then reads into
 * received until the display closes, the reply deadline passes or the size limit would be passed.
 * Each failure becomes an ExchangeFault with a sentence naming the display's address; the second
 * overload passes on only the sentence.
 */
#include "common/exchange.h"

#include "common/display_socket.h"

namespace {

// Whole seconds, rounded down: 1500 ms gives "1 second", 30000 ms "30 seconds".
std::string Seconds(std::chrono::milliseconds ms)
{
    const auto s = ms.count() / 1000;
    return std::to_string(s) + (s == 1 ? " second" : " seconds");
}

bool Fail(ExchangeFailure& failure, ExchangeFault fault, std::string text)
{
    failure = ExchangeFailure{fault, std::move(text)};
    return false;
}

// Connected is never a failure here; it falls through with Unreachable to the Unreachable fault.
ExchangeFault FaultOf(DisplaySocket::Outcome outcome)
{
    switch (outcome) {
    case DisplaySocket::Outcome::NotFound: return ExchangeFault::NameUnknown;
    case DisplaySocket::Outcome::Refused: return ExchangeFault::Refused;
    case DisplaySocket::Outcome::TimedOut: return ExchangeFault::TimedOut;
    case DisplaySocket::Outcome::NoRoute: return ExchangeFault::NoRoute;
    case DisplaySocket::Outcome::Connected:
    case DisplaySocket::Outcome::Unreachable: break;
    }
    return ExchangeFault::Unreachable;
}

}  // namespace

// IPv6 literals are bracketed so the port's colon stays apart: "::1" and 5000 give "[::1]:5000".
std::string HostAndPort(const std::string& host, int port)
{
    const bool bIpv6 = host.find(':') != std::string::npos;
    return (bIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ExchangeFrame(const std::string& host, int port, const FrameBuffer& frame, std::vector<std::uint8_t>& received,
                   ExchangeFailure& failure, const ExchangeLimits& limits)
{
    const std::string where = HostAndPort(host, port);
    DisplaySocket socket;
    std::string why;
    if (const auto outcome = socket.Connect(host, port, static_cast<int>(limits.connect.count()), why);
        outcome != DisplaySocket::Outcome::Connected) {
        const ExchangeFault fault = FaultOf(outcome);
        return Fail(failure, fault,
                    (fault == ExchangeFault::NameUnknown ? "cannot find the display at " : "cannot reach the display at ") +
                        where + ": " + why);
    }
    if (!socket.SendAll(frame.Bytes(), static_cast<std::size_t>(frame.Length()), why)) {
        return Fail(failure, ExchangeFault::Closed,
                    "the display at " + where + " closed the connection while the message was sent: " + why);
    }
    // One deadline covers the whole reply, so each Receive waits only for the time left, and once
    // it is spent n becomes -1 without calling Receive.
    const auto deadline = std::chrono::steady_clock::now() + limits.reply;
    std::uint8_t buf[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int n = left.count() > 0 ? socket.Receive(buf, sizeof buf, static_cast<int>(left.count())) : -1;
        if (n < 0) {
            return Fail(failure, ExchangeFault::NoClose,
                        "the display at " + where + " did not close the connection within " + Seconds(limits.reply));
        }
        // The display closing the connection is how a successful exchange ends; received is
        // appended to, not cleared, so it also keeps whatever it held before the call.
        if (n == 0) {
            return true;
        }
        // The check runs before the bytes are added, so received never grows past maxBytes.
        if (received.size() + static_cast<std::size_t>(n) > limits.maxBytes) {
            return Fail(failure, ExchangeFault::TooMuch,
                        "the display at " + where + " sent more than " + std::to_string(limits.maxBytes) + " bytes");
        }
        received.insert(received.end(), buf, buf + n);
    }
}

bool ExchangeFrame(const std::string& host, int port, const FrameBuffer& frame, std::vector<std::uint8_t>& received,
                   std::string& error, const ExchangeLimits& limits)
{
    ExchangeFailure failure;
    if (ExchangeFrame(host, port, frame, received, failure, limits)) return true;
    error = std::move(failure.text);
    return false;
}
