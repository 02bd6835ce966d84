/*
 * Keeps the hall's categories, its rooms and each room's texts in SQL tables, through TStatement
 * queries on the shared connection. Every room read uses the one column list RoomColumns and the
 * one reader ReadRoom, so the query and the value indices stay in step. Room writes bind their
 * settings through BindRoomSettings and then add only the keys the statement needs. Every write
 * opens a TStoreTransaction and commits only after all its statements succeed. Reads that fail
 * report through FDb.Fail and return an empty list or nullopt, which a caller cannot tell apart
 * from "nothing found".
 */
#include "server/RoomStore.h"

#include "server/StoreStatement.h"

#include <algorithm>
#include <cstring>

namespace {

// The record bytes the server does not interpret, in record order.
struct TPassThrough {
    // The column holds 13 bytes: Reserved110 at offsets 0 to 5, Reserved120 at offset 6, and
    // Reserved130 from offset 7.
    static constexpr std::size_t Size = 6 + 1 + 6;
    static QByteArray From(const TRoomRecord& r)
    {
        QByteArray b;
        b.append(reinterpret_cast<const char*>(r.Reserved110), sizeof r.Reserved110);
        b.append(static_cast<char>(r.Reserved120));
        b.append(reinterpret_cast<const char*>(r.Reserved130), sizeof r.Reserved130);
        return b;
    }
    static void To(const QByteArray& b, TRoomRecord& r)
    {
        // Any other length, such as a null column or a 12-byte value, is ignored rather than
        // copied in part.
        if (static_cast<std::size_t>(b.size()) != Size)
            return;  // a damaged column leaves the bytes zero
        std::memcpy(r.Reserved110, b.constData(), sizeof r.Reserved110);
        r.Reserved120 = static_cast<uint8_t>(b[6]);
        std::memcpy(r.Reserved130, b.constData() + 7, sizeof r.Reserved130);
    }
};

// The order here must match the indices in ReadRoom, from id at 0 to passthrough at 20. Adding or
// reordering a column means changing both.
const char* const RoomColumns =
    "id, category_id, name, owner_id, owner_id2, owner_id3, owner_id4, owner_id5, has_password, "
    "password, gift_interval, allow_dice, free_public_mic, free_private_mic, room_closed, "
    "color_words, allow_public_chat, allow_private_chat, allow_temp_notices, show_entrances, passthrough";

// Reads the current row of a query built on RoomColumns. It starts from a value-initialised entry,
// so fields that TPassThrough::To skips stay zero.
TRoomEntry ReadRoom(const QSqlQuery& q)
{
    TRoomEntry e;
    TRoomRecord& r = e.Record;
    r.RoomId = q.value(0).toUInt();
    e.CategoryId = q.value(1).toUInt();
    r.RoomName.Assign(Text(q.value(2)));
    r.OwnerId = q.value(3).toUInt();
    r.OwnerId2 = q.value(4).toUInt();
    r.OwnerId3 = q.value(5).toUInt();
    r.OwnerId4 = q.value(6).toUInt();
    r.OwnerId5 = q.value(7).toUInt();
    r.HasPassword = static_cast<uint8_t>(q.value(8).toUInt());
    r.Password.Assign(Text(q.value(9)));
    r.GiftDisplayInterval = q.value(10).toUInt();
    r.AllowDice = static_cast<uint8_t>(q.value(11).toUInt());
    r.FreePublicMic = static_cast<uint8_t>(q.value(12).toUInt());
    r.FreePrivateMic = static_cast<uint8_t>(q.value(13).toUInt());
    r.RoomClosed = static_cast<uint8_t>(q.value(14).toUInt());
    r.ColorWords = static_cast<uint8_t>(q.value(15).toUInt());
    r.AllowPublicChat = static_cast<uint8_t>(q.value(16).toUInt());
    r.AllowPrivateChat = static_cast<uint8_t>(q.value(17).toUInt());
    r.AllowTempNotices = static_cast<uint8_t>(q.value(18).toUInt());
    r.ShowEntrances = static_cast<uint8_t>(q.value(19).toUInt());
    TPassThrough::To(q.value(20).toByteArray(), r);
    return e;
}

// Binds every settings placeholder except :id and :category, so both the upsert and the plain
// UPDATE can share it. Callers bind the keys themselves, and UPDATE has no :category, which leaves
// the room's category unchanged.
void BindRoomSettings(QSqlQuery& q, const TRoomRecord& r)
{
    q.bindValue(":name", Bytes(r.RoomName.View()));
    q.bindValue(":owner1", r.OwnerId);
    q.bindValue(":owner2", r.OwnerId2);
    q.bindValue(":owner3", r.OwnerId3);
    q.bindValue(":owner4", r.OwnerId4);
    q.bindValue(":owner5", r.OwnerId5);
    q.bindValue(":has_password", r.HasPassword);
    q.bindValue(":password", Bytes(r.Password.View()));
    q.bindValue(":gift_interval", r.GiftDisplayInterval);
    q.bindValue(":allow_dice", r.AllowDice);
    q.bindValue(":free_public_mic", r.FreePublicMic);
    q.bindValue(":free_private_mic", r.FreePrivateMic);
    q.bindValue(":room_closed", r.RoomClosed);
    q.bindValue(":color_words", r.ColorWords);
    q.bindValue(":allow_public_chat", r.AllowPublicChat);
    q.bindValue(":allow_private_chat", r.AllowPrivateChat);
    q.bindValue(":allow_temp_notices", r.AllowTempNotices);
    q.bindValue(":show_entrances", r.ShowEntrances);
    q.bindValue(":passthrough", TPassThrough::From(r));
}

}  // namespace

// INSERT OR REPLACE writes the whole row, so putting a category again with the same id replaces
// all five of its fields.
bool TRoomStore::PutCategory(const TCategory& c)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "INSERT OR REPLACE INTO categories(id, name, kind, picture, sort_order) "
                              "VALUES(:id, :name, :kind, :picture, :order)");
    s.Bind(":id", c.Id)
        .Bind(":name", std::string_view(c.Name))
        .Bind(":kind", c.Kind)
        .Bind(":picture", c.Picture)
        .Bind(":order", c.Order);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("put category"), s.Error());
    return tx.Commit();
}

std::vector<TCategory> TRoomStore::Categories()
{
    std::vector<TCategory> out;
    // Categories that share a sort_order come back in id order, so the list order is stable.
    TStatement s(FDb, "SELECT id, name, kind, picture, sort_order FROM categories ORDER BY sort_order, id");
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("categories"), s.Error());
        return out;
    }
    while (s.Query().next()) {
        QSqlQuery& q = s.Query();
        out.push_back({q.value(0).toUInt(), Text(q.value(1)), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    }
    return out;
}

// On an id conflict the upsert overwrites every column, category included. This differs from
// UpdateRoomRecord, which leaves category_id alone and fails when the room is missing.
bool TRoomStore::PutRoom(const TRoomEntry& room)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb,
                 "INSERT INTO rooms(id, category_id, name, owner_id, owner_id2, owner_id3, owner_id4, owner_id5, "
                 "has_password, password, gift_interval, allow_dice, free_public_mic, free_private_mic, room_closed, "
                 "color_words, allow_public_chat, allow_private_chat, allow_temp_notices, show_entrances, passthrough) "
                 "VALUES(:id, :category, :name, :owner1, :owner2, :owner3, :owner4, :owner5, :has_password, :password, "
                 ":gift_interval, :allow_dice, :free_public_mic, :free_private_mic, :room_closed, :color_words, "
                 ":allow_public_chat, :allow_private_chat, :allow_temp_notices, :show_entrances, :passthrough) "
                 "ON CONFLICT(id) DO UPDATE SET category_id = excluded.category_id, name = excluded.name, "
                 "owner_id = excluded.owner_id, owner_id2 = excluded.owner_id2, owner_id3 = excluded.owner_id3, "
                 "owner_id4 = excluded.owner_id4, owner_id5 = excluded.owner_id5, has_password = excluded.has_password, "
                 "password = excluded.password, gift_interval = excluded.gift_interval, "
                 "allow_dice = excluded.allow_dice, free_public_mic = excluded.free_public_mic, "
                 "free_private_mic = excluded.free_private_mic, room_closed = excluded.room_closed, "
                 "color_words = excluded.color_words, allow_public_chat = excluded.allow_public_chat, "
                 "allow_private_chat = excluded.allow_private_chat, allow_temp_notices = excluded.allow_temp_notices, "
                 "show_entrances = excluded.show_entrances, passthrough = excluded.passthrough");
    BindRoomSettings(s.Query(), room.Record);
    s.Bind(":id", room.Record.RoomId).Bind(":category", room.CategoryId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("put room"), s.Error());
    return tx.Commit();
}

std::optional<TRoomEntry> TRoomStore::GetRoom(uint32_t roomId)
{
    // The SQL is kept in sqlBytes, a named local, so the pointer handed to TStatement stays valid
    // for the whole lookup.
    QString sql = QStringLiteral("SELECT %1 FROM rooms WHERE id = :id").arg(QString::fromLatin1(RoomColumns));
    QByteArray sqlBytes = sql.toLatin1();
    TStatement s(FDb, sqlBytes.constData());
    s.Bind(":id", roomId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("get room"), s.Error()), std::nullopt;
    // An unknown id returns nullopt with no call to Fail. A query error also returns nullopt, but
    // only after Fail is called.
    if (!s.Query().next())
        return std::nullopt;
    return ReadRoom(s.Query());
}

bool TRoomStore::UpdateRoomRecord(const TRoomRecord& record)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb,
                 "UPDATE rooms SET name = :name, owner_id = :owner1, owner_id2 = :owner2, owner_id3 = :owner3, "
                 "owner_id4 = :owner4, owner_id5 = :owner5, has_password = :has_password, password = :password, "
                 "gift_interval = :gift_interval, allow_dice = :allow_dice, free_public_mic = :free_public_mic, "
                 "free_private_mic = :free_private_mic, room_closed = :room_closed, color_words = :color_words, "
                 "allow_public_chat = :allow_public_chat, allow_private_chat = :allow_private_chat, "
                 "allow_temp_notices = :allow_temp_notices, show_entrances = :show_entrances, "
                 "passthrough = :passthrough WHERE id = :id");
    BindRoomSettings(s.Query(), record);
    s.Bind(":id", record.RoomId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("update room"), s.Error());
    // No row with RoomId matches, so the method returns false without committing. It does not
    // insert the room.
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

std::vector<TRoomEntry> TRoomStore::Rooms()
{
    std::vector<TRoomEntry> out;
    // Rooms come back in ascending id order, each read through ReadRoom.
    QByteArray sql = QStringLiteral("SELECT %1 FROM rooms ORDER BY id").arg(QString::fromLatin1(RoomColumns)).toLatin1();
    TStatement s(FDb, sql.constData());
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("rooms"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadRoom(s.Query()));
    return out;
}

// Returns an empty list both for a category with no rooms and for a failed query, after Fail in
// the latter case.
std::vector<TRoomEntry> TRoomStore::RoomsInCategory(uint32_t categoryId)
{
    std::vector<TRoomEntry> out;
    QByteArray sql = QStringLiteral("SELECT %1 FROM rooms WHERE category_id = :category ORDER BY id")
                         .arg(QString::fromLatin1(RoomColumns))
                         .toLatin1();
    TStatement s(FDb, sql.constData());
    s.Bind(":category", categoryId);
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("rooms in category"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadRoom(s.Query()));
    return out;
}

std::optional<TRoomTexts> TRoomStore::GetRoomTexts(uint32_t roomId)
{
    // The room is checked first so an unknown room gives nullopt. A known room with no stored
    // texts gives all slots empty.
    TStatement exists(FDb, "SELECT 1 FROM rooms WHERE id = :id");
    exists.Bind(":id", roomId);
    if (!exists.Run())
        return FDb.Fail(QStringLiteral("room texts"), exists.Error()), std::nullopt;
    if (!exists.Query().next())
        return std::nullopt;
    // Value-initialising the texts zeroes every byte, so a copied body is terminated and missing
    // slots read as empty.
    TRoomTexts texts{};
    TStatement s(FDb, "SELECT slot, body FROM room_texts WHERE room_id = :id");
    s.Bind(":id", roomId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("room texts"), s.Error()), std::nullopt;
    while (s.Query().next()) {
        int slot = s.Query().value(0).toInt();
        QByteArray body = s.Query().value(1).toByteArray();
        // Rows whose slot is outside 0 to RoomTextCount - 1 are skipped, not rejected.
        if (slot < 0 || slot >= RoomTextCount)
            continue;
        // Always leave room for the terminating zero.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(body.size()), RoomTextSize - 1);
        std::memcpy(texts.Texts[slot].Text, body.constData(), n);
    }
    return texts;
}

bool TRoomStore::PutRoomTexts(uint32_t roomId, const TRoomTexts& texts)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // The existence check runs inside the transaction, so the room is confirmed within the same
    // transaction that writes its texts. An unknown room returns false before any text row is
    // written.
    TStatement exists(FDb, "SELECT 1 FROM rooms WHERE id = :id");
    exists.Bind(":id", roomId);
    if (!exists.Run())
        return FDb.Fail(QStringLiteral("put room texts"), exists.Error());
    if (!exists.Query().next())
        return false;
    // Every slot is written, empty ones included, so an emptied text replaces the text stored
    // before.
    for (int slot = 0; slot < RoomTextCount; ++slot) {
        std::string_view body = texts.Texts[slot].View();
        if (body.size() > RoomTextSize - 1)
            body = body.substr(0, RoomTextSize - 1);  // an unterminated area keeps 500 bytes
        TStatement s(FDb, "INSERT OR REPLACE INTO room_texts(room_id, slot, body) VALUES(:room, :slot, :body)");
        s.Bind(":room", roomId).Bind(":slot", slot).Bind(":body", body);
        // A failure partway through returns before Commit, so the slots already written in this
        // call are not committed.
        if (!s.Run())
            return FDb.Fail(QStringLiteral("put room texts"), s.Error());
    }
    return tx.Commit();
}
