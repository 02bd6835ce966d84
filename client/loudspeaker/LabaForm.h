// The loudspeaker window: the member writes a short message with a font and emotion
// pictures and sends it as a loudspeaker (seen in the rooms) or a world loudspeaker (dearer).
// The room creates it once, shows it again when asked and routes the message to the engine.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class IClientEngine;
class QLabel;
class QPushButton;
class QRadioButton;
class TSecureWebProfile;
class TframeFont;
class TfrmEmotion;
class THtmlChatEdit;

// The longest loudspeaker text, in bytes of the converted text.
inline constexpr int LabaMaxLength = 200;

// The engine's kind of a loudspeaker: 1 world loudspeaker, 0 loudspeaker.
inline int16_t LabaKind(bool world)
{
    return world ? 1 : 0;
}
// Sends a loudspeaker message (GBK HTML) through the engine; nothing without an engine.
void SendLaba(IClientEngine* engine, const std::string& html, bool world);

class TfrmLaba : public QWidget {
    Q_OBJECT

public:
    // labaFont: the program's loudspeaker font text (GBK), read and kept up to date;
    // configPath: the member's configuration file, written only when it exists;
    // picker: the program's emotion picker, or none.
    TfrmLaba(TSecureWebProfile& profile, std::string& labaFont, QString configPath, TfrmEmotion* picker,
             QWidget* parent = nullptr);

    // "发送喇叭" and Enter: checks the length, then reports the message and empties the edit.
    void SendAction();
    // An emotion picture chosen in the picker (file name in GBK).
    void EmotionChosen(const std::string& fileName);

    THtmlChatEdit* hceLaba() const { return FEdit; }
    TframeFont* frmFont() const { return FFont; }
    QPushButton* btnFont() const { return FFontButton; }
    QPushButton* btnEmotion() const { return FEmotionButton; }
    QPushButton* btnSend() const { return FSendButton; }
    QRadioButton* rbLaba() const { return FLaba; }
    QRadioButton* rbWorldLaba() const { return FWorldLaba; }
    QLabel* lblPrice() const { return FPrice; }

    // Whether a message can reach the server now (the room is signed in); when it
    // cannot, the message stays in the edit. Unset: always.
    std::function<bool()> CanSend;
    // A message to send (GBK HTML) and whether it is a world loudspeaker.
    std::function<void(const std::string& html, bool world)> OnSendLaba;
    // The box of an over-long message; a warning box by default.
    std::function<void(const QString& text, const QString& caption)> OnWarning;

private:
    void EditReady();
    void FontChanged(const std::string& text);
    void ApplyFontToEdit();
    void btnEmotionClick();

    std::string& FLabaFont;
    QString FConfigPath;
    TfrmEmotion* FPicker;

    THtmlChatEdit* FEdit;
    TframeFont* FFont;
    QPushButton* FFontButton;
    QPushButton* FEmotionButton;
    QPushButton* FSendButton;
    QRadioButton* FLaba;
    QRadioButton* FWorldLaba;
    QLabel* FPrice;
};
