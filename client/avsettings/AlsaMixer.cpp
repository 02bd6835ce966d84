/*
 * Controls one sound card's mixer through ALSA. The constructor keeps the handle of the first card
 * that has a microphone boost, a Mic element or a PCM element, and the destructor closes it.
 * Element maps each TMixerControl to that card's element, after applying pending events, and only
 * when the element has the capability the control needs. Volumes are passed as 0 to 65535 and
 * scaled onto each element's own range. The boost is read and set as a switch, whether the card
 * offers it as a switch or as a gain.
 */
#include "client/avsettings/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace {

// Names the drivers give the elements.
const std::initializer_list<const char*> BoostNames = {"Mic Boost", "Mic Boost (+20dB)", "Front Mic Boost",
                                                       "Rear Mic Boost", "Internal Mic Boost", "Mic Boost Volume"};

// Looks up a simple element by name at index 0; the id is allocated on the stack by alloca, so it
// needs no free.
snd_mixer_elem_t* Find(snd_mixer_t* mixer, const char* name)
{
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_index(id, 0);
    snd_mixer_selem_id_set_name(id, name);
    return snd_mixer_find_selem(mixer, id);
}

snd_mixer_elem_t* FindBoost(snd_mixer_t* mixer)
{
    // The first name from BoostNames that the card has wins.
    for (const char* name : BoostNames)
        if (snd_mixer_elem_t* e = Find(mixer, name)) return e;
    return nullptr;
}

snd_mixer_t* OpenCard(const std::string& card)
{
    snd_mixer_t* mixer = nullptr;
    // Each failure after opening closes the handle, so a null return leaves nothing open.
    if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
    if (snd_mixer_attach(mixer, card.c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0
        || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    return mixer;
}

long Scale(uint16_t value, long min, long max)
{
    // Maps 0 to 65535 linearly onto min to max, with a 64-bit product against overflow. Example:
    // range 0 to 31 and value 32767 give 31 * 32767 / 65535 = 15, truncated.
    return min + (long long)(max - min) * value / 65535;
}

uint16_t Unscale(long v, long min, long max)
{
    // A range with no width reads as zero, which also avoids dividing by zero.
    if (max <= min) return 0;
    // Clamps first so an out-of-range reading still fits in 16 bits. Example: range 0 to 31 and a
    // reading of 15 give 15 * 65535 / 31 = 31710, so writing 32767 reads back as 31710.
    return uint16_t((long long)(std::clamp(v, min, max) - min) * 65535 / (max - min));
}

}  // namespace

TAlsaMixer::TAlsaMixer()
{
    int card = -1;
    // snd_card_next sets card to -1 after the last card, ending the loop; a card that fails to
    // open is skipped.
    while (snd_card_next(&card) == 0 && card >= 0) {
        const std::string name = "hw:" + std::to_string(card);
        snd_mixer_t* mixer = OpenCard(name);
        if (!mixer) continue;
        // Cards with none of these elements are closed and the search goes on.
        if (FindBoost(mixer) || Find(mixer, "Mic") || Find(mixer, "PCM")) {
            FMixer = mixer;
            FCard = name;
            return;
        }
        snd_mixer_close(mixer);
    }
}

TAlsaMixer::~TAlsaMixer()
{
    if (FMixer) snd_mixer_close(FMixer);
}

snd_mixer_elem_t* TAlsaMixer::Element(TMixerControl control) const
{
    if (!FMixer) return nullptr;
    // Applies pending mixer events so the element state read below is current.
    snd_mixer_handle_events(FMixer);
    snd_mixer_elem_t* e = nullptr;
    switch (control) {
    case TMixerControl::MicBoost:
        e = FindBoost(FMixer);
        // The boost is accepted in any of four forms, because Switch and SetSwitch handle each
        // one.
        return e && (snd_mixer_selem_has_capture_switch(e) || snd_mixer_selem_has_playback_switch(e)
                     || snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_playback_volume(e))
                   ? e : nullptr;
    case TMixerControl::MicPlaybackVolume:
        e = Find(FMixer, "Mic");
        return e && snd_mixer_selem_has_playback_volume(e) ? e : nullptr;
    case TMixerControl::MicPlaybackMute:
        e = Find(FMixer, "Mic");
        return e && snd_mixer_selem_has_playback_switch(e) ? e : nullptr;
    case TMixerControl::PcmVolume:
        e = Find(FMixer, "PCM");
        return e && snd_mixer_selem_has_playback_volume(e) ? e : nullptr;
    default: return nullptr;
    }
}

bool TAlsaMixer::Has(TMixerControl control)
{
    return Element(control) != nullptr;
}

std::optional<uint16_t> TAlsaMixer::Volume(TMixerControl control)
{
    // Only the two volume controls have a level; any other control gives no value.
    if (control != TMixerControl::MicPlaybackVolume && control != TMixerControl::PcmVolume) return std::nullopt;
    snd_mixer_elem_t* e = Element(control);
    if (!e) return std::nullopt;
    long min = 0, max = 0, best = LONG_MIN;
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
    // Takes the loudest channel, so an unbalanced left and right reads as the higher side.
    for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
        long v = 0;
        if (snd_mixer_selem_has_playback_channel(e, snd_mixer_selem_channel_id_t(ch))
            && snd_mixer_selem_get_playback_volume(e, snd_mixer_selem_channel_id_t(ch), &v) == 0)
            best = std::max(best, v);
    }
    // No readable channel gives no value.
    if (best == LONG_MIN) return std::nullopt;
    return Unscale(best, min, max);
}

bool TAlsaMixer::SetVolume(TMixerControl control, uint16_t value)
{
    if (control != TMixerControl::MicPlaybackVolume && control != TMixerControl::PcmVolume) return false;
    snd_mixer_elem_t* e = Element(control);
    if (!e) return false;
    long min = 0, max = 0;
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
    // One level goes to every channel, so a balance read as its loudest side is flattened.
    return snd_mixer_selem_set_playback_volume_all(e, Scale(value, min, max)) == 0;
}

std::optional<bool> TAlsaMixer::Switch(TMixerControl control)
{
    snd_mixer_elem_t* e = Element(control);
    if (!e) return std::nullopt;
    // State is read from the front-left channel only, while SetSwitch writes every channel.
    const auto ch = SND_MIXER_SCHN_FRONT_LEFT;
    int on = 0;
    long v = 0, min = 0, max = 0;
    if (control == TMixerControl::MicPlaybackMute) {
        if (snd_mixer_selem_get_playback_switch(e, ch, &on) < 0) return std::nullopt;
        return on == 0;  // the switch is "sounds"; muted when off
    }
    if (control != TMixerControl::MicBoost) return std::nullopt;
    // The boost is a switch on some cards and a gain in steps on others.
    if (snd_mixer_selem_has_capture_switch(e)) {
        if (snd_mixer_selem_get_capture_switch(e, ch, &on) < 0) return std::nullopt;
        return on != 0;
    }
    if (snd_mixer_selem_has_playback_switch(e)) {
        if (snd_mixer_selem_get_playback_switch(e, ch, &on) < 0) return std::nullopt;
        return on != 0;
    }
    if (snd_mixer_selem_has_capture_volume(e)) {
        snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        if (snd_mixer_selem_get_capture_volume(e, ch, &v) < 0) return std::nullopt;
        // A gain-style boost counts as on when it is above its minimum.
        return v > min;
    }
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
    if (snd_mixer_selem_get_playback_volume(e, ch, &v) < 0) return std::nullopt;
    return v > min;
}

bool TAlsaMixer::SetSwitch(TMixerControl control, bool on)
{
    snd_mixer_elem_t* e = Element(control);
    if (!e) return false;
    long min = 0, max = 0;
    // Inverted: muting turns the playback switch off.
    if (control == TMixerControl::MicPlaybackMute) return snd_mixer_selem_set_playback_switch_all(e, on ? 0 : 1) == 0;
    if (control != TMixerControl::MicBoost) return false;
    if (snd_mixer_selem_has_capture_switch(e)) return snd_mixer_selem_set_capture_switch_all(e, on) == 0;
    if (snd_mixer_selem_has_playback_switch(e)) return snd_mixer_selem_set_playback_switch_all(e, on) == 0;
    if (snd_mixer_selem_has_capture_volume(e)) {
        snd_mixer_selem_get_capture_volume_range(e, &min, &max);
        // A gain-style boost is set to an end of its range: maximum for on, minimum for off.
        return snd_mixer_selem_set_capture_volume_all(e, on ? max : min) == 0;
    }
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
    return snd_mixer_selem_set_playback_volume_all(e, on ? max : min) == 0;
}
