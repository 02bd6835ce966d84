// Where the mixer's modes and the mic's mute act in our own capture: what is sent and the
// sound processing used for it.
#pragma once

#include "client/media/AVSettings.h"
#include "client/media/MediaProfile.h"

class ICaptureInputs {
public:
    virtual ~ICaptureInputs() = default;
    virtual TRecordInputs Inputs() const = 0;
    virtual void SetInputs(const TRecordInputs& inputs) = 0;
    virtual void SetProfile(TMediaProfileKind kind) = 0;
};

class TMediaHub;

// The program's capture, through its media hub; the choice is kept in "AVSet.ini".
class THubCaptureInputs : public ICaptureInputs {
public:
    explicit THubCaptureInputs(TMediaHub& hub) : FHub(hub) {}
    TRecordInputs Inputs() const override;
    void SetInputs(const TRecordInputs& inputs) override;
    void SetProfile(TMediaProfileKind kind) override;

private:
    TMediaHub& FHub;
};
