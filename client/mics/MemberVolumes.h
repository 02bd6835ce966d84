// The volume a member chose for each other member's sound, remembered by member number for
// the next time that member is on a mic ("MicVolumes.ini" in the member's own folder).
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class TIniFile;

class TMemberVolumes {
public:
    static constexpr int Full = 100;
    // An empty path remembers only for the program's run.
    explicit TMemberVolumes(QString path = {});
    ~TMemberVolumes();

    // 0..100; Full for a member never set.
    int Volume(uint32_t userId) const;
    void SetVolume(uint32_t userId, int volume);

private:
    std::unique_ptr<TIniFile> FFile;
    std::map<uint32_t, int> FVolumes;
};
