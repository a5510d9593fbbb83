#pragma once
// A save store on private files and a player controller on it, over the small fixture tables
// (abilities "HP" [100, 250] and "GOLD" [300]; heroes 1001 (free), 1008, 1002 (300), 1009).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/SqliteDb.h"
#include "hero/DataStoreDevice.h"
#include "hero/PlayerController.h"
#include "test_data_fixture.h"
#include "test_environment.h"

namespace progress_test {

namespace fs = std::filesystem;

// A user data folder of the test's own, so that no test writes to the real data folder.
inline void UseTestDataDir() {
    const fs::path dir = test_env::UniqueTempPath("progress-data");
    fs::create_directories(dir);
    ef::Paths::SetDataDir(dir);
}

class ProgressStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_env::ResetProcessState();
        UseTestDataDir();
        dir_ = test_env::UniqueTempPath("progress");
        fs::create_directories(dir_);
        ef::Prefs::Open(dir_ / "prefs.db");
        std::vector<std::string> errors;
        ASSERT_TRUE(TableManager::Instance()->Load(data_test::FixtureDir(), errors)) << data_test::Joined(errors);
    }
    void TearDown() override {
        store_.reset();
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
        ef::Prefs::Close();
        fs::remove_all(dir_);
    }

    ef::CloudKeyValueStore::Settings Files(const std::string& device = "cloud") const {
        ef::CloudKeyValueStore::Settings s;
        s.devicePath = dir_ / (device + ".db");
        s.remotePath = dir_ / "cloud-remote.db";
        return s;
    }

    // Another device on the same sync target, synchronised once.
    std::unique_ptr<ef::CloudKeyValueStore> OtherDevice(const std::string& name = "other") const {
        auto other = std::make_unique<ef::CloudKeyValueStore>(Files(name));
        Sync(*other);
        return other;
    }
    static bool Sync(ef::CloudKeyValueStore& store) {
        std::optional<bool> ok;
        store.Synchronize([&](bool success) { ok = success; });
        store.Poll();
        return ok.value_or(false);
    }

    // The start-up of APP and the player controller, as the game runs it.
    PlayerController* Start() {
        store_ = std::make_unique<DataStoreDevice>(Files());
        store_->OnEnable();
        std::optional<bool> synced;
        store_->Init([&](bool ok) { synced = ok; });
        for (int i = 0; i < 10 && !synced; ++i) Frame();
        EXPECT_TRUE(synced.has_value()) << "the store's Init never called back";
        PlayerController* player = PlayerController::Instance();
        player->Init(store_.get());
        return player;
    }

    static void Frame(float seconds = 0.1f) { ef::Engine::Get().Frame(seconds); }
    // Lets the store push its writes to the sync target.
    static void Settle() {
        for (int i = 0; i < 30; ++i) Frame();
    }

    std::string Stored(const char* key) { return store_->Cloud().GetString(key); }
    nlohmann::json StoredJson(const char* key) { return nlohmann::json::parse(Stored(key)); }

    // Keys of the device copy that start with a prefix (read from the file, as a developer would).
    std::vector<std::pair<std::string, std::string>> KeysStartingWith(const std::string& prefix) const {
        ef::SqliteDb db(dir_ / "cloud.db");
        auto st = db.Prepare("SELECT key, value FROM entries WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key");
        st.Bind(1, prefix);
        std::vector<std::pair<std::string, std::string>> rows;
        while (st.Step()) rows.emplace_back(st.ColumnText(0), st.ColumnText(1));
        return rows;
    }

    fs::path dir_;
    std::unique_ptr<DataStoreDevice> store_;
};

} // namespace progress_test
