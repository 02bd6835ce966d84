// The string cipher: AES (FIPS-197) in ECB mode over zero-padded blocks, carried as
// upper-case hexadecimal text after an 8-byte little-endian length of the plain text.
#pragma once

#include <string>
#include <string_view>

// keySize 0, 1 or 2 selects a 16, 24 or 32-byte key; the key text is cut to that length or
// filled up with zero bytes. Any other keySize throws std::invalid_argument.
std::string EncipherText(std::string_view plain, std::string_view key, int keySize);
// Returns the deciphered blocks, zero padding included (see TrimLowChars). Throws
// std::runtime_error: "Stream read error" when the text holds fewer than the 8 length bytes,
// "Invalid buffer size for decryption" when the rest is not whole 16-byte blocks, and
// "Invalid hexadecimal text" for a pair that is not two hexadecimal digits. A last lone
// digit is ignored.
std::string DecipherText(std::string_view hex, std::string_view key, int keySize);
// Removes leading and trailing bytes at or below the space character (the zero padding).
std::string TrimLowChars(std::string_view text);
