// One list of ready-made replies kept in "Reply.dat" of the program folder: the quick replies
// (section "ShortCut") or the auto replies (section "Auto"). Texts are chat text in GBK: HTML
// with emotion codes.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

enum class TReplyKind { ShortCut, Auto };

class TReply {
public:
    // Sets the section and the file and loads.
    explicit TReply(TReplyKind kind);

    // When the file exists: the values of the section's keys, whatever their names, in file
    // order. A missing file leaves the list as it is.
    void LoadReplies();
    // Rewrites the section with the keys "1", "2", ... in list order; false when the file
    // could not be written.
    bool SaveReplies();

    TReplyKind Kind() const { return FKind; }
    const std::string& Section() const { return FSection; }
    const QString& FileName() const { return FPath; }
    const std::vector<std::string>& Texts() const { return FTexts; }
    // Empty when the index is outside the list.
    std::string ReplyText(int index) const;
    // Replaces the list and saves it.
    bool TakeTexts(std::vector<std::string> texts);

private:
    TReplyKind FKind;
    std::string FSection;
    QString FPath;
    std::vector<std::string> FTexts;
};

// A reply as a menu shows it: texts of 24 bytes or more are shortened with "...".
std::string ReplyCaption(std::string_view text);
