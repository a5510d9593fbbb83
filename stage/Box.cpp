/*
 * Turns the first player hit into one random drop and a return to the pickup pool. OnPlayerHit
 * checks isBreak and calls GetItem, which places the drop and puts the box away; OnEnable clears
 * both flags so that a reused box can break again.
 */
#include "stage/Box.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "stage/Prop.h"
#include "stage/PropManager.h"

namespace {
ef::Register<Box> reg("Box", [](auto& r) {
    r.template Base<Enemy>();
    r.Setter("itemDropType", [](Box& box, const ef::Json& j, ef::FieldContext& ctx) {
        if (j.is_string()) {
            if (auto type = ParseEnum<ItemDropType>(j.get<std::string>())) { box.itemDropType = *type; return; }
            ctx.Error("itemDropType '" + j.get<std::string>() + "' is not All or Gold");
        } else if (j.is_number_integer()) {
            box.itemDropType = static_cast<ItemDropType>(j.get<int>());
        } else {
            ctx.Error("itemDropType must be All or Gold");
        }
    });
});
} // namespace

void Box::OnEnable() {
    isBreak = false;
    isDie = false;
}

bool Box::OnPlayerHit(float, bool) {
    if (isBreak) return false;
    GetItem();
    isBreak = true;
    isDie = true;
    return true;
}

void Box::GetItem() {
    PropManager* props = PropManager::TryGetInstance();
    if (!props) return;
    // Placed before the box is put away, while its transform still marks the spot. When no item is
    // drawn the box goes back all the same.
    if (Prop* item = props->GetRandomItem(itemDropType)) item->transform()->set_localPosition(transform()->localPosition());
    props->ReturnProp(gameObject(), ObjectID);
}
