#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "msg/frame_buffer.h"
#include "msg/frame_limits.h"

// How long an exchange may take and how much it may bring back. The sender waits longer
// for a connection than the desk, which asks many displays and must notice a dark one soon.
struct ExchangeLimits {
    std::chrono::milliseconds connect{5000};
    // The display closes about 50 ms after it has handled a message; a busy one queues.
    std::chrono::milliseconds reply{10000};
    // A peer that sends more than any display's reply is cut off, not kept in memory.
    std::size_t maxBytes = static_cast<std::size_t>(FrameLimit::kMaxFrameBytes);
};

// Where an exchange broke off, for a reader that says why in its own words.
enum class ExchangeFault {
    NameUnknown,  // the host name is not known
    Refused,      // nothing listens on the port
    TimedOut,     // no connection within the limit
    NoRoute,      // no route to the address
    Unreachable,  // any other reason the connection could not be made
    Closed,       // the display closed while the message was sent, before any reply
    NoClose,      // connected, but the display did not close within the limit
    TooMuch,      // more bytes than the limit
    Foreign,      // what came back holds no frame of a display: found by the reader that
                  // cuts the frames, not by the exchange
};

struct ExchangeFailure {
    ExchangeFault fault = ExchangeFault::Unreachable;
    std::string text;  // one line, English, with the system's own words where it has any
};

// Connects to the display, sends the frame, and keeps everything the display sends back
// until it closes the connection, which it does once it has handled the message.
// On failure returns false with what broke off and a one-line reason.
bool ExchangeFrame(const std::string& host, int port, const FrameBuffer& frame, std::vector<std::uint8_t>& received,
                   ExchangeFailure& failure, const ExchangeLimits& limits = {});
// The same with the reason alone.
bool ExchangeFrame(const std::string& host, int port, const FrameBuffer& frame, std::vector<std::uint8_t>& received,
                   std::string& error, const ExchangeLimits& limits = {});

// "host:port", an IPv6 address in brackets ("[::1]:9977"), so that its last group is not
// read as the port.
std::string HostAndPort(const std::string& host, int port);
