// The small rules of the mic frames and the mic control: which rank picture a slot shows,
// how snapshots are named, which media address a member uses, how the hosts of private
// mics answer requests to watch.
#pragma once

#include <QString>

#include <cstdint>

// Mic types: -1 off the mic, 0 "leave" in the mic menu, 1 public, 2 private for anybody,
// 3 private for VIPs, 4 private with the host's consent.
inline constexpr int MicOff = -1;
inline constexpr int MicLeave = 0;
inline constexpr int MicPublic = 1;
inline constexpr int MicPrivateAll = 2;
inline constexpr int MicPrivateVip = 3;
inline constexpr int MicPrivateConsent = 4;
inline constexpr int PublicSlots = 3;

// The number of the picture "Dat/<n>.gif" a slot shows beside the name.
int RankPictureNumber(int role, int vipLevel);
// "<program folder>Dat/<n>.gif"
QString RankPicturePath(const QString& programFolder, int role, int vipLevel);

// The next free "<folder>/<user id><counter, three digits>.bmp": the counter goes up once and
// again while that file exists.
QString NextSnapshotPath(const QString& folder, uint32_t userId, int& counter);

// The skin element naming the own mic state on the mic button.
QString MicStateElement(int micType);

// The media server of a mic: the second address on a network line other than 0 when given.
uint32_t ChooseMediaAddress(uint16_t userLine, uint32_t address1, uint32_t address2);
