// The member's blocking settings: ten flags that hide kinds of messages, kept in section
// "MaskOff" of the member's configuration file and offered as a menu of check items.
// One instance serves the whole program.
#pragma once

#include <QString>

#include <array>

class QMenu;

class TMaskOffSet {
public:
    static constexpr int Count = 10;
    enum : int {
        PublicChat = 0,
        PrivateChat,
        UserEL,
        Gift,
        GiftTipInLaba,
        GiftTipInPrivate,
        PropSound,
        PropShake,
        LuxuryGiftInPrivate,
        LuckWinning,
    };

    // Key of the flag in section "MaskOff"; empty beyond the ten.
    static const char* KeyName(int index);
    // Its menu caption.
    static QString Caption(int index);

    void SetConfigFile(const QString& path);
    const QString& ConfigFile() const { return FConfigFile; }
    // Reads the ten flags (missing ones are off), then writes all ten back.
    void Load();
    // Writes all ten flags.
    void Save();

    // The flag at the index taken modulo 128; false beyond the ten.
    bool IsMaskedOff(int index) const;
    // Sets one flag and writes all ten.
    void SetMaskedOff(int index, bool masked);

    // Clears the menu and adds ten check items, checked as the flags are; choosing one
    // toggles its flag and writes all ten.
    void FillMenu(QMenu& menu);

private:
    QString FConfigFile;
    std::array<bool, Count> FFlags{};
};
