// The member menu of the user list (`popUserList`). Prepared each time it pops
// up over a member, it keeps that member (id, name and the state the captions
// showed) and acts on it, not on whatever is selected when an item is chosen:
// before anything is sent the member must still be present and the engine is
// read anew, since a modal window or a reconnection may have come between.
#pragma once

#include <QObject>
#include <QPoint>

#include <array>
#include <optional>
#include <string>

#include "client/roommenu/MemberMenuRule.h"

class IMemberMenuHost;
class QAction;
class QMenu;
class QWidget;

class TMemberMenu : public QObject {
    Q_OBJECT

public:
    TMemberMenu(IMemberMenuHost& host, QWidget* parent);

    QMenu* Menu() const { return FMenu; }
    QAction* Action(TMemberMenuItem item) const { return FActions[static_cast<std::size_t>(item)]; }

    // Keeps the member and prepares the items; false (and nothing kept) when
    // the member is not present or there is no engine.
    bool Prepare(uint32_t userId);
    // The member the menu acts on, if any.
    std::optional<uint32_t> TargetId() const;
    // What an item does for the kept member.
    void Choose(TMemberMenuItem item);

    // The results of the windows the menu opened, sent only while the member is
    // present, through the engine of the moment. Names and messages are GBK.
    void SendMessageGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const std::string& message);
    void PutSeal(uint32_t userId, int32_t seal, const std::string& name);

private:
    QAction* Add(TMemberMenuItem item, const char* name, const QString& caption);
    void Apply(const TMemberMenuState& state);

    struct TKept {
        TMenuOwnStanding Own;
        TMenuTarget Target;
        std::string Name;  // GBK
    };

    IMemberMenuHost& FHost;
    QMenu* FMenu;
    std::array<QAction*, MemberMenuItemCount> FActions{};
    TTmpManagerCaption FTmpCaption = TTmpManagerCaption::Appoint;
    std::optional<TKept> FKept;
};
