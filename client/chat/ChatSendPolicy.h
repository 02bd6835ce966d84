// What the chat frame asks of the room before and when a line goes: the member's and the
// room's records, the pacing of the member's lines, the length a line may have, and the way
// to the engine. The frame holds the checks and their order; the room answers the facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TRoomRecord;
struct TSessionRecord;

class IChatSendPolicy {
public:
    // The records of the room's current engine; nullptr while it has none.
    virtual const TSessionRecord* Self() const = 0;
    virtual const TRoomRecord* Room() const = 0;
    // Milliseconds since the room was entered.
    virtual uint32_t SinceEntered() const = 0;
    // Milliseconds since the member's last line passed the member's checks; none before the first.
    virtual std::optional<uint32_t> SinceLastLine() const = 0;
    // The member's line passed the member's checks now.
    virtual void LineAccepted() = 0;
    // Bytes a typed line may have.
    virtual int MaxLength() const = 0;
    // Hands a line that passed every check to the engine (names and HTML in GBK).
    virtual void Deliver(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                         const std::string& html) = 0;

protected:
    ~IChatSendPolicy() = default;
};
