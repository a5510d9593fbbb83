#pragma once
// A save store that holds nothing and never reports back from its synchronisation; a test
// overrides what it wants to watch.
#include <functional>
#include <string>
#include <vector>

#include "hero/DataStoreImpl.h"

namespace test_env {

class IdleStore : public DataStoreImpl {
public:
    void Init(std::function<void(bool)>) override {}
    bool IsExistAccount() override { return false; }
    bool CreateAccount() override { return false; }
    void OnEnable() override {}
    void OnDisable() override {}
    std::string GetInfoData(bool) override { return {}; }
    void SetInfoData(const UserOwnData&) override {}
    std::string GetHeroData(bool) override { return {}; }
    void SetHeroData(const std::vector<std::string>&) override {}
    std::string GetAbilityData(bool) override { return {}; }
    void SetAbilityData(const std::vector<const UserAbilityData*>&) override {}
};

} // namespace test_env
