// A mixer backend with the controls a test gives it, recording what was asked of it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/avsettings/CaptureInputs.h"
#include "client/avsettings/MixerBackend.h"

// Operations on a control outside the set given at construction fail or report nothing, and are
// not recorded.
class TFakeMixer : public IMixerBackend {
public:
    explicit TFakeMixer(std::set<TMixerControl> controls) : FControls(std::move(controls)) {}

    bool Has(TMixerControl c) override { return FControls.count(c) > 0; }
    std::optional<uint16_t> Volume(TMixerControl c) override
    {
        if (!Has(c)) return std::nullopt;
        // A present control never set reads 0, as operator[] inserts it.
        return Volumes[c];
    }
    bool SetVolume(TMixerControl c, uint16_t v) override
    {
        if (!Has(c)) return false;
        Volumes[c] = v;
        // Calls keeps successful writes in order; SetSwitch records them as 1 or 0.
        Calls.push_back({c, v});
        return true;
    }
    std::optional<bool> Switch(TMixerControl c) override
    {
        if (!Has(c)) return std::nullopt;
        return Switches[c];
    }
    bool SetSwitch(TMixerControl c, bool on) override
    {
        if (!Has(c)) return false;
        Switches[c] = on;
        Calls.push_back({c, on ? 1 : 0});
        return true;
    }
    // The handler stays public so a test can call it, from any thread, as a change report of this
    // backend.
    void SetChangeHandler(std::function<void()> h) override { Handler = std::move(h); }

    struct TCall {
        TMixerControl Control;
        int Value;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TCall> Calls;
    std::map<TMixerControl, uint16_t> Volumes;
    std::map<TMixerControl, bool> Switches;
    std::function<void()> Handler;

private:
    std::set<TMixerControl> FControls;
};

// A capture that keeps the last inputs and profile set; Profile stays empty until SetProfile is
// called.
class TFakeCapture : public ICaptureInputs {
public:
    TRecordInputs Inputs() const override { return Current; }
    void SetInputs(const TRecordInputs& inputs) override { Current = inputs; }
    void SetProfile(TMediaProfileKind kind) override { Profile = kind; }

    TRecordInputs Current;
    std::optional<TMediaProfileKind> Profile;
};
