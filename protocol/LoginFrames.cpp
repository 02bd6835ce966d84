/*
 * Client and server builders for the login and bank frames. Each one starts a TFrameWriter, whose
 * constructor zero-fills the fixed part and writes only the marker and command. It then copies the
 * caller's values into Fields and returns Bytes(). None of these frames has a text or record tail,
 * so the result is the fixed struct's bytes, and any field not set here stays zero.
 */
#include "protocol/LoginFrames.h"

std::vector<uint8_t> BuildVersionQuery(uint32_t serverIp, uint16_t serverPort, uint32_t memberNumber)
{
    TFrameWriter<TVersionQueryFrame> w;
    w.Fields.ServerIp = serverIp;
    w.Fields.ServerPort = serverPort;
    w.Fields.MemberNumber = memberNumber;
    return w.Bytes();
}

std::vector<uint8_t> BuildLoginRequest(TLoginKind kind, uint32_t memberNumber, std::string_view accountName,
                                       uint32_t tick, std::string_view passwordDigest, std::string_view password,
                                       std::string_view macAddress)
{
    // UserId and the Zero8..Zero14 padding are never set, so they go out as 0, the value that
    // means no user id yet.
    TFrameWriter<TLoginRequestFrame> w;
    auto& f = w.Fields;
    f.Kind = static_cast<uint16_t>(kind);
    f.MemberNumber = memberNumber;
    f.AccountName.Assign(accountName);
    f.Tick = tick;
    f.PasswordDigest.Assign(passwordDigest);
    f.Password.Assign(password);
    f.MacAddress.Assign(macAddress);
    return w.Bytes();
}

std::vector<uint8_t> BuildBankRequest(uint32_t userId, std::string_view passwordDigest, TBankOperation operation,
                                      int32_t amount)
{
    TFrameWriter<TBankRequestFrame> w;
    w.Fields.UserId = userId;
    w.Fields.PasswordDigest.Assign(passwordDigest);
    w.Fields.Operation = static_cast<uint16_t>(operation);
    w.Fields.Amount = amount;
    return w.Bytes();
}

std::vector<uint8_t> BuildVersionReply(uint32_t stored, uint32_t requiredVersion)
{
    TFrameWriter<TVersionReplyFrame> w;
    w.Fields.Stored = stored;
    w.Fields.RequiredVersion = requiredVersion;
    return w.Bytes();
}

std::vector<uint8_t> BuildLoginRefusal(std::string_view errorText)
{
    // MemberNumber, Nickname, the coins and every RoomServers entry stay zero, so a reader learns
    // of the refusal only from the error text.
    TFrameWriter<TLoginReplyFrame> w;
    w.Fields.ErrorText.Assign(errorText);
    return w.Bytes();
}

std::vector<uint8_t> BuildBankReply(std::string_view text, int32_t carriedCoins, int32_t bankCoins)
{
    TFrameWriter<TBankReplyFrame> w;
    w.Fields.Text.Assign(text);
    w.Fields.CarriedCoins = carriedCoins;
    w.Fields.BankCoins = bankCoins;
    return w.Bytes();
}
