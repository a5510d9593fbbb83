#pragma once
// Synchronises the cloud key-value store's device copy with the emberfield-sync service, when one
// is configured (CloudKeyValueStore::Settings::serviceUrl or $EMBERFIELD_SYNC_URL; in the browser the
// page's ?sync=URL or Module.syncUrl).
//
// The device copy stays the truth the game plays from. The client remembers, per synced key, the
// last version it agreed with the service and that version's text (kept in the store itself under
// "_sync_<key>", written in one transaction with the value), so a key whose value differs from the
// agreed text holds changes made here that wait to be pushed. A round runs on a worker thread
// (in the browser, from Poll through fetch, run again as each answer arrives; see HttpClient.h):
// it creates an account when this device has none, reads the service's documents, pulls newer ones
// and pushes changed ones naming the version they were based on. A push refused as stale is met by
// replaying this device's changes (agreed text -> device value) onto the newer document with the
// game's replay rule, and pushing the result. Results are applied on the main thread by Poll(), and
// a value the player changed meanwhile gets the same replay. Failed rounds are retried with a
// backoff (1 s doubling to 60 s). First contact with an account (a new sign-in, a device that never
// synced) takes the service's value of every key it holds.
//
// The device's credentials (account id, device id, token) are kept in "cloud-account.json" next to
// the device copy, readable by its owner only, and are sent only to the service they came from.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

class CloudKeyValueStore;

class CloudSyncClient {
public:
    // The keys synced with the service, and how this device's own changes (from `base` to `mine`)
    // are replayed onto a newer `theirs`; nothing: keep theirs. The game sets them once at start.
    struct DocumentRules {
        std::vector<std::string> keys;
        std::function<std::optional<std::string>(std::string_view key, std::string_view base, std::string_view mine,
                                                 std::string_view theirs)>
            replay;
    };
    static void SetDocumentRules(DocumentRules rules);
    // The configured service: `setting` when not empty, else $EMBERFIELD_SYNC_URL, else empty.
    static std::string ConfiguredUrl(const std::string& setting);

    CloudSyncClient(CloudKeyValueStore& store, std::string url, std::filesystem::path credentialsPath);
    // Pushes pending changes first, waiting at most QUIT_WAIT.
    ~CloudSyncClient();
    CloudSyncClient(const CloudSyncClient&) = delete;
    CloudSyncClient& operator=(const CloudSyncClient&) = delete;
    static constexpr std::chrono::milliseconds QUIT_WAIT{3000};

    // Queues a round; done(success) runs from a later Poll().
    void Synchronize(std::function<void(bool)> done);
    // Starts due rounds, applies finished ones and raises the store's events. Main thread, each frame.
    void Poll();
    bool Busy() const;

    // The text last agreed with the service for key (the "target's copy").
    std::optional<std::string> AgreedText(std::string_view key) const;
    // Takes the agreed text back as the device value when it is still `expected`.
    bool Adopt(std::string_view key, std::string_view expected);

    const std::string& Url() const;
    // The account this device belongs to (empty until the first round made one).
    std::string AccountId() const;

    // A new transfer code for this account (made first when needed): done(code, error) from Poll().
    void RequestTransferCode(std::function<void(std::string code, std::string error)> done);
    // Moves this device to the code's account: the device's documents are kept aside under
    // "<key>_before_sign_in_<ms>", the store's OnUserChanged is raised and a round takes the
    // account's documents. done(error) from Poll(); empty error: signed in.
    void RequestSignIn(const std::string& code, std::function<void(std::string error)> done);

    // Runs Poll() until nothing is pending or `wait` has passed (command-line tools, tests).
    bool WaitIdle(std::chrono::milliseconds wait);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ef
