// The two notice composers of a room: the temporary notice "临时公告" (room
// managers) and the system notice "系统公告" (site managers). Both are a chat
// edit over a font bar; they report the finished text to the room window,
// which sends it through the engine.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "client/gui/Dialogs.h"

class QLabel;
class QPushButton;
class QWidget;
class TSecureWebProfile;
class TframeFont;
class TfrmEmotion;
class THtmlChatEdit;

enum class TNoticeKind { Room, System };

class TfrmNotice : public QDialog {
    Q_OBJECT

public:
    // font: the kept font description (GBK), read and kept up to date; configPath: the
    // member's configuration file, written only when it exists; picker: the program's
    // emotion picker (the temporary notice only), or none.
    TfrmNotice(TNoticeKind kind, TSecureWebProfile& profile, std::string& font, QString configPath,
               TfrmEmotion* picker, QWidget* owner);

    // The text to send (GBK HTML), set before every show.
    std::function<void(const std::string& text)> FOnSend;
    // Message boxes (text, caption, icon).
    std::function<void(const QString&, const QString&, TBoxIcon)> OnBox;

    // The send button (and Enter in the temporary notice).
    void SendAction();
    void EmotionChosen(const std::string& fileName);

    // The system notice's label in front of the text.
    static const std::string& SystemLabel();
    // The system notice's limit, in bytes of the label and the text together.
    static constexpr std::size_t SystemMaxBytes = 250;

    TNoticeKind Kind() const { return FKind; }
    THtmlChatEdit* hceNotice() const { return FEdit; }
    TframeFont* frmFont() const { return FFont; }
    QPushButton* btnSend() const { return FSend; }
    QPushButton* btnFont() const { return FFontButton; }
    QPushButton* btnEmotion() const { return FEmotionButton; }

private:
    void EditReady();
    void FontChanged(const std::string& text);
    void ApplyFontToEdit();
    void btnEmotionClick();
    void Refuse();

    TNoticeKind FKind;
    std::string& FFontText;
    QString FConfigPath;
    TfrmEmotion* FPicker;
    THtmlChatEdit* FEdit;
    TframeFont* FFont;
    QPushButton* FFontButton = nullptr;
    QPushButton* FEmotionButton = nullptr;
    QPushButton* FSend;
};
