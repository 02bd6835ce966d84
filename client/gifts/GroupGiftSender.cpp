/*
 * Sends one gift to a list of receivers, one at a time. Start stores the run and sends to the
 * first receiver. Each matching receipt in GiftDelivered counts that send and starts the pause
 * timer, and the pause's timeout sends to the next receiver. A timeout, an unanswered notice or
 * Stop ends the run through Finish. FNext points just past the receiver last sent to, and FWaiting
 * is true only between a send and its answer.
 */
#include "client/gifts/GroupGiftSender.h"

#include <QTimer>

TGroupGiftSender::TGroupGiftSender(QObject* parent) : QObject(parent)
{
    FPause = new QTimer(this);
    FPause->setSingleShot(true);
    FPause->setInterval(PauseMs);
    connect(FPause, &QTimer::timeout, this, &TGroupGiftSender::SendNext);
    FTimeout = new QTimer(this);
    FTimeout->setSingleShot(true);
    FTimeout->setInterval(AnswerTimeoutMs);
    // If no answer arrives for AnswerTimeoutMs after a send, the run ends as not completed.
    connect(FTimeout, &QTimer::timeout, this, [this] { Finish(false); });
}

bool TGroupGiftSender::Start(std::vector<uint32_t> receivers, int32_t giftId, int32_t count, TSend send)
{
    // A second Start while a run is going is refused, so the current receivers are never replaced
    // part-way through.
    if (FRunning || receivers.empty() || !send) return false;
    FReceivers = std::move(receivers);
    FNext = 0;
    FGiftId = giftId;
    FCount = count;
    FSend = std::move(send);
    FSent = 0;
    FRunning = true;
    SendNext();
    return true;
}

void TGroupGiftSender::SendNext()
{
    if (!FRunning) return;
    if (FNext >= FReceivers.size()) {
        Finish(true);
        return;
    }
    // The flag and the timeout are set before FSend, because the receipt can come back
    // synchronously inside that call.
    FWaiting = true;
    FTimeout->start();
    const uint32_t receiver = FReceivers[FNext++];
    // A refusal may arrive inside this call.
    FSend(receiver, FGiftId, FCount);
}

void TGroupGiftSender::GiftDelivered(uint32_t receiverId)
{
    // Only a receipt for the receiver just sent to counts; FNext == 0 guards the index before the
    // first send. With receivers {5, 9}, after sending to 9 FNext is 2, so only 9 is accepted.
    if (!FRunning || !FWaiting || FNext == 0 || FReceivers[FNext - 1] != receiverId) return;
    FWaiting = false;
    FTimeout->stop();
    ++FSent;
    emit Progress(FSent, Total());
    // After the last receipt the run finishes at once instead of waiting out the pause.
    if (FNext >= FReceivers.size())
        Finish(true);
    else
        FPause->start();
}

void TGroupGiftSender::NoticeShown()
{
    if (!FRunning || !FWaiting) return;
    // The check is deferred one event-loop turn so that a receipt in the same report can clear
    // FWaiting or advance FNext first. The captured FNext shows whether the lambda still concerns
    // the same send.
    QTimer::singleShot(0, this, [this, expected = FNext] {
        if (FRunning && FWaiting && FNext == expected) Finish(false);
    });
}

void TGroupGiftSender::Stop()
{
    if (FRunning) Finish(false);
}

void TGroupGiftSender::Finish(bool completed)
{
    FRunning = false;
    FWaiting = false;
    // Both timers are stopped so that a pending pause or timeout cannot act after the run has
    // ended.
    FPause->stop();
    FTimeout->stop();
    emit Finished(FSent, Total(), completed);
}
