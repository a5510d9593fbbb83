/*
 * Draws identifiers, tokens and transfer codes from libsodium's random generator and hashes
 * secrets for storage. Init has to succeed before the rest is used. Hash works on the exact bytes
 * it is given, so a transfer code, new or typed, must go through NormaliseTransferCode first: with
 * and without its dash it gives different digests.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <stdexcept>

namespace efsync::Secrets {
namespace {
// I, L, O and U are left out. The 32 symbols must match the bound of the random draw in
// NewTransferCode.
constexpr char kCodeAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCodeLength = 10;
} // namespace

void Init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string RandomHex(int bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    // The extra character is for the terminating NUL that sodium_bin2hex writes; pop_back removes
    // it again.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

std::string NewToken() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // This length counts the NUL too: 32 bytes give 43 characters plus one, and the resize below
    // trims to 43.
    const std::size_t len = sodium_base64_ENCODED_LEN(sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string out(len, '\0');
    sodium_bin2base64(out.data(), out.size(), raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::char_traits<char>::length(out.c_str()));
    sodium_memzero(raw, sizeof raw);
    return out;
}

std::string NewTransferCode() {
    std::string code;
    for (int i = 0; i < kCodeLength; ++i) {
        if (i == kCodeLength / 2) code += '-';
        code += kCodeAlphabet[randombytes_uniform(32)];
    }
    return code;
}

std::optional<std::string> NormaliseTransferCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        if (std::string_view(kCodeAlphabet).find(c) == std::string_view::npos) return std::nullopt;
        code += c;
        if (code.size() > kCodeLength) return std::nullopt;
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

std::string Hash(std::string_view secret) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

} // namespace efsync::Secrets
