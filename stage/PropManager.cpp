/*
 * Hands out the gems, items, boxes, decorations and gimmicks of a run from one shared pool. Init
 * has to come first: it builds the pools from the stage's data and the item table, and fills the
 * lists that the random getters draw from. Those getters choose a key by chance and take a part
 * under it, so each key must match the one its pool was added with. Gems also enter
 * spawningExpObjectList, through which PickupField collects and merges them. Gimmicks are placed
 * around the hero when the spawn event arrives, which is heard only while the component is
 * enabled.
 */
#include "stage/PropManager.h"

#include <algorithm>
#include <cmath>

#include "stage/CurrentStage.h"
#include "app/EventManager.h"
#include "app/EventNames.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "data/DropInfo.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "stage/DecoProp.h"
#include "stage/DropBox.h"
#include "stage/Exp.h"
#include "stage/FieldHero.h"
#include "stage/GimmickProp.h"
#include "stage/Prop.h"
#include "stage/StageController.h"
#include "stage/Tile.h"
#include "stage/TileManager.h"

namespace {

ef::Register<PropManager> reg("PropManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

FieldHero* Hero() { return FieldHero::Current(); }

// For draws in which every entry may be chosen.
constexpr auto kNoSkip = [](int) { return false; };

// The gems ordinary monsters drop can lie on the field by the hundred before far ones merge: their
// pools hold that many, so that they do not grow during a run.
int GemCopiesFor(const std::string& itemId) {
    // Gives 400 for a gem in the NORMAL drop list (MERGE_ABOVE of 300 plus 100 spare) and 0 for
    // other items. Init takes the larger of this and the table's count, so 0 leaves the table's
    // count in force.
    try {
        for (const ExpWeightInfo& w : TableManager::Instance()->GetExpDropInfo("NORMAL").WeightInfos)
            if (w.PrefabName == itemId) return static_cast<int>(PickupField::MERGE_ABOVE) + 100;
    } catch (const std::exception&) {
        // Tables without that rank: the item table's count stands.
    }
    return 0;
}

} // namespace

void PropManager::Init() {
    propsPool = CreatePoolManager("PropPool");
    poolLife_ = propsPool;
    gimmickPropList.clear();
    spawningExpObjectList.clear();
    // Room for well over the 300 gems at which far merging starts, so drops do not normally make
    // the vector grow.
    spawningExpObjectList.reserve(1024);
    propNameList.clear();
    // Without the pool holder no pools can be made; GetGameObject then returns null for every key.
    if (!propsPool) return;

    ResManager* res = ResManager::Instance();
    if (StageInfo* stage = CurrentStage::Info().get()) {
        for (const GimmickListInfo& g : stage->StageRes.GimmickList) {
            auto tmpl = res->GetRawObjectWithType<ef::Template>(g.GimmickPath);
            if (!tmpl) {
                ef::Log::Error("PropManager: stage " + stage->StageID + " names the gimmick template '" + g.GimmickPath +
                             "' (" + g.GimmickID + "), which does not exist");
                // One bad entry costs only its own gimmick; the rest of the list still gets pools.
                continue;
            }
            propsPool->AddPool(tmpl, GIMMICK_POOL_COPIES, g.GimmickID);
        }
        if (!stage->StageRes.Props.empty()) {
            const auto decos = ef::Resources::LoadAll<ef::Template>(stage->StageRes.Props);
            // Every tile of the ground picks up to Tile::MAX_DECO - 1 decorations, each of a kind
            // drawn evenly: a kind's pool holds what its share of those picks can come to.
            const int picks = TileManager::MAX_TILES * TileManager::MAX_TILES * (Tile::MAX_DECO - 1);
            // Each kind's chance is one over the number of kinds, 0.2 for five of them. The empty
            // check keeps the division from meeting zero.
            const int copies = decos.empty() ? 0 : CopiesForShare(picks, 1.0 / static_cast<double>(decos.size()));
            for (const auto& tmpl : decos) {
                // The name is both the pool key and the entry GetRandomDecoProp draws, so the two
                // must stay the same.
                propNameList.push_back(tmpl->name);
                propsPool->AddPool(tmpl, std::max(DECO_POOL_COPIES, copies), tmpl->name);
            }
            if (propNameList.empty())
                ef::Log::Error("PropManager: stage " + stage->StageID + " has no decoration templates in '" +
                             stage->StageRes.Props + "'");
        }
    }

    // Items do not depend on the stage, so their pools are made even when there is no current
    // stage.
    for (const ItemResInfo& item : TableManager::Instance()->GetItemResInfoList()) {
        // A missing template gets no pool; drops of it are passed over.
        auto tmpl = res->GetRawObjectWithType<ef::Template>(item.PrefabPath);
        if (!tmpl) continue;
        propsPool->AddPool(tmpl, std::max(item.ItemCreateCount, GemCopiesFor(item.ItemID)), item.ItemID);
    }

    // The weights add up to 100 and can be read as percentages. The keys must be item IDs that
    // have a pool, or GetRandomBox has nothing to hand out.
    randomBox = {RandomCreateObject<std::string>("Box_Bronze", 62), RandomCreateObject<std::string>("Box_Silver", 33),
                 RandomCreateObject<std::string>("Box_Gold", 5)};
}

// Returns null when the template is missing, and also when the new object carries no
// ObjectPoolManager; Init checks for both through the one null test.
ObjectPoolManager* PropManager::CreatePoolManager(const std::string& _setObjectName) {
    auto holder = ef::Resources::Load<ef::Template>(POOL_TEMPLATE);
    if (!holder) {
        ef::Log::Error(std::string("PropManager: the pool holder template is missing: ") + POOL_TEMPLATE);
        return nullptr;
    }
    ef::GameObject* go = holder->Instantiate(nullptr);
    go->name = _setObjectName;
    return go->GetComponent<ObjectPoolManager>();
}

void PropManager::OnEnable() {
    QXSingleton<PropManager>::OnEnable();
    EventManager::Instance()->AddEvent(EventNames::GIMMICK_SPAWN_EVENT, this, &PropManager::GimmickSpawnEvent);
}

void PropManager::OnDisable() {
    // The bus may already be gone when the scene closes, so it is only looked up here. Name,
    // object and method must match those given to AddEvent.
    if (EventManager* bus = EventManager::TryGetInstance())
        bus->RemoveEvent(EventNames::GIMMICK_SPAWN_EVENT, this, &PropManager::GimmickSpawnEvent);
    QXSingleton<PropManager>::OnDisable();
}

ef::GameObject* PropManager::GetGameObject(std::string_view _id) {
    return propsPool ? propsPool->GetGameObject(_id) : nullptr;
}

// Draws a gem by the rank's weights. Returns null when nothing is drawn or the pool gives no gem,
// so callers must check.
Exp* PropManager::GetRandomPickExp(const std::string& _rank) {
    const ExpDropInfo& info = TableManager::Instance()->GetExpDropInfo(_rank);
    // The weights are copied in table order, so the chosen index fits both lists. The member
    // buffer is reused to spare an allocation on each drop.
    weightScratch_.clear();
    for (const ExpWeightInfo& w : info.WeightInfos) weightScratch_.push_back(w.Weight);
    const int chosen = PickWeightedIndex(weightScratch_, ef::Random::value(), kNoSkip);
    if (chosen < 0) return nullptr;
    Exp* gem = GetParts<Exp>(info.WeightInfos[static_cast<std::size_t>(chosen)].PrefabName);
    if (gem) {
        // A gem outside this set would be seen neither by the hero's pickup circle nor by the
        // merges.
        spawningExpObjectList.insert(gem);
        pickupField_.NoteKind(gem);
    }
    return gem;
}

Prop* PropManager::GetRandomItem(ItemDropType _itemType) {
    const ItemDropInfo& info = TableManager::Instance()->GetItemDropInfo(_itemType);
    weightScratch_.clear();
    for (const ItemWeightInfo& w : info.ItemList) weightScratch_.push_back(w.Weight);
    // Items whose template was missing in Init have no pool. Skipping them inside the draw leaves
    // the chance to the other items instead of yielding an empty drop.
    const int chosen = PickWeightedIndex(weightScratch_, ef::Random::value(), [&](int i) {
        return !propsPool || !propsPool->IsExistPool(info.ItemList[static_cast<std::size_t>(i)].ItemID);
    });
    if (chosen < 0) return nullptr;
    Prop* prop = GetParts<Prop>(info.ItemList[static_cast<std::size_t>(chosen)].ItemID);
    if (prop)
        if (Exp* gem = prop->GetComponent<Exp>()) {
            // An item drop can itself be a gem, and then it needs the same entry as one from
            // GetRandomPickExp.
            spawningExpObjectList.insert(gem);
            pickupField_.NoteKind(gem);
        }
    return prop;
}

DropBox* PropManager::GetRandomBox() {
    std::array<float, 3> weights{};
    for (std::size_t i = 0; i < randomBox.size(); ++i) weights[i] = randomBox[i].weight;
    const int chosen = PickWeightedIndex(weights, ef::Random::value(), kNoSkip);
    if (chosen < 0) return nullptr;
    return GetParts<DropBox>(randomBox[static_cast<std::size_t>(chosen)].target);
}

DecoProp* PropManager::GetRandomDecoProp() {
    if (propNameList.empty()) return nullptr;
    // Relies on the integer Range leaving out its upper end, which keeps the index inside the
    // list.
    const int i = ef::Random::Range(0, static_cast<int>(propNameList.size()));
    return GetParts<DecoProp>(propNameList[static_cast<std::size_t>(i)]);
}

GimmickProp* PropManager::GetGimmickObj(std::string_view _id) { return GetParts<GimmickProp>(_id); }

void PropManager::ReturnProp(ef::GameObject* _obj) {
    if (PoolAlive()) propsPool->ReturnParts(_obj);
}

void PropManager::ReturnProp(ef::GameObject* _obj, std::string_view _key) {
    // After the run scene is gone there is nothing to return to.
    if (PoolAlive()) propsPool->ReturnParts(_obj, _key);
}

// A gem that is not in the set is ignored, which matters after a magnet has emptied the set while
// its gems are still flying.
void PropManager::RemoveExp(Exp* _exp) { spawningExpObjectList.erase(_exp); }

void PropManager::MagnetItemEvent() {
    FieldHero* hero = Hero();
    // A gem's flight may end within this call (no rigid body) and take it out of the set: walk a copy.
    magnetScratch_.assign(spawningExpObjectList.begin(), spawningExpObjectList.end());
    // Emptied before the flights begin, so the pulled gems no longer count towards the merge
    // thresholds.
    spawningExpObjectList.clear();
    for (Exp* gem : magnetScratch_)
        if (ef::IsValid(gem) && hero) gem->GetExp(hero);
}

void PropManager::GimmickSpawnEvent(const EventParam* hash) {
    // Each event replaces the previous choice of gimmicks rather than adding to it.
    gimmickPropList.clear();
    if (const auto* list = GetEventValue<std::vector<RandomCreateObject<std::string>>>(hash, EventNames::KEY_Gimmick))
        gimmickPropList = *list;
    // Without a stage controller both limits stay 0 and no gimmick is placed.
    int spawnMin = 0, spawnMax = 0;
    if (StageController* stage = StageController::TryGetInstance()) {
        spawnMin = stage->CurrentApplyScenario.SpawnMin;
        spawnMax = stage->CurrentApplyScenario.SpawnMax;
    }
    const int n = ef::Random::Range(spawnMin, spawnMax);
    for (int i = 0; i < n; ++i) GimmcikCreate();
}

// Places one gimmick in a random direction from the hero, or from the origin when there is none.
void PropManager::GimmcikCreate() {
    FieldHero* hero = Hero();
    const ef::Vector3 p = hero ? hero->transform()->position() : ef::Vector3{};
    ef::Vector2 dir = ef::Random::insideUnitCircle();
    // A vector of almost no length cannot be normalized, so it falls back to pointing right.
    dir = dir.magnitude() > 1e-5f ? dir.normalized() : ef::Vector2{1, 0};
    // Distance is drawn apart from direction, so gimmicks keep a minimum gap from the hero. With a
    // distance of 10 and a rate of 0.5 they would land 5 to 10 units away.
    const float dist = ef::Random::Range(GIMMICK_DISTANCE * GIMMICK_DISTANCE_MIN_RATE, GIMMICK_DISTANCE);
    const ef::Vector3 at{p.x + dir.x * dist, p.y + dir.y * dist, 0};

    const std::string* id = nullptr;
    // A lone entry is taken without a draw, whatever its weight.
    if (gimmickPropList.size() == 1) {
        id = &gimmickPropList.front().target;
    } else {
        weightScratch_.clear();
        for (const auto& g : gimmickPropList) weightScratch_.push_back(g.weight);
        const int chosen = PickWeightedIndex(weightScratch_, ef::Random::value(), kNoSkip);
        if (chosen >= 0) id = &gimmickPropList[static_cast<std::size_t>(chosen)].target;
    }
    if (!id) return;
    if (GimmickProp* gimmick = GetGimmickObj(*id)) gimmick->transform()->set_position(at);
}
