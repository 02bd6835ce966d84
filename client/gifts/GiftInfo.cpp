/*
 * Maps a gift id to its picture's file name and to its resolved path under the program folder.
 */
#include "client/gifts/GiftInfo.h"

#include "shared/ProgramFolder.h"

QString GiftPictureName(int32_t giftId)
{
    return QString::number(giftId) + QStringLiteral(".gif");
}

QString GiftPicturePath(int32_t giftId)
{
    return ResolveProgramPath(QStringLiteral("GiftItem/") + GiftPictureName(giftId));
}
