// libFuzzer driver for the save documents: the first byte picks the document (info, heroes,
// abilities), the rest is split in two stored copies. The shape check must never crash; a salvage
// of two damaged copies must always give a document of sound shape; and the player data loaded
// from it must pass its own save check (gold never negative, levels within the table, the selected
// hero owned and known, never no hero). A broken promise aborts, which libFuzzer reports.
//
// Seeds: scripts/fuzz-seeds.sh writes shipped-shape documents into the corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "hero/DataStoreImpl.h"
#include "hero/PlayerController.h"
#include "hero/SaveDocuments.h"

namespace {
const char* const kKeys[] = {SaveDocuments::INFO_KEY, SaveDocuments::CHARA_KEY, SaveDocuments::ABILITY_KEY};

[[noreturn]] void Broken(const char* promise, const std::string& detail) {
    std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
    std::abort();
}

// The store interface over documents held in memory, read the way the device store reads them:
// a sound text as it stands, a damaged one salvaged.
class MemoryStore : public DataStoreImpl {
public:
    std::string docs[3];
    std::string Read(int i) {
        if (!SaveDocuments::FindProblem(kKeys[i], docs[i])) return docs[i];
        std::vector<std::string> report;
        docs[i] = SaveDocuments::Salvage(kKeys[i], docs[i], {}, Fresh(i), report);
        return docs[i];
    }
    static std::string Fresh(int i) {
        if (i == 0) return SaveDocuments::NewInfoDocument();
        if (i == 1) return SaveDocuments::NewHeroDocument();
        return SaveDocuments::NewAbilityDocument(TableManager::Instance()->GetAbilityIDList());
    }
    void Init(std::function<void(bool)> callback) override { callback(true); }
    bool IsExistAccount() override { return true; }
    bool CreateAccount() override { return true; }
    void OnEnable() override {}
    void OnDisable() override {}
    std::string GetInfoData(bool) override { return Read(0); }
    std::string GetHeroData(bool) override { return Read(1); }
    std::string GetAbilityData(bool) override { return Read(2); }
    void SetInfoData(const UserOwnData& data) override { docs[0] = SaveDocuments::InfoDocument(data); }
    void SetHeroData(const std::vector<std::string>& heroIds) override { docs[1] = SaveDocuments::HeroDocument(heroIds); }
    void SetAbilityData(const std::vector<const UserAbilityData*>& abilities) override { docs[2] = SaveDocuments::AbilityDocument(abilities); }
};

bool Ready() {
    static const bool ready = [] {
        ef::Log::SetQuiet(true);
        std::vector<std::string> errors;
        return TableManager::Instance()->Load(std::filesystem::path(EMBERFIELD_SOURCE_ASSETS), errors);
    }();
    return ready;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || !Ready()) return 0;
    const int which = data[0] % 3;
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t cut = rest.empty() ? 0 : data[1] % (rest.size() + 1);
    const std::string first = rest.substr(0, cut), second = rest.substr(cut);

    (void)SaveDocuments::FindProblem(kKeys[which], rest);
    std::vector<std::string> report;
    const std::string salvaged = SaveDocuments::Salvage(kKeys[which], first, second, MemoryStore::Fresh(which), report);
    if (auto problem = SaveDocuments::FindProblem(kKeys[which], salvaged)) Broken("a salvaged document is sound", *problem + "\n" + salvaged);

    // The whole text as one stored document, the others sound: load and check it.
    MemoryStore store;
    for (int i = 0; i < 3; ++i) store.docs[i] = MemoryStore::Fresh(i);
    store.docs[which] = rest;
    PlayerController* player = PlayerController::Instance();
    player->CurrentUserOwnData = UserOwnData{};
    player->userCharacterDataList.clear();
    player->Init(&store);
    if (player->OwnGold() < 0) Broken("gold is never negative", store.docs[0]);
    if (player->userCharacterDataList.empty()) Broken("a hero is always owned", store.docs[1]);
    if (!player->IsOwnCharacter(player->SelectedCharacterID())) Broken("the selected hero is owned", store.docs[0] + "\n" + store.docs[1]);
    for (const auto& [id, record] : player->userAbilityDataList) {
        auto info = TableManager::Instance()->GetAbilityInfo(id);
        if (record.Level < 0 || (info && record.Level > info->GetMaxLevel())) Broken("levels lie within the table", store.docs[2]);
    }
    for (int i = 0; i < 3; ++i)
        if (auto problem = SaveDocuments::FindProblem(kKeys[i], store.docs[i])) Broken("saved documents are sound", *problem);
    player->dataStore = nullptr;
    return 0;
}
