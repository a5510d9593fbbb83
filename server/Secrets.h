#pragma once
// Random identifiers, device tokens and transfer codes, and the one-way hashes under which tokens
// and codes are stored (libsodium). The service never keeps or logs a token or code in the clear.
#include <optional>
#include <string>
#include <string_view>

namespace efsync::Secrets {

// Throws when libsodium cannot start (no randomness source).
void Init();
// `bytes` random bytes as lower-case hex.
std::string RandomHex(int bytes);
// A device token: 32 random bytes (256 bits), base64url without padding.
std::string NewToken();
// A transfer code: 10 symbols of Crockford's base32 (50 bits) shown as "XXXXX-XXXXX".
std::string NewTransferCode();
// A typed code in canonical form (upper case, no separators, O->0, I/L->1), or nothing when it
// cannot be a code.
std::optional<std::string> NormaliseTransferCode(std::string_view typed);
// SHA-256 of the text, hex.
std::string Hash(std::string_view secret);

} // namespace efsync::Secrets
