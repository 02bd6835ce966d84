/*
 * Keeps one section of the reply file as an ordered list of GBK texts. The list is loaded when the
 * object is built and written back on each save. TakeTexts replaces the whole list and saves it at
 * once. SaveReplies erases the section, then writes the texts under keys numbered from 1, with
 * line breaks turned into spaces first.
 */
#include "client/catalogues/Reply.h"

#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

constexpr int kCaptionLimit = 24;

QString ReplyFilePath()
{
    const QString found = ResolveProgramPath(QStringLiteral("Reply.dat"));
    return found.isEmpty() ? ProgramFolder() + QStringLiteral("Reply.dat") : found;
}

// One line per value in an INI file: a line break inside a reply would cut it in two and turn
// its second half into a key of its own.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

} // namespace

TReply::TReply(TReplyKind kind)
    : FKind(kind), FSection(kind == TReplyKind::ShortCut ? "ShortCut" : "Auto"), FPath(ReplyFilePath())
{
    LoadReplies();
}

void TReply::LoadReplies()
{
    const TIniFile ini(FPath);
    // This returns before the clear, so with no file the list keeps whatever it already held.
    if (!ini.Exists())
        return;
    FTexts.clear();
    for (const std::string& key : ini.ReadSection(FSection))
        FTexts.push_back(ini.ReadString(FSection, key, ""));
}

bool TReply::SaveReplies()
{
    TIniFile ini(FPath);
    bool written = ini.EraseSection(FSection);
    for (size_t i = 0; i < FTexts.size(); ++i)
        written = ini.WriteString(FSection, std::to_string(i + 1), OneLine(FTexts[i])) && written;
    if (!written)
        WriteLog("TReply.SaveReplies: cannot write " + ToGbk(FPath));
    return written;
}

std::string TReply::ReplyText(int index) const
{
    // Negative or too-large indexes give an empty string instead of an out-of-range access.
    if (index < 0 || index >= static_cast<int>(FTexts.size()))
        return {};
    return FTexts[static_cast<size_t>(index)];
}

bool TReply::TakeTexts(std::vector<std::string> texts)
{
    FTexts = std::move(texts);
    return SaveReplies();
}

std::string ReplyCaption(std::string_view text)
{
    return TruncateText(text, kCaptionLimit);
}
