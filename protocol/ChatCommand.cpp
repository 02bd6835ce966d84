/*
 * Turns a command code into its name for logs. It looks up the code's row, then uses that row's
 * index in Names, which is built from the same list in the same order.
 */
#include "protocol/ChatCommand.h"

namespace {
// NUL-terminated copies of the names, generated from the same list.
#define SOLVANE_NAME_ITEM(Name, Code, Out, In, Tail) {static_cast<uint32_t>(Code), #Name},
struct TNameEntry {
    uint32_t Code;
    const char* Name;
};
constexpr TNameEntry Names[] = {SOLVANE_CHAT_COMMANDS(SOLVANE_NAME_ITEM)};
#undef SOLVANE_NAME_ITEM
static_assert(std::size(Names) == std::size(ChatCommands));
}  // namespace

const char* ChatCommandName(uint32_t code)
{
    const TChatCommandInfo* info = FindChatCommand(code);
    if (!info) return "Unknown";
    return Names[info - ChatCommands].Name;
}
