/*
 * Wraps a transport that libTamrisk loads on demand. The first Open calls EnsureTransport, which
 * loads the transport and attaches a reference-counted sink; the sink's callbacks become the
 * Connected, Answered and Lost signals. Release unhooks the sink from the transport, detaches it
 * from this connection and then drops this connection's reference, so a late callback finds no
 * owner. A failed load is still reported as Connected(false), queued through the event loop.
 */
#include "client/bank/BankConnection.h"

#include <QMetaObject>

#include "transport/CountedTamriskSink.h"

// The transport's sink: forwards to the connection while the connection lives.
class TBankSink final : public TCountedTamriskSink<TBankConnection> {
public:
    using TCountedTamriskSink::TCountedTamriskSink;

    int32_t OnConnected(int32_t error, int32_t, ITamrisk*) override
    {
        // Only TAMRISK_OK counts as connected; any other error code becomes false.
        if (TBankConnection* owner = Owner()) emit owner->Connected(error == TAMRISK_OK);
        return S_OK;
    }
    int32_t OnReceive(uint8_t* data, int32_t len, ITamrisk*) override
    {
        TBankConnection* owner = Owner();
        // Missing data or a non-positive length is dropped, so ReadBankAnswer only ever sees a
        // positive size.
        if (!owner || !data || len <= 0) return S_OK;
        const TBankAnswer answer = ReadBankAnswer(data, static_cast<std::size_t>(len));
        if (answer.Kind != TBankAnswer::TKind::Ignored) emit owner->Answered(answer);
        return S_OK;
    }
    int32_t OnClosed(ITamrisk*, int32_t) override
    {
        if (TBankConnection* owner = Owner()) emit owner->Lost();
        return S_OK;
    }

private:
    // The destructor is private, so the sink is only destroyed through its reference count, never
    // deleted directly.
    ~TBankSink() override = default;
};

TBankConnection::TBankConnection(QString transportFolder, QObject* parent)
    : QObject(parent), FTransport(std::move(transportFolder))
{
}

TBankConnection::~TBankConnection()
{
    Release();
}

ITamrisk* TBankConnection::Transport() const
{
    // Gives the loaded transport, or null when none is loaded.
    return *const_cast<TTamriskHelper&>(FTransport).Transport();
}

bool TBankConnection::EnsureTransport()
{
    // A transport that is already loaded keeps the sink it was given on load.
    if (Transport()) return true;
    if (!FTransport.Load()) return false;
    FSink = new TBankSink(this);
    // This reference belongs to the connection and is dropped in Release.
    FSink->AddRef();
    Transport()->SetSink(FSink);
    return true;
}

void TBankConnection::Release()
{
    if (ITamrisk* t = Transport()) {
        // The sink is unhooked before the abort, so the close that follows has no sink to call.
        t->SetSink(nullptr);
        t->Close(TAMRISK_CLOSE_ABORT);
    }
    FTransport.Unload();
    if (FSink) {
        // Detaching clears the owner, so a notification still held elsewhere emits nothing.
        FSink->Detach();
        FSink->Release();
        FSink = nullptr;
    }
}

void TBankConnection::Open(const QString& host, uint16_t port)
{
    if (!EnsureTransport()) {
        // Reported from the event loop, as the transport reports its own outcomes.
        QMetaObject::invokeMethod(this, [this] { emit Connected(false); }, Qt::QueuedConnection);
        return;
    }
    // Any earlier connection is aborted before the new connect, so only one connection exists at a
    // time.
    Transport()->Close(TAMRISK_CLOSE_ABORT);
    Transport()->Connect(host.toUtf8().constData(), port);
}

void TBankConnection::Close()
{
    // The transport stays loaded, and the next Open reuses it together with its sink.
    if (ITamrisk* t = Transport()) t->Close(TAMRISK_CLOSE_ABORT);
}

bool TBankConnection::IsConnected() const
{
    ITamrisk* t = Transport();
    int32_t state = TAMRISK_STATE_CLOSED;
    // state starts as closed, so a failed GetState reads as not connected.
    return t && t->GetState(&state) == S_OK && state == TAMRISK_STATE_CONNECTED;
}

bool TBankConnection::Send(const std::vector<uint8_t>& frame)
{
    ITamrisk* t = Transport();
    return t && t->Send(frame.data(), static_cast<int32_t>(frame.size())) == S_OK;
}
