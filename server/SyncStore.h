#pragma once
// Accounts, devices, documents and transfer codes of the sync service, on a SyncDatabase. Every
// operation that touches documents or devices takes the account the caller's token belongs to, so
// one account's token can never reach another's rows. Tokens and codes arrive in the clear and are
// stored and looked up only by their hashes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/SyncDatabase.h"

namespace efsync {

struct Credentials {
    std::string account, device, token;
};

struct Document {
    std::string key;
    std::int64_t version = 0;
    std::string text;
};

struct DeviceInfo {
    std::string id, name;
    std::int64_t created = 0;
};

struct TransferCode {
    std::string code;
    std::int64_t expires = 0;  // seconds since 1970
};

enum class RedeemResult { Redeemed, Unknown, TooManyTries };

class SyncStore {
public:
    static constexpr std::int64_t CODE_LIFETIME_SECONDS = 24 * 3600;
    static constexpr int REDEEM_TRIES = 5;
    static constexpr std::int64_t REDEEM_WINDOW_SECONDS = 600;

    SyncStore(ConnectionPool& pool);
    // Makes the tables when missing (safe to run from several processes at once).
    void Migrate();

    Credentials CreateAccount(const std::string& deviceName);
    // The account a live device token belongs to (and its device), or nothing.
    std::optional<std::pair<std::string, std::string>> Authenticate(const std::string& token);

    std::vector<Document> ReadDocuments(const std::string& account);
    // Writes text as the new version of key when the stored version is still `base` (0: the key
    // must not exist yet). Answers the stored document afterwards and whether the write was taken.
    std::pair<bool, Document> WriteDocument(const std::string& account, const std::string& key, std::int64_t base,
                                            const std::string& text);

    // A new code for the account; earlier unused codes of the account stop working.
    TransferCode MakeTransferCode(const std::string& account);
    // Redeems a code for a new device of its account. `address` and `requester` (the caller's own
    // account, may be empty) are the rate-limit keys: REDEEM_TRIES failures of either within
    // REDEEM_WINDOW_SECONDS refuse further tries until they age out.
    RedeemResult Redeem(const std::string& code, const std::string& deviceName, const std::string& address,
                        const std::string& requester, Credentials& out, std::int64_t& retryAfter);

    std::vector<DeviceInfo> ListDevices(const std::string& account);
    // False when the device is not a live device of this account.
    bool RevokeDevice(const std::string& account, const std::string& device);

    // Now, seconds since 1970; tests may move it.
    static std::int64_t Now();
    static void SetClockOffsetForTests(std::int64_t seconds);

private:
    ConnectionPool& pool_;
};

} // namespace efsync
