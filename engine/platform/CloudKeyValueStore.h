#pragma once
// The cloud key-value service: a device copy (cloud.db in the user data folder) that every read and
// write uses, synchronised on request with a sync target - another SQLite store standing in for the
// player's cloud account (cloud-remote.db in the data folder unless configured otherwise).
//
// Values are texts or integers. Each write is one SQLite transaction on the device copy, so a
// killed process leaves every key with either its old or its new whole value.
//
// Merge rule (per key). The sync target keeps a version number per key that goes up by one with
// every push; the device copy remembers, per key, the version it last agreed with and whether it
// was written here since.
//  - Not written here: the target's value is taken when its version is newer (sync-down).
//  - Written here, target unchanged since we last agreed: our value is pushed (sync-up).
//  - Written here and on another device (both changed): last writer wins by write time; the other
//    device's value also wins a tie.
//  - A key the target lacks is pushed.
//  - First contact with an account (a device copy that never synced with this target, or whose
//    target now belongs to another account): the target's value wins for every key it holds, so a
//    copy written offline before the first sync never overwrites real progress; keys the target
//    lacks are pushed, so a target that lost its data is refilled from the device.
// A file of either side that is damaged or holds another table layout is set aside as
// "<name>.corrupt-<time>" (kept, never deleted) and made anew; the next sync refills it from the
// other side (a fresh device copy meets the account for the first time, a fresh target lacks every
// key).
// The whole merge runs inside one transaction on each side; concurrent syncs of several devices are
// serialised by the target's write lock.
//
// With a sync service configured (Settings::serviceUrl, $EMBERFIELD_SYNC_URL; in the browser the
// page's ?sync=URL or Module.syncUrl) the service replaces the file target: CloudSyncClient syncs the
// documents with it on a worker thread (through fetch in the browser), and the reads of
// the target (RemoteString, AdoptRemote) answer the text last agreed with the service.
//
// Delivery: Synchronize() only queues the request. The engine calls Poll() once per frame on the
// main thread; it performs queued syncs and runs the events and the completion callbacks there, so
// a callback never runs inside the Synchronize call itself. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

class CloudSyncClient;

// A list of listeners that can be removed by the token Add returned. Listeners added or removed
// while the event runs take effect from its next run.
template <class... Args>
class CloudEvent {
public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler handler) {
        listeners_.push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }
    void Remove(int token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { listeners_.clear(); }
    bool Empty() const { return listeners_.empty(); }
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (e.handler) e.handler(args...);
        }
    }

private:
    struct Entry {
        int token;
        Handler handler;
    };
    std::vector<Entry> listeners_;
    int lastToken_ = 0;
};

class CloudKeyValueStore {
public:
    struct Settings {
        // Empty: DataDir()/cloud.db.
        std::filesystem::path devicePath;
        // Empty: $EMBERFIELD_CLOUD_REMOTE when set, else DataDir()/cloud-remote.db. The target's
        // folder must exist; the file is made on first sync.
        std::filesystem::path remotePath;
        // Milliseconds since 1970 used to stamp writes; empty: the system clock. Tests set it.
        std::function<std::int64_t()> clock;
        // Whether a value is sound for its key (isText false: an integer). When set, a sync never
        // replaces a sound value with an unsound one on either side: it keeps the sound one and sets
        // the other aside on the device under backupKey(key). Empty: every value is sound.
        std::function<bool(std::string_view key, bool isText, std::string_view text)> isSound;
        // Where a value set aside is kept; empty: "<key>_damaged_<ms since 1970>".
        std::function<std::string(std::string_view key)> backupKey;
        // The player account a value names (only some keys name one), or nothing. When the target's
        // values name another account than the device's, a sync that takes them first keeps every
        // device value it replaces under replacedKey(key) and warns with both ids.
        std::function<std::optional<std::string>(std::string_view key, std::string_view text)> accountOf;
        // Where such a replaced value is kept; empty: "<key>_replaced_<ms since 1970>".
        std::function<std::string(std::string_view key)> replacedKey;
        // The emberfield-sync service to sync with instead of the file target (CloudSyncClient);
        // empty: $EMBERFIELD_SYNC_URL when set, else the file target.
        std::string serviceUrl;
    };

    CloudKeyValueStore();
    explicit CloudKeyValueStore(Settings settings);
    ~CloudKeyValueStore();
    CloudKeyValueStore(const CloudKeyValueStore&) = delete;
    CloudKeyValueStore& operator=(const CloudKeyValueStore&) = delete;

    // Reads answer the default for an absent key or one holding the other type.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    // An integer reads true when non-zero, a text when non-empty; an absent key reads the default.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    bool HasKey(std::string_view key) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int64_t value);
    // Runs `writes` (Set* calls) as one transaction on the device copy: a killed process keeps all
    // of them or none. A failing write rolls back the whole group. Calls may nest.
    void WriteTogether(const std::function<void()>& writes);

    // A stand-in value (a document rebuilt after damage): held on the device but never pushed over
    // a value the target holds - the next sync replaces it by the target's value when there is one,
    // and pushes it only where the target has none. A later SetString makes it an ordinary write.
    void SetProvisional(std::string_view key, std::string_view value);

    // The text the sync target holds under key right now, or nothing (no target, no key, not text).
    std::optional<std::string> RemoteString(std::string_view key) const;
    // Takes the target's value of key onto the device as agreed with it (not pushed back), when the
    // target still holds `expected`. False when it does not or the target cannot be read.
    bool AdoptRemote(std::string_view key, std::string_view expected);

    // Queues a synchronisation with the target; done(success) runs from a later Poll().
    void Synchronize(std::function<void(bool success)> done = {});
    // Performs queued synchronisations and delivers their events and callbacks. Call once a frame.
    void Poll();
    bool SyncPending() const;

    // Events, all raised from Poll(): the keys whose device value a sync replaced (before the
    // completion); the target belongs to another account than the one last synced with; and the
    // completion of every sync, with its success flag (before the per-request callbacks).
    CloudEvent<const std::vector<std::string>&> OnSavedDataChanged;
    CloudEvent<> OnUserChanged;
    CloudEvent<bool> OnSyncComplete;

    // The sync service client when a service is configured, else nullptr.
    CloudSyncClient* Service() const;

    const std::filesystem::path& DevicePath() const;
    const std::filesystem::path& RemotePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ef
