// Object pools and the resource cache: pool keys of copies, first-in first-out reuse, on-demand
// copies, returns under unknown keys, the holder's end, and cache hits, misses and type mismatches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/GetInterface.h"
#include "app/ObjectPoolManager.h"
#include "app/ResManager.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace {

// The component that the pool tests hand out and take back. It counts its Init calls, which lets a
// test see whether the pool reset a copy or left it alone.
class PooledGem : public ef::Behaviour, public IInitialization, public IObjectable {
public:
    int resets = 0;
    void Init() override { ++resets; }
};

// The JSON template written by the fixture names its component "TestPooledGem"; this registration
// ties that name to the class. As a namespace-level object it is in place before the tests run.
ef::Register<PooledGem> regGem("TestPooledGem", [](auto& r) { r.template Base<ef::Behaviour>(); });

// Builds a small asset folder with a gem and a pool holder, then loads both through ResManager, so
// the tests work on copies instantiated from real templates.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        dir_ = fs::temp_directory_path() / ("ef-pool-" + std::to_string(::getpid()));
        // A folder left by an ended process with the same id would bring old files along, such as
        // the "Later" prefab that the cache test expects to be missing at first.
        fs::remove_all(dir_);
        Write("Prefab/Item/Gem", R"({"name": "Gem", "components": [{"type": "TestPooledGem"}]})");
        Write("Prefab/Manager/ObjectPool_Temp", R"({"name": "ObjectPool_Temp", "components": [{"type": "ObjectPoolManager"}]})");
        ef::Paths::SetAssetsDir(dir_);
        // The cache is keyed by path and these paths repeat from test to test, so templates loaded
        // from an earlier folder must go before anything is loaded here.
        ef::Resources::ClearCache();
        res = ResManager::Instance();
        res->Init();
        auto holderTemplate = res->GetRawObjectWithType<ef::Template>("Prefab/Manager/ObjectPool_Temp");
        holder = holderTemplate->Instantiate()->GetComponent<ObjectPoolManager>();
        // Loading the gem here also puts its path in the cache, which the resource cache test
        // relies on when it expects no new entry.
        gem = res->GetRawObjectWithType<ef::Template>("Prefab/Item/Gem");
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::Resources::ClearCache();
        fs::remove_all(dir_);
    }
    // The path has no extension, like the paths given to ResManager; ".json" is added here and
    // missing parent folders are created.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / (path + ".json")) << text;
    }

    fs::path dir_;
    ResManager* res = nullptr;
    ObjectPoolManager* holder = nullptr;
    std::shared_ptr<ef::Template> gem;
};

} // namespace

// Everything from the first "(Clone)" on is dropped, including later text: "Big Slime(Clone) 2"
// gives "Big Slime". A name that starts with the mark gives an empty key.
TEST(PoolKeys, TheKeyIsTheNameBeforeTheFirstClone) {
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Slime(Clone)", "Slime"},
        {"Slime(Clone)(Clone)", "Slime"},
        {"Slime", "Slime"},
        {"(Clone)", ""},
        {"Big Slime(Clone) 2", "Big Slime"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetRemoveCloneString(c.name), c.key) << c.name;
}

TEST_F(PoolTest, CopiesAreHandedOutOldestFirstAndAnEmptyPoolMakesANewOne) {
    holder->AddPool(gem, 2, "Gem");
    holder->AddPool(gem, 50, "Gem"); // an existing key keeps its pool
    // Had the second AddPool counted, 52 copies would be queued.
    EXPECT_EQ(holder->QueuedCount("Gem"), 2u);
    EXPECT_EQ(holder->transform()->childCount(), 2);

    PooledGem* a = holder->GetParts<PooledGem>("Gem");
    PooledGem* b = holder->GetParts<PooledGem>("Gem");
    // Both prepared copies are out by now, so this call has to create the third.
    PooledGem* fresh = holder->GetParts<PooledGem>("Gem");
    ASSERT_TRUE(a && b && fresh);
    for (PooledGem* g : {a, b, fresh}) {
        EXPECT_EQ(g->ObjectID, "Gem");
        EXPECT_EQ(g->resets, 1);
        EXPECT_TRUE(g->gameObject()->activeInHierarchy());
        EXPECT_EQ(g->gameObject()->name, "Gem(Clone)");
    }
    // The copy made on demand is also parented to the holder, and being handed out does not detach
    // a copy.
    EXPECT_EQ(holder->transform()->childCount(), 3);

    // The order of these two returns decides the order of the next two takes. The first copy stays
    // out, so the queue holds just these.
    holder->ReturnParts(b, b->ObjectID);
    holder->ReturnParts(fresh->gameObject()); // by name: reset on the way in
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(fresh->resets, 2);
    EXPECT_EQ(holder->GetParts<PooledGem>("Gem"), b);
    EXPECT_EQ(holder->GetParts<PooledGem>("Gem"), fresh);
}

// TopUp takes a total and not an increment: after a pool of 2, a top-up to 5 makes three more.
TEST_F(PoolTest, ATopUpMakesCopiesAheadSoThatACrowdOfThatSizeMakesNone) {
    holder->AddPool(gem, 2, "Gem");
    holder->TopUp("Gem", 5);
    holder->TopUp("Gem", 3);  // fewer than made: nothing
    holder->TopUp("Bat", 9);  // unknown key: nothing
    EXPECT_EQ(holder->QueuedCount("Gem"), 5u);
    EXPECT_EQ(holder->CopiesMade("Gem"), 5u);
    EXPECT_EQ(holder->CopiesMade("Bat"), 0u);
    std::vector<PooledGem*> out;
    // Five copies are taken and returned three times. The count of copies made must stay at 5,
    // which shows that the later rounds reuse the first five.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) out.push_back(holder->GetParts<PooledGem>("Gem"));
        for (PooledGem* g : out) {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->ObjectID, "Gem") << "copies made ahead are stamped like the first ones";
            holder->ReturnParts(g, g->ObjectID);
        }
        // Without this the next round would also return the pointers of the previous one, queueing
        // the same copies twice.
        out.clear();
    }
    EXPECT_EQ(holder->CopiesMade(), 5u);
    // One take here and five in the loop make six, with five queued, so the last one has to be
    // created and the count goes to 6.
    holder->GetParts<PooledGem>("Gem");
    for (int i = 0; i < 5; ++i) holder->GetParts<PooledGem>("Gem");
    EXPECT_EQ(holder->CopiesMade("Gem"), 6u) << "an empty pool still makes a fresh copy, and counts it";
}

// The result is the expected number plus six standard deviations, capped at the number of picks.
// For 324 picks at 0.5 that is 162 + 6 * 9 = 216; for 100 at 0.9 it is 90 + 6 * 3 = 108, cut to
// 100.
TEST(PoolSizing, AKindsShareOfRandomPicksWithRoomForLuck) {
    struct Case {
        int picks;
        double share;
        int copies;
    } cases[] = {
        {324, 0.5, 216},   // 162 expected, six deviations of 9
        {972, 0.25, 324},  // 243 expected, six deviations of 13.5
        {100, 0.9, 100},   // never more than every pick
        {50, 1.0, 50},
        {0, 0.5, 0},
        {100, 0.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CopiesForShare(c.picks, c.share), c.copies) << c.picks << " x " << c.share;
}

TEST_F(PoolTest, UnknownKeysAnswerNothingAndLeaveTheObjectAsItIs) {
    holder->AddPool(gem, 1); // keyed by the template name, no ObjectID
    PooledGem* g = holder->GetParts<PooledGem>("Gem");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ObjectID, "");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(holder->GetGameObject("Bat"), nullptr);
    // With an explicit key, the failed lookup leaves the object active and without another reset.
    holder->ReturnParts(g, "Bat");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("GetObjectError : Object Key is Not Founded"), std::string::npos);
    EXPECT_NE(log.find("ReturnObjectError : Object Key is Not Founded Bat"), std::string::npos);
    EXPECT_TRUE(g->gameObject()->activeSelf());
    EXPECT_EQ(g->resets, 1);

    // Returned by name with an unknown key: reset, but not pooled.
    g->gameObject()->name = "Stranger(Clone)";
    // Here the key comes from the object's name, and the reset happens although the lookup finds
    // no pool: the count rises to 2 while the object stays active.
    holder->ReturnParts(g->gameObject());
    EXPECT_EQ(g->resets, 2);
    EXPECT_TRUE(g->gameObject()->activeSelf());
}

TEST_F(PoolTest, DestroyingTheHolderDestroysTheQueuedCopies) {
    holder->AddPool(gem, 3, "Gem");
    PooledGem* out = holder->GetParts<PooledGem>("Gem");
    // The copy handed out first is child 0, so child 1 is still in the queue. The handle turns
    // false once its object is destroyed, where a raw pointer would dangle.
    ef::Handle<ef::GameObject> queued(holder->transform()->GetChild(1)->gameObject());
    // Left under the holder, this copy would be destroyed along with its parent.
    out->transform()->SetParent(nullptr, false); // placed somewhere in the scene
    ef::Handle<PooledGem> outHandle(out);
    ef::World::Get().DestroyImmediate(holder->gameObject());
    ef::World::Get().FlushDestroyed();
    EXPECT_FALSE(queued);
    EXPECT_TRUE(outHandle) << "copies that are out are not the pool's to destroy";
}

// The fixture has already loaded the gem, so asking again must give the same pointer and leave the
// number of entries unchanged.
TEST_F(PoolTest, TheResourceCacheLoadsAPathOnceAndKeepsMisses) {
    const std::size_t before = res->CachedCount();
    auto first = res->GetRawObjectWithType<ef::Template>("Prefab/Item/Gem");
    EXPECT_EQ(first, gem);
    EXPECT_EQ(res->CachedCount(), before);
    // The same path asked for as another type answers none.
    EXPECT_EQ(res->GetRawObjectWithType<ef::TextAsset>("Prefab/Item/Gem"), nullptr);
    // A miss is cached as none; it stays none even once the file appears.
    EXPECT_EQ(res->GetRawObjectWithType<ef::Template>("Prefab/Item/Later"), nullptr);
    // The file exists from here on, yet the answer remains none because the earlier miss is what
    // the cache holds.
    Write("Prefab/Item/Later", R"({"name": "Later"})");
    EXPECT_EQ(res->GetRawObjectWithType<ef::Template>("Prefab/Item/Later"), nullptr);
    // Unregistered screen names have no path, and the empty path loads nothing.
    EXPECT_EQ(res->GetPopupPath("NoSuchPopup"), "");
    EXPECT_EQ(res->GetPopupUiBase("NoSuchPopup"), nullptr);
    // Screen names are looked up and not used as paths: the requested spelling "BuyTriatsPopup"
    // leads to a file spelled differently, so changing either one alone breaks the link.
    EXPECT_EQ(res->GetPopupPath("BuyTriatsPopup"), "Popup/BuyTraitsPopup");
    EXPECT_EQ(res->GetPagePath("LobbyPage_V2"), "Page/LobbyPage_v2");
    EXPECT_TRUE(res->ExistPageToString("HeroesPopup"));
    EXPECT_FALSE(res->ExistControlToString("HeroesPopup"));
    // A template without a screen on its root is not a screen.
    EXPECT_EQ(res->GetRawObjectConvertToUiBase("Prefab/Item/Gem"), nullptr);
}
