/*
 * Tests the text cipher pair. EncipherText writes upper-case hex: 16 digits of plain length, eight
 * bytes low byte first, then the zero-padded plaintext enciphered in 16-byte blocks. DecipherText
 * reverses this and leaves the padding, which TrimLowChars strips. The key-size index 0, 1 or 2
 * selects a 16-, 24- or 32-byte key, cut from the key text or filled with zeros. Malformed hex
 * raises runtime_error with fixed messages, and an out-of-range key size raises invalid_argument.
 */
#include "shared/AES.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Yields `count` bytes stepping from `first`. The char cast wraps each value modulo 256.
std::string Bytes(size_t count, unsigned char first, unsigned char step)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += static_cast<char>(first + i * step);
    return out;
}

const std::string Plain = Bytes(16, 0x00, 0x11); // 00112233445566778899aabbccddeeff

// Known answers of the AES standard (appendix C): plain block above, key 000102...
TEST(AES, StandardVectorsThroughTheTextCipher)
{
    struct TCase {
        int keySize;
        size_t keyBytes;
        const char* cipher;
    } const cases[] = {
        {0, 16, "69C4E0D86A7B0430D8CDB78070B4C55A"},
        {1, 24, "DDA97CA4864CDFE06EAF70A0EC0D7191"},
        {2, 32, "8EA2B7CA516745BFEAFC49904B496089"},
    };
    for (const auto& c : cases) {
        const std::string key = Bytes(c.keyBytes, 0x00, 0x01);
        // The hex starts with "1000000000000000", the length 16 as eight bytes with the low byte
        // first, followed by the single standard cipher block.
        const std::string hex = EncipherText(Plain, key, c.keySize);
        EXPECT_EQ(hex, std::string("1000000000000000") + c.cipher) << c.keySize;
        EXPECT_EQ(DecipherText(hex, key, c.keySize), Plain) << c.keySize;
        // Lower-case digits read the same.
        std::string lower = hex;
        // Digits are lowered one by one to show that decoding accepts either case.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(DecipherText(lower, key, c.keySize), Plain) << c.keySize;
    }
}

TEST(AES, KeyTextIsCutOrFilledWithZeros)
{
    // The explicit length keeps the 13 zero bytes that follow "zqv", so the two keys differ only
    // in being short or filled.
    const std::string zqv("zqv\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    EXPECT_EQ(EncipherText("secret", "zqv", 0), EncipherText("secret", zqv, 0));
    // Only the first 16, 24 or 32 bytes count.
    const std::string longKey = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    for (int size : {0, 1, 2}) {
        // Gives 16, 24 and 32 bytes for sizes 0, 1 and 2.
        const size_t used = 16 + 8 * static_cast<size_t>(size);
        EXPECT_EQ(EncipherText("text", longKey, size), EncipherText("text", longKey.substr(0, used), size)) << size;
        // A key one byte shorter has its last byte filled with zero instead of a key character, so
        // the cipher changes.
        EXPECT_NE(EncipherText("text", longKey, size), EncipherText("text", longKey.substr(0, used - 1), size))
            << size;
    }
    // The same key text under different sizes gives different ciphers, so the size really changes
    // the key.
    EXPECT_NE(EncipherText("text", longKey, 0), EncipherText("text", longKey, 1));
    EXPECT_NE(EncipherText("text", longKey, 1), EncipherText("text", longKey, 2));
}

TEST(AES, LengthPrefixZeroPaddingAndTrim)
{
    struct TCase {
        std::string plain;
        size_t hexSize;
        const char* prefix;
    } const cases[] = {
        {"", 16, "0000000000000000"},
        {"a", 16 + 32, "0100000000000000"},
        {std::string(16, 'x'), 16 + 32, "1000000000000000"},
        {std::string(17, 'x'), 16 + 64, "1100000000000000"},
        {std::string(300, 'y'), 16 + 19 * 32, "2C01000000000000"},
    };
    for (const auto& c : cases) {
        const std::string hex = EncipherText(c.plain, "key", 2);
        EXPECT_EQ(hex.size(), c.hexSize) << c.plain.size();
        EXPECT_EQ(hex.substr(0, 16), c.prefix) << c.plain.size();
        // Output digits are upper case only.
        EXPECT_EQ(hex.find_first_of("abcdef"), std::string::npos);
        const std::string back = DecipherText(hex, "key", 2);
        // The deciphered text keeps the zero padding of its last block; only TrimLowChars removes
        // it.
        EXPECT_EQ(back.size() % 16, 0u);
        EXPECT_EQ(back.substr(0, c.plain.size()), c.plain);
        EXPECT_EQ(back.find_first_not_of('\0', c.plain.size()), std::string::npos);
        EXPECT_EQ(TrimLowChars(back), c.plain);
    }
    // Bytes at or below the space character are cut from both ends. The explicit length keeps the
    // embedded zero bytes, so the trailing "\r\n" and zeros are trimmed along with the leading tab
    // and control byte.
    EXPECT_EQ(TrimLowChars(std::string(" \t\x01http://x/\r\n\0\0", 17)), "http://x/");
    // Bytes of GBK text are above the space character and stay.
    EXPECT_EQ(TrimLowChars("\xCA\xD2\xD6\xF7"), "\xCA\xD2\xD6\xF7");
}

TEST(AES, MalformedInputRaisesTheStreamErrors)
{
    // A valid text to cut or extend for the size and digit errors below.
    const std::string good = EncipherText("hello", "k", 0);
    struct TCase {
        std::string hex;
        const char* message;
    } const cases[] = {
        {"", "Stream read error"},
        {"00000000000000", "Stream read error"},
        {"000000000000000", "Stream read error"},
        {good.substr(0, good.size() - 2), "Invalid buffer size for decryption"},
        {good + "00", "Invalid buffer size for decryption"},
        {"0500000000000000" + std::string(30, 'A'), "Invalid buffer size for decryption"},
        {"05000000000000ZZ", "Invalid hexadecimal text"},
        {good.substr(0, 20) + "G" + good.substr(21), "Invalid hexadecimal text"},
    };
    for (const auto& c : cases) {
        // Each case must throw runtime_error with exactly its message. A case that throws nothing
        // is reported by ADD_FAILURE rather than ending the test.
        try {
            DecipherText(c.hex, "k", 0);
            ADD_FAILURE() << "no error for " << c.hex;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.hex;
        }
    }
    // Just the length: an empty text. A last lone digit is ignored.
    EXPECT_EQ(DecipherText("0000000000000000", "k", 0), "");
    // One trailing lone digit is dropped before the size checks.
    EXPECT_EQ(DecipherText(good + "F", "k", 0), DecipherText(good, "k", 0));
    EXPECT_THROW(EncipherText("x", "k", 3), std::invalid_argument);
    EXPECT_THROW(DecipherText(good, "k", -1), std::invalid_argument);
}

} // namespace
