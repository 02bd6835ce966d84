// Outside input of the client shell: the hall list document (from the web),
// "room:" links (from hall pages) and the login server's reply frames.
#include <QHostAddress>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/hall/HallListDocument.h"
#include "client/hall/HallRules.h"
#include "protocol/LoginFrames.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    THallList list;
    if (ParseHallList(bytes, list)) {
        for (const TNavigateItem& item : list.Items) {
            Check(item.ListItem == nullptr);
            (void)NavigateDescription(item.Count);
        }
    }

    TRoomLink link;
    (void)ParseRoomLink(QString::fromUtf8(bytes), link);

    TVersionReplyFrame version;
    if (ReadLoginFrame(data, size, version)) Check(size >= sizeof version);
    TBankReplyFrame bank;
    if (ReadLoginFrame(data, size, bank)) Check(bank.Text.View().size() <= 100);
    TLoginReplyFrame reply;
    if (ReadLoginFrame(data, size, reply)) {
        Check(reply.ErrorText.View().size() <= 151);
        Check(reply.Nickname.View().size() <= 31);
        // Only literal addresses: the fuzzer makes no name lookups.
        bool literal = true;
        for (const auto& server : reply.RoomServers) {
            const QString entry = QString::fromLatin1(server.View().data(), static_cast<qsizetype>(server.View().size()));
            const QString host = entry.section(QLatin1Char(','), 0, 0).trimmed();
            if (!entry.trimmed().isEmpty() && QHostAddress(host).protocol() != QAbstractSocket::IPv4Protocol)
                literal = false;
        }
        if (literal) Check(OrderRoomServers(reply, reply.Line).size() <= LoginRoomServerCount);
    }
    return 0;
}
