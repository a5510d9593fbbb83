#pragma once
// The save store on the cloud key-value service (engine/platform/CloudKeyValueStore): the device
// copy cloud.db, synchronised with the sync target cloud-remote.db. Each document is one key, and
// each write of a key is one transaction, so a killed process keeps every document whole.
//
// A stored document that is not of its shape does not stop the game and never costs progress: the
// read logs what is wrong under which key and keeps the damaged text under "<KEY>_damaged_<UTC
// time>"; a sound copy on the sync target then replaces it as it stands, and only when there is
// none is the document rebuilt from every field still sound in either copy, starting values for
// the rest. A rebuilt (or newly made) document is a stand-in: it never overwrites a sound copy
// the target holds, and a sync never replaces a sound document with a damaged one either way.
//
// The service's queued syncs are delivered by Poll(): a sync request schedules one on the next
// frame, and an engine hook polls every store once a frame as well. Written documents are pushed
// to the sync target by a sync shortly after the write (one for a burst of writes), and by a last
// sync when the store is closed with writes not yet pushed.
#include <memory>
#include <string>

#include "engine/platform/CloudKeyValueStore.h"
#include "hero/DataStoreImpl.h"

class DataStoreDevice : public DataStoreImpl {
public:
    // On the default files of the user data folder.
    DataStoreDevice();
    // On the given files (tests, tools).
    explicit DataStoreDevice(ef::CloudKeyValueStore::Settings settings);
    ~DataStoreDevice() override;
    DataStoreDevice(const DataStoreDevice&) = delete;
    DataStoreDevice& operator=(const DataStoreDevice&) = delete;

    void Init(std::function<void(bool success)> callback) override;
    bool IsExistAccount() override;
    bool CreateAccount() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string GetInfoData(bool IsEncrypt = false) override;
    void SetInfoData(const UserOwnData& data) override;
    std::string GetHeroData(bool IsEncrypt = false) override;
    void SetHeroData(const std::vector<std::string>& heroIds) override;
    std::string GetAbilityData(bool IsEncrypt = false) override;
    void SetAbilityData(const std::vector<const UserAbilityData*>& abilities) override;
    void KeepAside(const char* key, const char* why) override;
    void WriteTogether(const std::function<void()>& writes) override;
    std::optional<std::string> GetOtherCopy(const char* key) override;

    // Asks for another synchronisation (its outcome arrives through the enable hook's events).
    void RequestSync();
    // Delivers queued synchronisations and their events.
    void Poll();

    ef::CloudKeyValueStore& Cloud() { return *cloud_; }
    // Real seconds between a write and the sync that pushes it.
    static constexpr float PUSH_DELAY_SECONDS = 1.0f;

private:
    // The document under key, checked; a missing or damaged one is replaced by `fresh()` first
    // (a missing one quietly while the account is being created).
    std::string ReadDocument(const char* key, std::string (*fresh)(), bool creating = false);
    // Keeps text under a new "<KEY>_damaged_<time>" key and returns that key.
    std::string KeepText(const char* key, const std::string& text);
    void SchedulePoll();
    // Writes a document and asks for a push soon.
    void Write(const char* key, const std::string& text);
    void PushSoon();
    void OnSyncComplete(bool success);

    std::unique_ptr<ef::CloudKeyValueStore> cloud_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int syncToken_ = 0, changedToken_ = 0, userToken_ = 0;
    bool pushScheduled_ = false;
};
