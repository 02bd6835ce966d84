/*
 * Stateless helpers for the mic frames and the control bar, covering rank pictures, snapshot
 * names, mic-state skin names and the choice of media address.
 */
#include "client/mics/MicRules.h"

#include "shared/Roles.h"

#include <QDir>
#include <QFileInfo>

int RankPictureNumber(int role, int vipLevel)
{
    const bool staff = role == RoleViceOwner || role == RoleOwner || IsCastleRole(role);
    const int series = vipLevel / 100;
    // Staff always show their role picture; everyone else shows the vipLevel picture only when
    // vipLevel / 100 is 10 or 20. For example, 1005 shows 1005, while 305 falls back to the role.
    return staff || (series != 10 && series != 20) ? role : vipLevel;
}

QString RankPicturePath(const QString& programFolder, int role, int vipLevel)
{
    return programFolder + QStringLiteral("Dat/%1.gif").arg(RankPictureNumber(role, vipLevel));
}

QString NextSnapshotPath(const QString& folder, uint32_t userId, int& counter)
{
    const QDir dir(folder);
    QString path;
    do {
        ++counter;
        // The counter is padded to at least three digits: user 42 with counter 7 gives
        // "42007.bmp", and from 1000 on the number simply grows longer.
        path = dir.filePath(QStringLiteral("%1%2.bmp").arg(userId).arg(counter, 3, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));
    return path;
}

QString MicStateElement(int micType)
{
    const int state = micType >= MicPublic && micType <= MicPrivateConsent ? micType : MicOff;
    return QStringLiteral("button_mic_state_%1").arg(state);
}

uint32_t ChooseMediaAddress(uint16_t userLine, uint32_t address1, uint32_t address2)
{
    return userLine != 0 && address2 != 0 ? address2 : address1;
}
