// The "Cloud save" popup of the lobby settings, through clicks on its shipped template, with the
// sync service running: it shows the account, makes a transfer code, and a code typed on its keypad
// moves this device to that account and loads its progress.
#include <cstdlib>

#include "engine/platform/CloudSyncClient.h"
#include "engine/ui/UILabel.h"
#include "data/StringConstants.h"
#include "test_screens_fixture.h"
#include "test_sync_fixture.h"
#include "ui/lobby/CloudSavePopup.h"

namespace {
using namespace sync_test;

class SyncPopupTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        syncDir_ = test_env::UniqueTempPath("sync-popup");
        fs::create_directories(syncDir_);
        server_ = std::make_unique<SyncServer>(std::vector<std::string>{"--db", (syncDir_ / "sync.db").string()});
        ASSERT_TRUE(server_->Running()) << server_->Failure();
        // The store of the game under test syncs with this service.
        ::setenv("EMBERFIELD_SYNC_URL", server_->Url().c_str(), 1);
        ScreensTest::SetUp();
    }
    void TearDown() override {
        ScreensTest::TearDown();
        ::unsetenv("EMBERFIELD_SYNC_URL");
    }

    CloudSavePopup* OpenCloudSave() {
        UIManager::Instance()->Show("LobbySettingPopup", nullptr, true, false);
        Step();
        Click("LobbySettingPopup/Window/BtnCloudSave");
        return dynamic_cast<CloudSavePopup*>(Find("CloudSavePopup") ? Find("CloudSavePopup")->GetComponent<CloudSavePopup>() : nullptr);
    }
    void Type(const std::string& code) {
        for (char c : code)
            if (c != '-') Click("CloudSavePopup/Window/Keypad/" + std::string(1, c));
    }

    fs::path syncDir_;
    std::unique_ptr<SyncServer> server_;
};

TEST_F(SyncPopupTest, ACodeTypedOnTheKeypadMovesThisDeviceToItsAccountAndLoadsItsProgress) {
    // Another device's account, with progress of its own.
    ef::HttpClient http(server_->Url());
    Account other = NewAccount(http);
    const std::string docs = "/v1/accounts/" + other.account + "/documents/";
    ASSERT_EQ(Call(http, "PUT", docs + "INFO_KEY", json{{"base", 0}, {"text", R"({"QXID":"OTHERDEVIC","nickname":"OTHERONE","Cash":4321,"SelectedCharacter":"1009"})"}}, other.token).status, 200);
    ASSERT_EQ(Call(http, "PUT", docs + "CHARA_KEY", json{{"base", 0}, {"text", R"([{"CharacterID":"1001"},{"CharacterID":"1009"}])"}}, other.token).status, 200);
    const std::string code = Call(http, "POST", "/v1/accounts/" + other.account + "/transfer-codes", json::object(), other.token).body["code"];

    CloudSavePopup* popup = OpenCloudSave();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->accountId_label->text().substr(0, 10), player_->CurrentUserOwnData.QXID) << "the id the game shows";

    // This device's own code.
    Click("CloudSavePopup/Window/Actions/BtnGetCode");
    EXPECT_EQ(popup->code_label->text().size(), 11u) << popup->code_label->text();
    EXPECT_EQ(popup->status_label->text(), StringConstants::GetString(70064));

    // A wrong code is refused and changes nothing.
    Click("CloudSavePopup/Window/Actions/BtnEnterCode");
    ASSERT_TRUE(Shown("CloudSavePopup/Window/Keypad"));
    Type("00000-00000");
    Click("CloudSavePopup/Window/Keypad/BtnConfirm");
    EXPECT_EQ(popup->status_label->text(), StringConstants::GetString(70067));
    EXPECT_EQ(player_->OwnGold(), startGold_);

    int userChanged = 0;
    store_->Cloud().OnUserChanged.Add([&] { ++userChanged; });
    Click("CloudSavePopup/Window/Actions/BtnEnterCode");
    Type(code);
    EXPECT_EQ(popup->code_label->text(), code);
    Click("CloudSavePopup/Window/Keypad/BtnConfirm");
    EXPECT_EQ(popup->status_label->text(), StringConstants::GetString(70068));
    EXPECT_EQ(userChanged, 1);
    EXPECT_EQ(player_->OwnGold(), 4321);
    EXPECT_TRUE(player_->IsOwnCharacter("1009"));
    EXPECT_EQ(player_->SelectedCharacterID(), "1009");
    EXPECT_EQ(player_->CurrentUserOwnData.QXID, "OTHERDEVIC");
    EXPECT_EQ(store_->Cloud().Service()->AccountId(), other.account);
}

} // namespace
