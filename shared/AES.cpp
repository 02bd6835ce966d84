/*
 * Enciphers strings with AES in ECB mode through the OpenSSL EVP interface and turns them into
 * upper-case hexadecimal, and back. CipherFor maps the keySize selector to an EVP cipher and a key
 * length, and Transform runs whole 16-byte blocks through that cipher with EVP padding turned off.
 * EncipherText zero-pads the plain text to whole blocks and puts its 8-byte little-endian length
 * in front before the hex step. DecipherText parses the hex, drops the length and returns the
 * blocks with their padding still in place, which TrimLowChars strips afterwards.
 */
#include "shared/AES.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

constexpr size_t BlockSize = 16;
constexpr size_t LengthSize = 8;

// keyBytes is an out-parameter that is set only on the three valid selectors; any other value
// throws before it is touched.
const EVP_CIPHER* CipherFor(int keySize, size_t& keyBytes)
{
    switch (keySize) {
    case 0:
        keyBytes = 16;
        return EVP_aes_128_ecb();
    case 1:
        keyBytes = 24;
        return EVP_aes_192_ecb();
    case 2:
        keyBytes = 32;
        return EVP_aes_256_ecb();
    default:
        throw std::invalid_argument("Invalid key size");
    }
}

// Runs whole blocks through ECB without padding; input.size() is a multiple of 16.
std::string Transform(std::string_view input, std::string_view keyText, int keySize, bool encrypt)
{
    size_t keyBytes = 0;
    const EVP_CIPHER* cipher = CipherFor(keySize, keyBytes);
    // The buffer holds the largest key and starts zeroed, so a 5-character key with keySize 0 gets
    // 11 zero bytes after it, and a 40-character key with keySize 2 uses only its first 32 bytes.
    unsigned char key[32] = {};
    keyText.copy(reinterpret_cast<char*>(key), std::min(keyText.size(), keyBytes));

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Padding is off because callers pass whole blocks and expect output of the same length; with
    // EVP padding on, enciphering would append an extra block.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw std::runtime_error("Cipher initialisation failed");

    std::string output(input.size(), '\0');
    int written = 0;
    int total = 0;
    // Chunks keep the int length parameter of the EVP interface in range.
    constexpr size_t Chunk = size_t(1) << 24;
    // Chunk is a multiple of 16, so every chunk but the last is whole blocks; for example, 40 MiB
    // of input goes through as 16, 16 and 8 MiB.
    for (size_t done = 0; done < input.size(); done += Chunk) {
        const size_t n = std::min(Chunk, input.size() - done);
        if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(output.data()) + total, &written,
                             reinterpret_cast<const unsigned char*>(input.data()) + done, static_cast<int>(n)) != 1)
            throw std::runtime_error("Cipher failed");
        total += written;
    }
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(output.data()) + total, &written) != 1)
        throw std::runtime_error("Cipher failed");
    total += written;
    output.resize(static_cast<size_t>(total));
    return output;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EncipherText(std::string_view plain, std::string_view key, int keySize)
{
    std::string blocks(plain);
    // Rounds up to whole blocks: 20 bytes become 32, 16 stay 16, and empty text stays empty, so
    // its output is only the 16 hex digits of the length.
    blocks.resize((plain.size() + BlockSize - 1) / BlockSize * BlockSize, '\0');
    std::string bytes(LengthSize, '\0');
    uint64_t length = plain.size();
    // Least significant byte first: a 5-byte plain text gives the prefix 0500000000000000.
    for (size_t i = 0; i < LengthSize; ++i, length >>= 8)
        bytes[i] = static_cast<char>(length & 0xFF);
    bytes += Transform(blocks, key, keySize, true);

    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += Digits[b >> 4];
        hex += Digits[b & 0x0F];
    }
    return hex;
}

std::string DecipherText(std::string_view hex, std::string_view key, int keySize)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    // The condition i + 1 < size stops before a trailing lone digit, which is dropped without an
    // error.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            throw std::runtime_error("Invalid hexadecimal text");
        bytes += static_cast<char>(high << 4 | low);
    }
    if (bytes.size() < LengthSize)
        throw std::runtime_error("Stream read error");
    // The length is not needed: the padding is removed by the caller's trim.
    const std::string_view blocks = std::string_view(bytes).substr(LengthSize);
    // For example, 8 length bytes followed by 20 bytes leaves 20, which is not a multiple of 16
    // and throws.
    if (blocks.size() % BlockSize != 0)
        throw std::runtime_error("Invalid buffer size for decryption");
    // Checked before any work, so a bad key size fails even for an empty remainder.
    size_t keyBytes = 0;
    CipherFor(keySize, keyBytes);
    if (blocks.empty())
        return {};
    return Transform(blocks, key, keySize, false);
}

std::string TrimLowChars(std::string_view text)
{
    // Every byte up to 0x20 counts as low, so along with the zero padding any real leading or
    // trailing spaces, tabs or line breaks are also removed.
    const auto low = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && low(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && low(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}
