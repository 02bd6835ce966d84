// The ten "hide this kind of message" flags of section "MaskOff" of the
// member's "Config.dat", numbered 0 to 9 in key order.
#pragma once

#include <QString>

#include <array>

class TMaskFlags {
public:
    static constexpr int Count = 10;
    static const char* KeyName(int index);

    // Uses this file from now on and reloads every flag from it.
    void SetFile(const QString& configPath);
    const QString& File() const { return FFile; }
    bool Get(int index) const;
    // Stores the flag and writes it to the file (when one is set).
    void Set(int index, bool hidden);

private:
    QString FFile;
    std::array<bool, Count> FFlags{};
};
