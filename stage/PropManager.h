#pragma once
// Owns everything on the field that is not a monster: gems, gold, items, treasure and field boxes,
// scenario gimmicks, tile decorations and the small effect objects (damage numbers, hit flashes, the
// debuff mark, the flash blast, boss blockers). Builds the "PropPool" holder when a run starts, makes
// the weighted drops, spawns gimmicks when a scenario asks and lets the magnet pull every gem in.
// Lives with the run scene.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventParam.h"
#include "app/ObjectPoolManager.h"
#include "app/QXSingleton.h"
#include "data/DataEnums.h"
#include "data/RandomCreateObject.h"
#include "stage/PickupField.h"

namespace ef {
class GameObject;
}
class DecoProp;
class DropBox;
class Exp;
class GimmickProp;
class Prop;

// The weighted walk every drop uses: r = value in [0, 1] x sum; the first entry whose weight reaches the
// remaining r wins, otherwise its weight comes off r. `skip(i)` passes an entry over (its weight still
// comes off). Returns the index, or -1 when nothing is chosen.
template <class Weights, class Skip>
int PickWeightedIndex(const Weights& weights, float random01, Skip skip) {
    float sum = 0;
    for (float w : weights) sum += w;
    float r = random01 * sum;
    int i = 0;
    for (float w : weights) {
        if (!skip(i) && w >= r) return i;
        r -= w;
        ++i;
    }
    return -1;
}

class PropManager : public QXSingleton<PropManager> {
public:
    static constexpr const char* kClassName = "PropManager";
    static constexpr const char* POOL_TEMPLATE = "Prefab/Manager/ObjectPool_Temp";
    static constexpr int GIMMICK_POOL_COPIES = 30;
    static constexpr int DECO_POOL_COPIES = 60;
    static constexpr float GIMMICK_DISTANCE = 5.f;
    static constexpr float GIMMICK_DISTANCE_MIN_RATE = 0.9f;

    ObjectPoolManager* propsPool = nullptr;
    std::vector<RandomCreateObject<std::string>> gimmickPropList;
    // Gems handed out and not yet collected; the magnet pulls them all.
    ExpFieldSet spawningExpObjectList;
    // Finds the gems the hero reaches and merges far ones (gems are not in the physics world).
    PickupField& pickupField() { return pickupField_; }
    std::array<RandomCreateObject<std::string>, 3> randomBox{};
    std::vector<std::string> propNameList;

    void Init();
    // The pool holder still exists (at the end of a run it may go before the objects that use it).
    bool PoolAlive() const { return static_cast<bool>(poolLife_); }
    ObjectPoolManager* CreatePoolManager(const std::string& _setObjectName);

    ef::GameObject* GetGameObject(std::string_view _id);
    template <class T>
    T* GetParts(std::string_view _id) {
        return propsPool ? propsPool->GetParts<T>(_id) : nullptr;
    }

    Exp* GetRandomPickExp(const std::string& _rank);
    Prop* GetRandomItem(ItemDropType _itemType);
    DropBox* GetRandomBox();
    DecoProp* GetRandomDecoProp();
    GimmickProp* GetGimmickObj(std::string_view _id);

    void ReturnProp(ef::GameObject* _obj);
    void ReturnProp(ef::GameObject* _obj, std::string_view _key);
    void RemoveExp(Exp* _exp);
    void MagnetItemEvent();

    // Bus: "GIMMICK_SPAWN_EVENT" with "Gimmick" = the scenario's weighted gimmick ids.
    void GimmickSpawnEvent(const EventParam* hash);
    void GimmcikCreate();

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool IsDontDestroyOnLoad() override { return false; }

private:
    ef::Handle<ObjectPoolManager> poolLife_;
    PickupField pickupField_;
    std::vector<Exp*> magnetScratch_;
    std::vector<float> weightScratch_;
};
