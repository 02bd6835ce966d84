#include "engine/SoundPlayer.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>

// One effect, as the platform's own asynchronous player has one: a new sound
// replaces the one playing.
struct TSoundPlayer::TImpl {
    QSoundEffect Effect;
};

TSoundPlayer::TSoundPlayer() : FImpl(std::make_unique<TImpl>()) {}

TSoundPlayer::~TSoundPlayer() = default;

void TSoundPlayer::Play(const std::string& path)
{
    FImpl->Effect.stop();
    // Loading is asynchronous; play() waits for it.
    FImpl->Effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    FImpl->Effect.play();
}
