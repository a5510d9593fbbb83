#pragma once
// The barrage fireball: a FireballSkill1 whose every 30th shot switches its skill to 30 fireballs
// per launch for the next 30 fireballs. The counters belong to the class, so they survive launches
// and runs; APP resets them with Clear on entering the lobby, a stage or the tutorial.
#include "skills/effectors/FireballSkill1.h"

class FireballSkill4 : public FireballSkill1 {
public:
    static constexpr int TARGET_ATTACKCOUNT = 30;

    static inline int attackCount = 0;
    static inline int skillCount = 0;
    static inline bool isOnSkill = false;

    void Action(const nlohmann::json* param = nullptr) override;
    static void Clear();

private:
    // The barrage bookkeeping of one shot.
    void CountShot();
};
