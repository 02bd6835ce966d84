// What the room window needs of its chat area: the two chat views, the edit,
// the rolling tip banner, the chat targets, the font and the auto reply; and
// the lines the member sends, reported back for the room to check and send.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QWidget;
class THtmlChatEdit;
class THtmlChatView;

// targetId 0: everyone; html: GBK, as the edit gave it.
using TSendChatEvent = std::function<void(int32_t targetId, const std::string& targetName, bool whisper,
                                          bool autoReply, const std::string& html)>;

class IRoomChatFrame {
public:
    virtual ~IRoomChatFrame() = default;

    virtual QWidget* Widget() = 0;
    virtual THtmlChatView& PublicView() = 0;
    virtual THtmlChatView& PrivateView() = 0;
    virtual THtmlChatEdit& ChatEdit() = 0;

    // The rolling banner takes the fragment (GBK) in place of the one before.
    virtual void SetTip(std::string_view html) = 0;
    // The font settings text "name,size,colour,bold,italic,underline" (GBK).
    virtual void LoadFont(const std::string& settings) = 0;

    // Chat targets; names are GBK.
    virtual void AddTarget(int32_t userId, std::string_view name) = 0;
    virtual void RenameTarget(int32_t userId, std::string_view name) = 0;
    virtual void RemoveTarget(int32_t userId) = 0;

    virtual bool AutoReplyOn() const = 0;
    // GBK; empty when none is chosen.
    virtual std::string AutoReplyText() const = 0;

    // Set by the room: the member's lines, after the frame's own checks and echo.
    TSendChatEvent OnSendChat;
};
