#pragma once
// Texts kept as Base64 of AES-128-CBC cipher text under two fixed key pairs:
// pair 1 for the configuration text, pair 2 for the exchange text handed back to
// callers. Plain text is zero-padded to whole 16-byte blocks; a decrypted text
// ends at its first zero byte. Cipher text that is not a positive multiple of 16
// bytes decrypts to an empty text.
#include <string>

std::string EncryptionAES(const std::string &text);
std::string DecryptionAES(const std::string &base64);
std::string EncryptionAESEx(const std::string &text);
std::string DecryptionAESEx(const std::string &base64);

// Re-encode a pair-1 text to pair 2 (zero-terminated in). Writes the Base64
// characters into out, followed by a zero when room is left. Returns 0,
// ITA_NULL_PTR_ERR for a null pointer, ITA_ILLEGAL_PAPAM_ERR for a negative
// capacity, ITA_BUF_OVERFLOW when the result does not fit (out untouched). The
// result is never longer than in rounded up to a multiple of 4.
int DecryptAndEncrypt(const char *in, char *out, int outCapacity);
