#pragma once

#include <string>
#include <string_view>

namespace server {

// False when libsodium cannot start; nothing below may be used then.
bool CryptoReady();

// Lower-case hex of `bytes` random bytes from the system's generator.
std::string RandomHex(std::size_t bytes);
// The stored form of a bearer token: hex BLAKE2b-256. Tokens carry 256 random
// bits, so a fast hash is enough; the table never holds a usable token.
std::string TokenDigest(std::string_view token);

// Slow salted password hash (Argon2id) and its check.
std::string HashPassword(std::string_view password);
bool CheckPassword(const std::string& stored, std::string_view password);

}  // namespace server
