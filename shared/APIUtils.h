// Name tables of member attributes and small helpers both deliverables use.
// Every text is GBK bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Display names; an unknown code gives an empty text (MicTypeName: "not on a mic").
std::string RoleName(int role);
std::string VipLevelName(int vip);
std::string WeekStarName(int weekStar);
std::string UserTitle(int role, int vip, int weekStar);
std::string MicTypeName(int micType);
std::string PartnerPlatformName(int code);
// Doubles as the picture name "Dat\<code>.gif".
std::string PartnerPlatformCode(int code);
bool IsTopRank(int role, int vip);

// "<" and ">" become entities; the text is cut at its first CR LF.
std::string EscapeHtml(std::string_view text);
// Texts of at least limit bytes are shortened to fewer than limit - 3 bytes, plus the
// following double-byte character if one starts there, and "..." is appended.
std::string TruncateText(std::string_view text, int limit);

// Appends "[<date> <time>] <line>" CR LF to "<program folder>Log/<month>-<day>.log".
// Never fails loudly: a line that cannot be written is lost.
void WriteLog(std::string_view line);
// Replaces the wall clock of WriteLog (tests); nullptr restores the real one.
void SetLogClock(std::time_t (*clock)());

// ip4 in network byte order: its bytes in memory are the octets in order.
std::string IpToText(uint32_t ip4);
// Keeps everything up to the last '.', then "***".
std::string MaskIp(std::string_view text);
// First IPv4 address of the name in network byte order, 0 when there is none.
uint32_t ResolveHost(std::string_view host);

// First adapter address that is not all zeros and contains neither "00-50-56" nor "00-53-45",
// as six lower-case hexadecimal pairs joined by "-"; empty when none qualifies.
std::string GetMacAddress();
// The choice GetMacAddress makes, over hardware addresses in adapter order; addresses that
// are not six bytes long are skipped.
std::string SelectMacAddress(const std::vector<std::vector<uint8_t>>& adapters);

// True when a V4L2 device under /dev reports the video capture capability.
bool HasVideoCaptureDevice();
// As above over the "video*" entries of another folder (tests).
bool HasVideoCaptureDeviceIn(const char* folder);

// The remembered network line in the per-user store (see UserRegistry.h); a missing value
// is written as 0 and read as 0.
int ReadNetType();
void WriteNetType(int value);

// Prints the line (converted for the terminal) when "Debug.txt" exists in the current folder.
void DebugLine(std::string_view line);
