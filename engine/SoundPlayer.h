// Playing a sound file without waiting for it. The engine asks an ISoundPlayer
// so that it needs no multimedia library itself; only libPellwort links the
// real player, tests give the handler a fake one.
#pragma once

#include <memory>
#include <string>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing the file at `path` (an absolute local path, UTF-8) and
    // returns at once; a sound still playing is stopped. Failures are silent.
    virtual void Play(const std::string& path) = 0;
};

// The real player on Qt Multimedia. Create and use it on the event-loop thread.
class TSoundPlayer final : public ISoundPlayer {
public:
    TSoundPlayer();
    ~TSoundPlayer() override;
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    void Play(const std::string& path) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
