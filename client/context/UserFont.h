// The four font descriptions of the member signed in: "name,size,colour,bold,
// italic,underline" as GBK text, read from the account's "Config.dat".
#pragma once

#include <string>

struct TUserFont {
    std::string ChatFont;
    std::string LabaFont;
    std::string RoomNoticeFont;
    std::string SystemNoticeFont;
};

// "宋体,9,0,0,0,0" in GBK.
const std::string& DefaultFontText();
