#include "hero/DataStoreDevice.h"

#include <algorithm>
#include <vector>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "hero/SaveDocuments.h"

namespace {
// Every live store, polled once a frame by the engine hook below.
std::vector<DataStoreDevice*>& LiveStores() {
    // Never destroyed: a store may be closed by another static's destructor at exit.
    static auto* stores = new std::vector<DataStoreDevice*>();
    return *stores;
}

ef::EngineModule saveStorePoll("SaveStorePoll", [](ef::Engine& engine) {
    engine.AddHook(ef::Phase::Update, -1000, [] {
        // By index: a poll may run start-up code that makes or drops a store.
        for (std::size_t i = 0; i < LiveStores().size(); ++i) LiveStores()[i]->Poll();
    });
});

std::string FreshAbilityDocument() {
    TableManager* tables = TableManager::TryGetInstance();
    static const std::vector<std::string> none;
    return SaveDocuments::NewAbilityDocument(tables ? tables->GetAbilityIDList() : none);
}

const char* const kDocumentKeys[] = {SaveDocuments::INFO_KEY, SaveDocuments::CHARA_KEY, SaveDocuments::ABILITY_KEY};
} // namespace

DataStoreDevice::DataStoreDevice() : DataStoreDevice(ef::CloudKeyValueStore::Settings{}) {}

namespace {
ef::CloudKeyValueStore::Settings WithDocumentChecks(ef::CloudKeyValueStore::Settings settings) {
    // A sync never puts a damaged document over a sound one, on either side.
    settings.isSound = [](std::string_view key, bool isText, std::string_view text) {
        if (key != SaveDocuments::INFO_KEY && key != SaveDocuments::CHARA_KEY && key != SaveDocuments::ABILITY_KEY) return true;
        return isText && !SaveDocuments::FindProblem(key, text) && !SaveDocuments::FindValueProblem(key, text);
    };
    settings.backupKey = [](std::string_view key) { return SaveDocuments::DamagedBackupKey(key); };
    // The info document names the account; another account's documents replace these only with
    // these kept aside.
    settings.accountOf = [](std::string_view key, std::string_view text) -> std::optional<std::string> {
        if (key != SaveDocuments::INFO_KEY) return std::nullopt;
        return SaveDocuments::InfoAccountId(text);
    };
    settings.replacedKey = [](std::string_view key) { return SaveDocuments::ReplacedBackupKey(key); };
    return settings;
}
} // namespace

DataStoreDevice::DataStoreDevice(ef::CloudKeyValueStore::Settings settings)
    : cloud_(std::make_unique<ef::CloudKeyValueStore>(WithDocumentChecks(std::move(settings)))) {
    LiveStores().push_back(this);
}

DataStoreDevice::~DataStoreDevice() {
    *alive_ = false;
    OnDisable();
    std::erase(LiveStores(), this);
    // The player data must not write to a closed store (objects destroyed at exit may still try).
    if (OnClosing) OnClosing();
    if (pushScheduled_) {
        // Writes that are on the device but not yet pushed go up now (events are unsubscribed).
        cloud_->Synchronize();
        cloud_->Poll();
    }
}

void DataStoreDevice::Write(const char* key, const std::string& text) {
    cloud_->SetString(key, text);
    PushSoon();
}

void DataStoreDevice::PushSoon() {
    if (pushScheduled_) return;
    pushScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    ef::DelayedCall::After(PUSH_DELAY_SECONDS, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        pushScheduled_ = false;
        RequestSync();
    }, true);
}

void DataStoreDevice::SchedulePoll() {
    std::weak_ptr<bool> alive = alive_;
    ef::DelayedCall::After(0.f, [this, alive] {
        if (auto a = alive.lock(); a && *a) Poll();
    }, true);
}

void DataStoreDevice::Poll() { cloud_->Poll(); }

void DataStoreDevice::RequestSync() {
    cloud_->Synchronize();
    SchedulePoll();
}

void DataStoreDevice::Init(std::function<void(bool)> callback) {
    cloud_->Synchronize([this, callback = std::move(callback)](bool success) {
        // A returning player has done the tutorial already - unless the account was made by a first
        // start that was closed during its tutorial (an older save, without the key, has finished).
        if (IsExistAccount() && SaveDocuments::InfoSaysTutorialDone(cloud_->GetString(SaveDocuments::INFO_KEY)))
            QXPrefs::SetInt(PrefKeys::Tutorial, 1);
        if (callback) callback(success);
    });
    SchedulePoll();
}

bool DataStoreDevice::IsExistAccount() {
    return std::all_of(std::begin(kDocumentKeys), std::end(kDocumentKeys), [this](const char* key) { return cloud_->GetBool(key); });
}

bool DataStoreDevice::CreateAccount() {
    // Reading makes each missing document (and repairs a damaged one); existing ones stay as they are.
    ReadDocument(SaveDocuments::INFO_KEY, SaveDocuments::NewInfoDocument, true);
    ReadDocument(SaveDocuments::CHARA_KEY, SaveDocuments::NewHeroDocument, true);
    ReadDocument(SaveDocuments::ABILITY_KEY, FreshAbilityDocument, true);
    cloud_->SetInt(SaveDocuments::ENCRYPT_KEY, 1);
    PushSoon();
    return true;
}

std::string DataStoreDevice::ReadDocument(const char* key, std::string (*fresh)(), bool creating) {
    std::string text = cloud_->GetString(key);
    const std::string where = "save data: the document under \"" + std::string(key) + "\" in " + cloud_->DevicePath().string();
    std::string damaged;  // the device's unusable text, kept aside
    if (!text.empty()) {
        auto problem = SaveDocuments::FindProblem(key, text);
        if (!problem) return text;
        damaged = text;
        const std::string backup = KeepText(key, text);
        ef::Log::Error(where + " is damaged: " + *problem + "; the damaged text is kept under \"" + backup + "\"");
    } else if (cloud_->HasKey(key)) {
        // Empty text, or a number where a document belongs.
        const std::int64_t number = cloud_->GetInt(key, 0);
        std::string held = cloud_->GetString(key, "\x01") == "\x01" ? std::to_string(number) : std::string();
        if (!held.empty()) {
            damaged = held;
            const std::string backup = KeepText(key, held);
            ef::Log::Error(where + " holds the number " + held + " instead of a document; kept under \"" + backup + "\"");
        } else if (!creating) {
            ef::Log::Warning(where + " is empty");
        }
    } else if (!creating) {
        ef::Log::Warning(where + " is missing");
    }

    // A sound copy on the sync target replaces the damaged or missing one as it stands.
    const std::optional<std::string> remote = cloud_->RemoteString(key);
    if (remote && !SaveDocuments::FindProblem(key, *remote)) {
        if (cloud_->AdoptRemote(key, *remote)) {
            if (!damaged.empty() || !creating)
                ef::Log::Warning("save data: \"" + std::string(key) + "\" is restored from the sync copy in " + cloud_->RemotePath().string());
            return *remote;
        }
    }
    // No sound copy anywhere: keep every field still sound in either copy, start values for the rest.
    // Written as a stand-in, so that a sound copy the target may still get never loses to it.
    std::vector<std::string> report;
    text = SaveDocuments::Salvage(key, damaged, remote.value_or(std::string()), fresh(), report);
    if (!damaged.empty() || remote) {
        std::string fields;
        for (const std::string& line : report) fields += (fields.empty() ? "" : "; ") + line;
        ef::Log::Error("save data: no sound copy of \"" + std::string(key) + "\" on the device or the sync target; " +
                       (fields.empty() ? std::string("every field was salvaged") : "salvaged the rest, took " + fields));
    }
    cloud_->SetProvisional(key, text);
    PushSoon();
    return text;
}

std::string DataStoreDevice::KeepText(const char* key, const std::string& text) {
    const std::string backup = SaveDocuments::DamagedBackupKey(key);
    Write(backup.c_str(), text);
    return backup;
}

void DataStoreDevice::KeepAside(const char* key, const char* why) {
    const std::string text = cloud_->GetString(key);
    if (text.empty()) return;
    const std::string backup = KeepText(key, text);
    ef::Log::Warning("save data: \"" + std::string(key) + "\" is repaired (" + why + "); the stored text is kept under \"" + backup + "\"");
}

void DataStoreDevice::WriteTogether(const std::function<void()>& writes) { cloud_->WriteTogether(writes); }

std::optional<std::string> DataStoreDevice::GetOtherCopy(const char* key) {
    std::optional<std::string> text = cloud_->RemoteString(key);
    if (text && SaveDocuments::FindProblem(key, *text)) return std::nullopt;
    return text;
}

void DataStoreDevice::OnEnable() {
    if (syncToken_) return;
    syncToken_ = cloud_->OnSyncComplete.Add([this](bool success) { OnSyncComplete(success); });
    // Only the completion matters: a changed value is read again on the reload it triggers.
    changedToken_ = cloud_->OnSavedDataChanged.Add([](const std::vector<std::string>&) {});
    userToken_ = cloud_->OnUserChanged.Add([] {});
}

void DataStoreDevice::OnDisable() {
    if (!syncToken_) return;
    cloud_->OnSyncComplete.Remove(syncToken_);
    cloud_->OnSavedDataChanged.Remove(changedToken_);
    cloud_->OnUserChanged.Remove(userToken_);
    syncToken_ = changedToken_ = userToken_ = 0;
}

void DataStoreDevice::OnSyncComplete(bool success) {
    if (!success) return;
    if (OnSynchronised) OnSynchronised();
    ef::Log::Debug("Success Sync");
}

std::string DataStoreDevice::GetInfoData(bool) { return ReadDocument(SaveDocuments::INFO_KEY, SaveDocuments::NewInfoDocument); }
std::string DataStoreDevice::GetHeroData(bool) { return ReadDocument(SaveDocuments::CHARA_KEY, SaveDocuments::NewHeroDocument); }
std::string DataStoreDevice::GetAbilityData(bool) { return ReadDocument(SaveDocuments::ABILITY_KEY, FreshAbilityDocument); }

void DataStoreDevice::SetInfoData(const UserOwnData& data) {
    if (!OnChangedOwnGold.Empty()) OnChangedOwnGold.Invoke(data.Cash);
    Write(SaveDocuments::INFO_KEY, SaveDocuments::InfoDocument(data));
}

void DataStoreDevice::SetHeroData(const std::vector<std::string>& heroIds) {
    Write(SaveDocuments::CHARA_KEY, SaveDocuments::HeroDocument(heroIds));
}

void DataStoreDevice::SetAbilityData(const std::vector<const UserAbilityData*>& abilities) {
    Write(SaveDocuments::ABILITY_KEY, SaveDocuments::AbilityDocument(abilities));
}
