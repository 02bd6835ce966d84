// The small editable page in which the member writes a message with emotion pictures and
// a chosen font. Its content becomes the message text for the engine (emotion pictures
// become emotion codes); Enter fires OnEnterChat. The page mirrors its content to the
// program after every change, so TextLength and ReadChatInfo answer at once; the content
// is converted once however often they ask.
#pragma once

#include "client/web/SecureWebView.h"

#include <QJsonValue>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QWebChannel;
class TChatEditBridge;
class THtmlChatEdit;

using TEnterChatEvent = std::function<void(THtmlChatEdit* sender)>;

class THtmlChatEdit : public TSecureWebView {
    Q_OBJECT

public:
    // Loads the start page "editor" of the resource library.
    explicit THtmlChatEdit(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // The message text (GBK) of the content; the editor is emptied. Throws
    // EChatConvertError, keeping the content, when a picture is not an emotion.
    std::string ReadChatInfo();
    // ReadChatInfo wrapped in <FONT STYLE="FontStyle">; empty stays empty.
    std::string GetChatHtml();
    // Bytes ReadChatInfo would give now, without emptying (and without its final trim).
    // Throws EChatConvertError like ReadChatInfo.
    int TextLength() const;

    // Pastes <img src="folder+file"> over the selection, after appending a blank at the
    // end. The folder is remembered.
    void InsertImage(const QString& folder, const QString& fileName);
    // HTML (GBK) pasted over the selection after appending a blank at the end.
    void InsertHtml(std::string_view html);
    // Replaces the content with plain text (GBK) or with HTML (GBK).
    void SetText(std::string_view text);
    void SetHtml(std::string_view html);
    void ClearEdit();
    void FocusEdit();
    // style: FontBold, FontItalic, FontUnderline; colour with red in the low byte; size in
    // points. Also rebuilds FontStyle.
    void ApplyFont(int style, std::string_view fontName, uint32_t colour, int size);
    void SelectAll();
    void Copy();
    void Cut();
    // The clipboard's text (at most 2048 characters), pasted as HTML unless it is empty
    // or starts with a carriage return.
    void PasteClipboard();

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length; }
    // GBK CSS text wrapped around every sent message.
    const std::string& FontStyle() const { return FFontStyle; }
    void SetFontStyle(std::string style) { FFontStyle = std::move(style); }
    const QString& ImagePath() const { return FImagePath; }
    // The editing frame is there and the page has reported in.
    bool Editable() const { return FReady && FHasFrame; }
    // The page has applied every operation asked of it so far.
    bool Idle() const { return FReady && FReportedGeneration >= FGeneration; }

    bool HandleKey(QKeyEvent* event) override;
    // The pop-up menu of the edit.
    QMenu* EditMenu() const { return FMenu; }

    // Enter with a line of a length up to MaxLength; a longer one gets OnWarning instead.
    TEnterChatEvent OnEnterChat;
    // Enter, unchecked, for an owner that checks the line itself; when set, it replaces
    // OnEnterChat and its checks.
    TEnterChatEvent OnEnterKey;
    TEnterChatEvent OnNavigateComplete2;
    // The message box of an over-long message; a warning box by default.
    std::function<void(const QString& text, const QString& caption)> OnWarning;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TChatEditBridge;

    struct TOperation {
        int Generation;
        QString Kind;
        QJsonValue Argument;
    };

    void BuildMenu();
    void Run(const QString& kind, const QJsonValue& argument = QJsonValue());
    void Flush();
    void InsertHtmlText(const QString& html);
    void ReplaceMirror(const QString& content, bool hasText);
    void PageChanged(int generation, const QString& bodyHtml, bool hasText);
    void PageEnter();
    void PageReady(bool hasFrame);
    void PageCrashed();
    // The content converted to message text (before the final trim), kept until the
    // content changes. Throws EChatConvertError.
    const QString& ConvertedContent() const;

    int FMaxLength = 1000;
    std::string FFontStyle;
    QString FImagePath;

    TChatEditBridge* FBridge;
    QWebChannel* FChannel;
    bool FReady = false;
    bool FHasFrame = false;
    int FGeneration = 0;
    int FReportedGeneration = 0;
    QVector<TOperation> FPending;
    QString FBodyHtml;  // mirror of the editing body's outer HTML
    bool FHasText = false;
    mutable bool FConverted = false;
    mutable QString FConvertedFrom;  // the mirror the conversion was made of
    mutable QString FConvertedText;

    QMenu* FMenu = nullptr;
    QAction* FSelectAllItem = nullptr;
    QAction* FCopyItem = nullptr;
    QAction* FCutItem = nullptr;
    QAction* FClearItem = nullptr;
};
