// Sends one gift to many members, one request at a time: the server refuses a member's gifts
// closer than 200 ms together, so each send waits for the answer to the one before and a pause
// after it. The first refusal (or silence) stops the run; it reports how many went out.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

class TGroupGiftSender : public QObject {
    Q_OBJECT

public:
    // Between two sends at least this long.
    static constexpr int PauseMs = 250;
    // Without an answer this long the run stops.
    static constexpr int AnswerTimeoutMs = 10000;

    using TSend = std::function<void(uint32_t receiverId, int32_t giftId, int32_t count)>;

    explicit TGroupGiftSender(QObject* parent = nullptr);

    // Starts a run; false when one is running or there is nobody to send to.
    bool Start(std::vector<uint32_t> receivers, int32_t giftId, int32_t count, TSend send);
    bool Running() const { return FRunning; }
    int Sent() const { return FSent; }
    int Total() const { return static_cast<int>(FReceivers.size()); }

    // The server's receipt of a gift from the member to that receiver.
    void GiftDelivered(uint32_t receiverId);
    // A system notice arrived while waiting for an answer. A receipt comes with its own notice
    // in the same report; a notice without one is a refusal (server or engine) and stops the run.
    void NoticeShown();
    // Stops the run without further sends.
    void Stop();

signals:
    void Progress(int sent, int total);
    // completed: every receiver got the gift.
    void Finished(int sent, int total, bool completed);

private:
    void SendNext();
    void Finish(bool completed);

    std::vector<uint32_t> FReceivers;
    size_t FNext = 0;
    int32_t FGiftId = 0;
    int32_t FCount = 0;
    TSend FSend;
    bool FRunning = false;
    bool FWaiting = false;
    int FSent = 0;
    QTimer* FPause;
    QTimer* FTimeout;
};
