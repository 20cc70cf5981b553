#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The one message format of the link between the editor and the room-EQ program, the same in
// both directions: kind (1 byte), the sender's counter (32 bits, most significant byte first),
// the body's length (16 bits, most significant byte first), the body. A sender counts every
// message it sends on a connection, starting at 1. An empty reply has length 0.
namespace platform::bridge {

enum class Kind : uint8_t { Request = 1, Reply = 2 };

constexpr size_t kHeaderBytes = 7;
// A longer body is a broken or hostile peer: the connection is closed. The largest body the
// programs send is a 1024-tap FIR (3078 bytes).
constexpr size_t kMaxBodyBytes = 8192;

// Results of the link's operations: 0 for success, above 0 for each failure.
enum Result : int32_t {
    Ok = 0,
    NotConnected = 1,
    TimedOut = 2,
    Closed = 3,       // the peer closed, or the connection broke
    WrongLength = 4,  // a reply came, of another length than expected; the connection stays
    TooLong = 5,      // the body to send is longer than kMaxBodyBytes; nothing sent
};

struct Message {
    Kind kind = Kind::Request;
    uint32_t counter = 0;
    std::vector<uint8_t> body;
};

// Empty when the body is longer than kMaxBodyBytes.
std::vector<uint8_t> encodeMessage(Kind kind, uint32_t counter, std::span<const uint8_t> body);

enum class Take { NeedMore, Got, Malformed };
// Takes the first whole message off the front of buffer. Malformed: an unknown kind or a body
// over the limit; nothing is consumed then and the stream cannot be trusted any further.
Take takeMessage(std::vector<uint8_t>& buffer, Message& out);

}  // namespace platform::bridge
