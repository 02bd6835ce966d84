/*
 * Builds the control bar under the mic column and ties its sliders and mute buttons to an
 * IMicVolumes. THubVolumes maps the bar's 0..65535 scale onto the media hub's playback and send
 * volumes, which run from 0 to 1. It reads through a hub source that never creates the hub, but
 * writes through one that creates it on demand. The constructor loads the current volumes and
 * mutes into the widgets before connecting their change signals. SetMicState reduces any type to
 * off, public or private, then restyles the mic button to match.
 */
#include "client/mics/FrameControl.h"

#include <QCursor>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "client/media/CaptureChain.h"
#include "client/media/MediaHub.h"
#include "client/media/PlaybackMixer.h"
#include "client/mics/MicRules.h"

namespace {

// Clamps to 0..1 and rounds onto the bar's scale; for example 0.5 gives lround(32767.5) = 32768.
int ToScale(double volume)
{
    return int(std::lround(std::clamp(volume, 0.0, 1.0) * IMicVolumes::Max));
}

// Out-of-range slider values are clamped first; 65535 gives 1.0 and 32768 gives about 0.50001.
double FromScale(int value)
{
    return std::clamp(value, 0, IMicVolumes::Max) / double(IMicVolumes::Max);
}

// 1 gives the public caption, 2 to 4 the shared private caption, and anything else (MicOff, or 0
// for leave) the caption for taking a mic.
QString StateText(int micType)
{
    switch (micType) {
    case MicPublic: return QStringLiteral("公麦中");
    case MicPrivateAll:
    case MicPrivateVip:
    case MicPrivateConsent: return QStringLiteral("私麦中");
    default: return QStringLiteral("上麦");
    }
}

}  // namespace

int THubVolumes::GetVolume(TKind kind) const
{
    // Passing false means reading never creates the hub; with no hub yet the bar shows full
    // volume.
    TMediaHub* hub = FHub ? FHub(false) : nullptr;
    if (!hub) return Max;
    return ToScale(kind == Receive ? hub->Playback().Volume() : hub->SendControls().Volume());
}

void THubVolumes::SetVolume(TKind kind, int value)
{
    // Passing true creates the hub if needed, so a volume set before any mic plays still reaches
    // it.
    TMediaHub* hub = FHub ? FHub(true) : nullptr;
    if (!hub) return;
    if (kind == Receive)
        hub->Playback().SetVolume(FromScale(value));
    else
        hub->SendControls().SetVolume(FromScale(value));
}

bool THubVolumes::Muted(TKind kind) const
{
    TMediaHub* hub = FHub ? FHub(false) : nullptr;
    // With no hub yet, both volumes are reported as not muted.
    if (!hub) return false;
    return kind == Receive ? hub->Playback().Muted() : hub->SendControls().Muted();
}

void THubVolumes::SetMute(TKind kind, bool muted)
{
    TMediaHub* hub = FHub ? FHub(true) : nullptr;
    if (!hub) return;
    if (kind == Receive)
        hub->Playback().SetMuted(muted);
    else
        hub->SendControls().SetMuted(muted);
}

TframeControl::TframeControl(IMicVolumes* volumes, QWidget* parent) : QFrame(parent), FVolumes(volumes)
{
    setObjectName(QStringLiteral("frameControl"));
    auto* grid = new QGridLayout(this);
    // Two rows of 22 pixels fit the room's place under the mic slots.
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setSpacing(3);

    btnAddMic = new QToolButton(this);
    btnAddMic->setObjectName(QStringLiteral("btnAddMic"));
    // The mic button spans both rows: 2 × 22 plus the 3-pixel grid spacing gives 47.
    btnAddMic->setFixedSize(50, 2 * RowHeight + 3);
    btnAddMic->setToolButtonStyle(Qt::ToolButtonTextOnly);
    popMic = new QMenu(this);
    popMic->setObjectName(QStringLiteral("popMic"));
    const std::pair<const char16_t*, int> entries[] = {
        {u"公麦", MicPublic},
        {u"私麦(所有人可连)", MicPrivateAll},
        {u"私麦(VIP可连)", MicPrivateVip},
        {u"私麦(需我同意可连)", MicPrivateConsent},
        {u"下麦", MicLeave},
    };
    // Each entry keeps its mic type in its data and emits MicChosen with it; type is copied into
    // the capture because a structured binding cannot be captured directly before C++20.
    for (auto [caption, type] : entries) {
        QAction* a = popMic->addAction(QString::fromUtf16(caption));
        a->setData(type);
        connect(a, &QAction::triggered, this, [this, type = type] { Q_EMIT MicChosen(type); });
    }
    // The menu opens at the pointer's position, not under the button.
    connect(btnAddMic, &QToolButton::clicked, this, [this] { popMic->popup(QCursor::pos()); });
    grid->addWidget(btnAddMic, 0, 0, 2, 1);

    auto slider = [this](const char* name, const QString& hint) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, IMicVolumes::Max);
        // A page step is a tenth of the scale: 65535 / 10 = 6553.
        s->setPageStep(IMicVolumes::Max / 10);
        s->setToolTip(hint);
        s->setFixedHeight(RowHeight);
        return s;
    };
    auto mute = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedHeight(RowHeight);
        return b;
    };
    btnVolumeSend = mute("btnVolumeSend", QStringLiteral("麦"));
    trdVolumeSend = slider("trdVolumeSend", QStringLiteral("发送音量"));
    btnVolumeRece = mute("btnVolumeRece", QStringLiteral("听"));
    trdVolumeRece = slider("trdVolumeRece", QStringLiteral("接收音量"));
    grid->addWidget(btnVolumeSend, 0, 1);
    grid->addWidget(trdVolumeSend, 0, 2);
    grid->addWidget(btnVolumeRece, 1, 1);
    grid->addWidget(trdVolumeRece, 1, 2);

    btnAdvanced = new QPushButton(QStringLiteral("高级设置"), this);
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    btnPriMicManage = new QPushButton(QStringLiteral("私麦管理"), this);
    btnPriMicManage->setObjectName(QStringLiteral("btnPriMicManage"));
    for (QPushButton* b : {btnAdvanced, btnPriMicManage}) b->setFixedHeight(RowHeight);
    grid->addWidget(btnAdvanced, 0, 3);
    grid->addWidget(btnPriMicManage, 1, 3);
    // Only the slider column stretches, so the sliders take any spare width.
    grid->setColumnStretch(2, 1);
    connect(btnAdvanced, &QPushButton::clicked, this, &TframeControl::AdvancedSettingsRequested);
    connect(btnPriMicManage, &QPushButton::clicked, this, &TframeControl::PrivateMicManageRequested);

    // Without volumes the sliders stay at 0, the mutes stay unchecked and nothing is connected.
    if (FVolumes) {
        trdVolumeRece->setValue(FVolumes->GetVolume(IMicVolumes::Receive));
        trdVolumeSend->setValue(FVolumes->GetVolume(IMicVolumes::Send));
        btnVolumeRece->setChecked(FVolumes->Muted(IMicVolumes::Receive));
        btnVolumeSend->setChecked(FVolumes->Muted(IMicVolumes::Send));
        // Connecting only after the initial setValue and setChecked calls keeps loading the bar
        // from writing the same values back.
        connect(trdVolumeRece, &QSlider::valueChanged, this,
                [this](int v) { FVolumes->SetVolume(IMicVolumes::Receive, v); });
        connect(trdVolumeSend, &QSlider::valueChanged, this,
                [this](int v) { FVolumes->SetVolume(IMicVolumes::Send, v); });
        connect(btnVolumeRece, &QToolButton::toggled, this,
                [this](bool on) { FVolumes->SetMute(IMicVolumes::Receive, on); });
        connect(btnVolumeSend, &QToolButton::toggled, this,
                [this](bool on) { FVolumes->SetMute(IMicVolumes::Send, on); });
    }
    SetMicState(MicOff);
}

void TframeControl::SetMicState(int micType)
{
    // Values outside 1..4, including 0 (leave), become MicOff.
    FMicState = micType >= MicPublic && micType <= MicPrivateConsent ? micType : MicOff;
    btnAddMic->setProperty("skinElement", MicStateElement());
    btnAddMic->setText(StateText(FMicState));
    // Unpolish and polish make the style sheet re-evaluate the changed skinElement property.
    btnAddMic->style()->unpolish(btnAddMic);
    btnAddMic->style()->polish(btnAddMic);
}

QString TframeControl::MicStateElement() const
{
    return ::MicStateElement(FMicState);
}
