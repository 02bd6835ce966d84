/*
 * Keeps ten blocking flags indexed by the enum, with a table of ini keys and captions in the same
 * order. Load reads them from the configuration file, each change writes all ten back, and
 * FillMenu builds check items bound to SetMaskedOff.
 */
#include "client/chat/MaskOffSet.h"

#include "shared/IniFile.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr const char* Section = "MaskOff";

struct TMaskEntry {
    const char* Key;
    const char* Caption;  // UTF-8
};

// Table order must follow the enum, because one index picks both the flag and its entry.
constexpr TMaskEntry Entries[TMaskOffSet::Count] = {
    {"PublicChat", "屏蔽公聊信息"},
    {"PrivateChat", "屏蔽私聊信息"},
    {"UserEL", "屏蔽用户进出信息"},
    {"Gift", "屏蔽礼物信息"},
    {"GiftTipInLaba", "屏蔽礼物在小喇叭提示"},
    {"GiftTipInPrivate", "屏蔽接收礼物在私聊框提示"},
    {"PropSound", "屏蔽道具声音"},
    {"PropShake", "屏蔽道具振动"},
    {"LuxuryGiftInPrivate", "屏蔽大型道具私聊框提示"},
    {"LuckWinning", "屏蔽幸运礼物中奖提示"},
};

bool InRange(int index)
{
    return index >= 0 && index < TMaskOffSet::Count;
}

}  // namespace

const char* TMaskOffSet::KeyName(int index)
{
    return InRange(index) ? Entries[index].Key : "";
}

QString TMaskOffSet::Caption(int index)
{
    return InRange(index) ? QString::fromUtf8(Entries[index].Caption) : QString();
}

void TMaskOffSet::SetConfigFile(const QString& path)
{
    FConfigFile = path;
}

void TMaskOffSet::Load()
{
    FFlags.fill(false);
    // Without a file all flags stay off and nothing is written.
    if (FConfigFile.isEmpty()) return;
    {
        // The block ends the reading object's life before Save creates its own on the same file.
        const TIniFile ini(FConfigFile);
        for (int i = 0; i < Count; ++i) FFlags[i] = ini.ReadBool(Section, Entries[i].Key, false);
    }
    // Writing back stores missing keys as explicit off values.
    Save();
}

void TMaskOffSet::Save()
{
    if (FConfigFile.isEmpty()) return;
    TIniFile ini(FConfigFile);
    for (int i = 0; i < Count; ++i) ini.WriteBool(Section, Entries[i].Key, FFlags[i]);
}

bool TMaskOffSet::IsMaskedOff(int index) const
{
    // Negative indexes wrap through unsigned: -1 becomes 127 and gives false, and 130 becomes 2,
    // PrivateChat.
    const unsigned position = static_cast<unsigned>(index) % 128u;
    return position < static_cast<unsigned>(Count) && FFlags[position];
}

void TMaskOffSet::SetMaskedOff(int index, bool masked)
{
    // Out-of-range indexes change nothing and write nothing.
    if (!InRange(index)) return;
    FFlags[index] = masked;
    Save();
}

void TMaskOffSet::FillMenu(QMenu& menu)
{
    menu.clear();
    for (int i = 0; i < Count; ++i) {
        QAction* item = menu.addAction(Caption(i));
        item->setCheckable(true);
        item->setChecked(FFlags[i]);
        item->setData(i);
        // The check state is set before connecting, so filling the menu triggers no writes. Tying
        // the connection to the menu ends it when the menu is destroyed.
        QObject::connect(item, &QAction::toggled, &menu, [this, i](bool checked) { SetMaskedOff(i, checked); });
    }
}
