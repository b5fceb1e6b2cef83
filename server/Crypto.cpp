/*
 * Wraps libsodium for tokens and passwords. Random bytes and token digests both leave as text
 * through one hex helper, while a password hash is a string that carries its own salt and cost
 * settings, which is why checking needs nothing but that string and the password.
 */
#include "server/Crypto.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace server {

bool CryptoReady() {
    // The static runs the start-up once, even when threads arrive together. A result of 1 means
    // already started, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
    // sodium_bin2hex also writes a closing zero, so 32 bytes need 65 characters, cut back to 64.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    std::string out = Hex(buffer.data(), buffer.size());
    sodium_memzero(buffer.data(), buffer.size());
    return out;
}

std::string TokenDigest(std::string_view token) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(digest, sizeof digest);
}

std::string HashPassword(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool CheckPassword(const std::string& stored, std::string_view password) {
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace server
