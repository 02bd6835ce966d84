// The card's own controls the sound server does not offer: the microphone boost, the
// microphone heard in the speakers and the wave output. Looks through the cards in order and
// uses the first one with any of them; a system without such a card has no controls.
#pragma once

#include <string>

#include "client/avsettings/MixerBackend.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

class TAlsaMixer : public IMixerBackend {
public:
    TAlsaMixer();
    ~TAlsaMixer() override;
    TAlsaMixer(const TAlsaMixer&) = delete;
    TAlsaMixer& operator=(const TAlsaMixer&) = delete;

    // The card in use ("hw:0"), empty when none has the controls.
    const std::string& Card() const { return FCard; }

    bool Has(TMixerControl control) override;
    std::optional<uint16_t> Volume(TMixerControl control) override;
    bool SetVolume(TMixerControl control, uint16_t value) override;
    std::optional<bool> Switch(TMixerControl control) override;
    bool SetSwitch(TMixerControl control, bool on) override;
    // The card's controls are read when asked; no notifications.
    void SetChangeHandler(std::function<void()>) override {}

private:
    snd_mixer_elem_t* Element(TMixerControl control) const;

    snd_mixer_t* FMixer = nullptr;
    std::string FCard;
};
