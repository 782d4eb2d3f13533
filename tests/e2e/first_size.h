#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A scoring program started together with the display: it does not wait for the display's
// "listening on port N" but connects the moment the port opens and asks the size at once.

// A port that nothing listens on now, taken from the system as port 0 and let go, for a
// display to be started on.
int FreePort();

// Connects to 127.0.0.1:nPort again and again until the port opens, sends message 309 and
// returns every byte that came back before the display closed the connection. Empty when
// the port did not open while bRunning() held, or within the deadline.
std::vector<std::uint8_t> AskSizeTheMomentThePortOpens(int nPort, const std::function<bool()>& bRunning);

// The reply to message 309 byte for byte: its frame header, then the JSON text.
std::vector<std::uint8_t> SizeReplyFrame(int nWidth, int nHeight);

// Every byte of a reply, readable in a failure message: the header's two lengths, then
// the text. Two replies print alike exactly when they are alike.
std::string Printable(const std::vector<std::uint8_t>& bytes);
