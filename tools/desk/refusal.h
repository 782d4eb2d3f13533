#pragma once
#include <cstddef>
#include <string>

// The largest request body the desk reads: a plan of the evening with its breaks is a few KiB.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;

// Why the desk will not take a room or a change, apart from its words: each request is
// answered in its own browser's language, and desk.conf's problems in English.
enum class Refusal {
    NoName,
    NameTooLong,
    NameNotOneLine,
    NameNotUtf8,
    NameHoldsEquals,
    NameStartsWithMark,
    BadPort,
    NoHost,
    HostTooLong,
    NotAHostName,
    NotAnAddress,
    NotAnIpv6Address,
    HostNotFound,
    SameName,
    SameAddress,
    TooManyRooms,
    NoSuchRoom,
    NotJson,
    NotKept,
    TooLarge,
    Busy,
    NoSuchRequest,
    NoPicture,
    NoScreen,
    OwnPageOnly,
    OwnAddressOnly,  // the last: the words' table is checked against it
};

// The refusal and what it names: the text the director typed, the room that has the
// address already, or the system's own reason (which stays in the system's language).
struct Refused {
    Refusal why = Refusal::NotJson;
    std::string subject;
    std::string cause;
};
