// The transport component: one client connection to a server carrying whole frames.
// libTamrisk implements ITamrisk; its users implement ITamriskSink and receive every
// notification on the thread that created the transport (the event-loop thread).
#pragma once

#include <cstdint>

#include "shared/ComTypes.h"

// {8B0E3918-5139-48DA-BF40-BA95ADCE5964}
constexpr GUID IID_ITamrisk = {0x8B0E3918, 0x5139, 0x48DA, {0xBF, 0x40, 0xBA, 0x95, 0xAD, 0xCE, 0x59, 0x64}};
// {55FCF8AA-526A-44C2-9AD1-040E07D68A2A}
constexpr GUID IID_ITamriskSink = {0x55FCF8AA, 0x526A, 0x44C2, {0x9A, 0xD1, 0x04, 0x0E, 0x07, 0xD6, 0x8A, 0x2A}};

// Connection outcome codes: the error of OnConnected and the reason of OnClosed.
constexpr int32_t TAMRISK_OK = 0;
constexpr int32_t TAMRISK_ERROR_REFUSED = 1;          // nothing listens at that address
constexpr int32_t TAMRISK_ERROR_HOST_NOT_FOUND = 2;   // the host text does not resolve
constexpr int32_t TAMRISK_ERROR_TIMED_OUT = 3;        // no answer within the connect time-out
constexpr int32_t TAMRISK_ERROR_NETWORK = 4;          // any other socket error
constexpr int32_t TAMRISK_ERROR_PEER_CLOSED = 5;      // the server ended the connection
constexpr int32_t TAMRISK_ERROR_BAD_FRAME = 6;        // the server sent a length of 0 or above the limit
constexpr int32_t TAMRISK_ERROR_INVALID_ADDRESS = 7;  // empty host or port 0

// Results of ITamrisk operations besides S_OK and E_NOTIMPL.
constexpr int32_t TAMRISK_E_INVALID_ARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t TAMRISK_E_NOT_CONNECTED = static_cast<int32_t>(0x800708CAu);
constexpr int32_t TAMRISK_E_BUFFER_TOO_SMALL = static_cast<int32_t>(0x8007007Au);
constexpr int32_t TAMRISK_E_WRONG_THREAD = static_cast<int32_t>(0x8001010Eu);

// Values of GetState.
constexpr int32_t TAMRISK_STATE_CLOSED = 0;
constexpr int32_t TAMRISK_STATE_CONNECTING = 1;
constexpr int32_t TAMRISK_STATE_CONNECTED = 2;

// Options of GetOption/SetOption.
constexpr int32_t TAMRISK_OPTION_CONNECT_TIMEOUT = 1;  // milliseconds, 1..600000; default 8000
constexpr int32_t TAMRISK_DEFAULT_CONNECT_TIMEOUT = 8000;

// Values of the Close argument.
constexpr int32_t TAMRISK_CLOSE_GRACEFUL = 0;  // frames already sent still reach the server
constexpr int32_t TAMRISK_CLOSE_ABORT = 1;     // any non-zero value: queued bytes are dropped

// Every operation must be called on the thread that created the transport; a call from
// another thread returns TAMRISK_E_WRONG_THREAD and does nothing. Notifications are never
// made from inside one of these calls: they come from the event loop.
class ITamrisk : public IInterface {
public:
    // 1. The transport asks `sink` for ITamriskSink and holds that counted reference until it
    //    is given another sink or nullptr. E_NOINTERFACE (and no sink) when `sink` lacks it.
    virtual int32_t SetSink(IInterface* sink) = 0;
    // 2. One of the TAMRISK_STATE_ values.
    virtual int32_t GetState(int32_t* state) = 0;
    // 3, 4. Transport options (TAMRISK_OPTION_); a new connect time-out applies to the next Connect.
    virtual int32_t GetOption(int32_t option, int32_t* value) = 0;
    virtual int32_t SetOption(int32_t option, int32_t value) = 0;
    // 5, 6. The connection's own and the server's address as NUL-terminated text and port.
    //    TAMRISK_E_NOT_CONNECTED unless connected; TAMRISK_E_BUFFER_TOO_SMALL when `host`
    //    cannot hold the text and its NUL.
    virtual int32_t GetLocalAddress(char* host, int32_t size, uint16_t* port) = 0;
    virtual int32_t GetRemoteAddress(char* host, int32_t size, uint16_t* port) = 0;
    // 7. Drops any current connection and starts a new one; returns at once. The outcome,
    //    failures of a bad address included, arrives later as OnConnected.
    virtual int32_t Connect(const char* host, uint16_t port) = 0;
    // 8. Bytes accepted by Send and not yet handed to the network.
    virtual int32_t GetPendingBytes(int32_t* bytes) = 0;
    // 9. Queues one whole frame (1 byte to 4 MiB); the caller may free `data` on return.
    //    TAMRISK_E_NOT_CONNECTED (nothing sent) unless connected.
    virtual int32_t Send(const void* data, int32_t len) = 0;
    // 10. Ends the connection without an OnClosed; frames received but not yet delivered are
    //    dropped. TAMRISK_CLOSE_GRACEFUL or TAMRISK_CLOSE_ABORT. A later Connect starts afresh.
    virtual int32_t Close(int32_t mode) = 0;

protected:
    ~ITamrisk() = default;
};

// Results are ignored by the transport.
class ITamriskSink : public IInterface {
public:
    // 1. error is TAMRISK_OK or one of the TAMRISK_ERROR_ codes; `unused` is always 0.
    virtual int32_t OnConnected(int32_t error, int32_t unused, ITamrisk* sender) = 0;
    // 2. One whole frame. The buffer belongs to this call: the sink may change its bytes, and
    //    it is gone once the call returns.
    virtual int32_t OnReceive(uint8_t* data, int32_t len, ITamrisk* sender) = 0;
    // 3. The server or the network ended the connection (reason: a TAMRISK_ERROR_ code).
    //    Never made for a Close of the transport's own user.
    virtual int32_t OnClosed(ITamrisk* sender, int32_t reason) = 0;

protected:
    ~ITamriskSink() = default;
};

// Export of libTamrisk. The new transport's reference count starts at 0: no reference is
// handed over, the caller takes its own with AddRef (and frees it with its last Release).
// nullptr when no transport could be made (there is no application event loop object).
using TCreateTamrisk = ITamrisk* (*)();
