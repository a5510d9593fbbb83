/*
 * Keeps accounts, devices, documents and transfer codes in SQL tables. Each operation takes a
 * connection from the pool for its own duration and holds no state between calls, so several
 * threads or processes can work on one database. Races are settled inside single conditional
 * statements whose RETURNING rows tell who won, and changes that belong together share a
 * transaction. Migrate has to run before the other operations, since they expect the tables to
 * exist.
 */
#include "server/SyncStore.h"

#include <atomic>
#include <chrono>

#include "server/Secrets.h"

namespace efsync {
namespace {
// Added to the system clock in Now. Atomic because a test may move it while server threads read
// the time.
std::atomic<std::int64_t> clockOffset{0};

// The same statements run on SQLite and PostgreSQL: plain types, $N parameters, RETURNING.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, created BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS devices(id TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id),"
    " token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL, created BIGINT NOT NULL, revoked BIGINT)",
    "CREATE INDEX IF NOT EXISTS devices_account ON devices(account)",
    "CREATE TABLE IF NOT EXISTS documents(account TEXT NOT NULL REFERENCES accounts(id), key TEXT NOT NULL,"
    " version BIGINT NOT NULL, body TEXT NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY(account, key))",
    "CREATE TABLE IF NOT EXISTS transfer_codes(code_hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id),"
    " expires BIGINT NOT NULL, used BIGINT)",
    "CREATE INDEX IF NOT EXISTS transfer_codes_account ON transfer_codes(account)",
    "CREATE TABLE IF NOT EXISTS redeem_failures(who TEXT NOT NULL, at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS redeem_failures_who ON redeem_failures(who, at)",
};

std::string Str(std::int64_t v) { return std::to_string(v); }
// SQL NULL reads as 0.
std::int64_t Int(const Param& p) { return p ? std::stoll(*p) : 0; }

std::string DeviceName(const std::string& name) {
    std::string clean;
    // Control characters are dropped. The cast matters where char is signed: bytes from 0x80 up,
    // which make up non-ASCII UTF-8 letters, would be negative there and be dropped as well.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    return clean.substr(0, 64);
}
} // namespace

std::int64_t SyncStore::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
           clockOffset.load();
}
void SyncStore::SetClockOffsetForTests(std::int64_t seconds) { clockOffset = seconds; }

SyncStore::SyncStore(ConnectionPool& pool) : pool_(pool) {}

void SyncStore::Migrate() {
    // Processes starting together may race on CREATE ... IF NOT EXISTS in PostgreSQL; a retry sees
    // the other's tables.
    for (int attempt = 0;; ++attempt) {
        auto c = pool_.Take();
        try {
            // Order matters, since later tables reference accounts. Every statement is IF NOT
            // EXISTS, so a retry can run the list again from the top.
            for (const char* sql : kSchema) c->Query(sql, {});
            return;
        } catch (const DatabaseError&) {
            // The connection that failed is given up, and the next round takes one of its own.
            c.Discard();
            // Attempts count from 0, so the fourth failure reaches the caller.
            if (attempt >= 3) throw;
        }
    }
}

Credentials SyncStore::CreateAccount(const std::string& deviceName) {
    Credentials creds{Secrets::RandomHex(16), Secrets::RandomHex(8), Secrets::NewToken()};
    auto c = pool_.Take();
    // Account and first device are committed together; an account without a device would have no
    // token that reaches it. The account row goes first because the device row references it.
    Transaction tx(*c);
    const std::string now = Str(Now());
    c->Query("INSERT INTO accounts(id, created) VALUES($1, $2)", {creds.account, now});
    c->Query("INSERT INTO devices(id, account, token_hash, name, created) VALUES($1, $2, $3, $4, $5)",
             {creds.device, creds.account, Secrets::Hash(creds.token), DeviceName(deviceName), now});
    tx.Commit();
    return creds;
}

std::optional<std::pair<std::string, std::string>> SyncStore::Authenticate(const std::string& token) {
    // Ends absent or oversized tokens before they cost a hash and a query.
    if (token.empty() || token.size() > 128) return std::nullopt;
    auto c = pool_.Take();
    // A revoked device keeps its row, so this condition is what makes its token stop working.
    auto rows = c->Query("SELECT account, id FROM devices WHERE token_hash = $1 AND revoked IS NULL", {Secrets::Hash(token)});
    if (rows.empty()) return std::nullopt;
    return std::make_pair(*rows[0][0], *rows[0][1]);
}

std::vector<Document> SyncStore::ReadDocuments(const std::string& account) {
    auto c = pool_.Take();
    std::vector<Document> docs;
    for (auto& row : c->Query("SELECT key, version, body FROM documents WHERE account = $1 ORDER BY key", {account}))
        docs.push_back({*row[0], Int(row[1]), *row[2]});
    return docs;
}

std::pair<bool, Document> SyncStore::WriteDocument(const std::string& account, const std::string& key, std::int64_t base,
                                                   const std::string& text) {
    auto c = pool_.Take();
    const std::string now = Str(Now());
    // One conditional statement each: a concurrent writer of the same version makes exactly one win.
    std::vector<Row> taken;
    // Base 0 inserts and relies on the primary key: if the row exists, DO NOTHING returns no row.
    // Any other base updates only while the stored version still equals it. If two writers both
    // send base 3, the first moves the row to 4 and the second matches nothing, so its taken stays
    // empty.
    if (base == 0) {
        taken = c->Query("INSERT INTO documents(account, key, version, body, updated) VALUES($1, $2, 1, $3, $4) "
                         "ON CONFLICT(account, key) DO NOTHING RETURNING version",
                         {account, key, text, now});
    } else {
        taken = c->Query("UPDATE documents SET version = version + 1, body = $3, updated = $4 "
                         "WHERE account = $1 AND key = $2 AND version = $5 RETURNING version",
                         {account, key, text, now, Str(base)});
    }
    if (!taken.empty()) return {true, Document{key, Int(taken[0][0]), text}};
    // This is a separate statement, so it may already see a version newer than the one that beat
    // this write. That does no harm, as the caller needs the latest one for its next try. No row
    // at all is reported as version 0.
    auto rows = c->Query("SELECT version, body FROM documents WHERE account = $1 AND key = $2", {account, key});
    if (rows.empty()) return {false, Document{key, 0, {}}};
    return {false, Document{key, Int(rows[0][0]), *rows[0][1]}};
}

TransferCode SyncStore::MakeTransferCode(const std::string& account) {
    TransferCode code{Secrets::NewTransferCode(), Now() + CODE_LIFETIME_SECONDS};
    auto c = pool_.Take();
    Transaction tx(*c);
    // Removes all code rows of the account, used and expired ones too.
    c->Query("DELETE FROM transfer_codes WHERE account = $1", {account});
    // The hash is taken over the normalised form because Redeem normalises what was typed before
    // hashing it. Both sides must use the same form or no code would ever match.
    c->Query("INSERT INTO transfer_codes(code_hash, account, expires) VALUES($1, $2, $3)",
             {Secrets::Hash(*Secrets::NormaliseTransferCode(code.code)), account, Str(code.expires)});
    tx.Commit();
    return code;
}

RedeemResult SyncStore::Redeem(const std::string& typed, const std::string& deviceName, const std::string& address,
                               const std::string& requester, Credentials& out, std::int64_t& retryAfter) {
    // Works in three steps: refuse when a limit is reached, claim the code, then add a device to
    // the code's account. The result decides which output is set: out for Redeemed, retryAfter for
    // TooManyTries.
    auto c = pool_.Take();
    const std::int64_t now = Now();
    // With now at 10000 this is 9400: a failure at 9401 still counts, one at 9400 does not.
    const std::string since = Str(now - REDEEM_WINDOW_SECONDS);
    // The prefixes keep the two kinds of key apart in the one who column.
    std::vector<std::string> who = {"address:" + address};
    if (!requester.empty()) who.push_back("account:" + requester);
    // Runs before the code is looked at, so even a right code is refused during the wait. A
    // refused try adds no failure row and so does not lengthen the wait.
    for (const std::string& w : who) {
        auto rows = c->Query("SELECT count(*), min(at) FROM redeem_failures WHERE who = $1 AND at > $2", {w, since});
        if (Int(rows[0][0]) >= REDEEM_TRIES) {
            // Waits until the oldest counted failure leaves the window: with now at 10000 and that
            // failure at 9500, 9500 + 600 - 10000 gives 100 seconds.
            retryAfter = std::max<std::int64_t>(1, Int(rows[0][1]) + REDEEM_WINDOW_SECONDS - now);
            return RedeemResult::TooManyTries;
        }
    }
    auto normal = Secrets::NormaliseTransferCode(typed);
    Transaction tx(*c);
    std::vector<Row> used;
    // Text that can't be a code skips the query but still counts as a failed try below.
    if (normal) {
        // Checking and claiming in one statement means two redeemers of the same code can't both
        // get a row back. A code is refused from the second it expires.
        used = c->Query("UPDATE transfer_codes SET used = $2 WHERE code_hash = $1 AND used IS NULL AND expires > $2 RETURNING account",
                        {Secrets::Hash(*normal), Str(now)});
    }
    if (used.empty()) {
        // Clears aged failures of every key, not just this caller's, which keeps the table from
        // growing without end.
        c->Query("DELETE FROM redeem_failures WHERE at <= $1", {since});
        for (const std::string& w : who) c->Query("INSERT INTO redeem_failures(who, at) VALUES($1, $2)", {w, Str(now)});
        // The failed path has to commit too, or the failures just recorded would not count against
        // the next try.
        tx.Commit();
        return RedeemResult::Unknown;
    }
    // The account comes from the claimed code, not from the caller. Claim and new device share the
    // transaction, so a code is not used up without a device to show for it.
    out = Credentials{*used[0][0], Secrets::RandomHex(8), Secrets::NewToken()};
    c->Query("INSERT INTO devices(id, account, token_hash, name, created) VALUES($1, $2, $3, $4, $5)",
             {out.device, out.account, Secrets::Hash(out.token), DeviceName(deviceName), Str(now)});
    tx.Commit();
    return RedeemResult::Redeemed;
}

std::vector<DeviceInfo> SyncStore::ListDevices(const std::string& account) {
    auto c = pool_.Take();
    std::vector<DeviceInfo> list;
    // The id breaks ties between devices created in the same second, so the order is stable.
    for (auto& row : c->Query("SELECT id, name, created FROM devices WHERE account = $1 AND revoked IS NULL ORDER BY created, id", {account}))
        list.push_back({*row[0], *row[1], Int(row[2])});
    return list;
}

bool SyncStore::RevokeDevice(const std::string& account, const std::string& device) {
    auto c = pool_.Take();
    // Marks the row with a time instead of deleting it. The account condition keeps one account
    // from revoking another's device, and a second revoke matches nothing and answers false.
    auto rows = c->Query("UPDATE devices SET revoked = $3 WHERE id = $1 AND account = $2 AND revoked IS NULL RETURNING id",
                         {device, account, Str(Now())});
    return !rows.empty();
}

} // namespace efsync
