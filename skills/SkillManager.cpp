/*
 * Keeps the list of skills that can be offered or learned and the pool of effector objects that
 * launches draw from; Init rebuilds both from the tables. Offers are drawn at random from
 * skillList, from entries whose trait level is at least 1. GetSkill turns an entry into an
 * equipped skill in place, so the list and the caller share one object. Launches go through
 * GetSkillEffector, which binds a pooled object to its skill under a new serial number, and
 * ReturnSkillObject puts it back.
 */
#include "skills/SkillManager.h"

#include <algorithm>
#include <unordered_set>

#include "app/ObjectPoolManager.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "hero/Player.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillEffector.h"
#include "stage/StageController.h"

namespace {
ef::Register<SkillManager> reg("SkillManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

constexpr const char* POOL_TEMPLATE_PATH = "Prefab/Manager/ObjectPool_Temp";
constexpr const char* SPIRIT_BULLET_NAME = "Skill_Spirt_Bullet";
// Copies requested per template while the pool is set up; the smaller number below serves a
// template first met at a launch.
constexpr int PREFILL_COUNT = 30;
constexpr int LATE_POOL_COUNT = 10;

// These ids go into the catalogue and into tutorialSkillList; the extra ones below go into the
// catalogue only.
const char* const kTutorialSkills[] = {"SKILL_SNAKE02",      "SKILL_FIREBALL03",   "SKILL_MACESLICE04",
                                       "SKILL_SHIELD03",     "SKILL_STRONCRASH03", "SKILL_DAGGER03",
                                       "SKILL_COOLTIMEDOWN", "SKILL_SKILLRANGEUP", "SKILL_BULLETSPEEDUP",
                                       "SKILL_HOLDINGTIMEUP"};
const char* const kTutorialExtraSkills[] = {"SKILL_WEB01", "SKILL_SPIRT01", "SKILL_AXE01", "SKILL_HOWLING01",
                                            "SKILL_ARROWRAIN01"};
const char* const kNormalSkills[] = {"SKILL_DAGGER01", "SKILL_MACESLICE01", "SKILL_WEB01",     "SKILL_STRONCRASH01",
                                     "SKILL_FIREBALL01", "SKILL_SPIRT01",   "SKILL_SNAKE01",   "SKILL_AXE01",
                                     "SKILL_SHIELD01",  "SKILL_HOWLING01",  "SKILL_ARROWRAIN01"};
constexpr const char* LAST_WEAPON = "SKILL_BLESS01";

// Template names already reported as missing or unusable, so a launch every second logs once.
std::unordered_set<std::string>& Reported() {
    static std::unordered_set<std::string> names;
    return names;
}
void ReportOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a new key. Different messages share the template name as key,
    // so after the first report on a template the later ones stay silent, whatever their cause.
    if (Reported().insert(key).second) ef::Log::Error(message);
}

std::shared_ptr<const ef::Template> LoadTemplate(const std::string& path) {
    return ResManager::Instance()->GetRawObjectWithType<ef::Template>(path);
}

int TraitLevelOf(const BaseSkill& skill) { return skill.TraitChangeLevel(); }
} // namespace

void SkillManager::SubclassOnDestroy() {
    // Gives up the list's share in each skill; a skill that the hero also holds lives on.
    skillList.clear();
    skillPool = nullptr;
}

// --- Catalogue ---

void SkillManager::AddCatalogueEntry(const std::string& id) {
    auto info = TableManager::Instance()->GetSkillInfo(id);
    if (!info) {
        ef::Log::Error("SkillManager.Init : skill '" + id + "' is missing in Data/Skill");
        return;
    }
    // Entered with level -1 and without Init: the entry is a mere candidate until GetSkill equips
    // it.
    skillList.push_back(CreateSkill(*info, false, -1));
}

void SkillManager::Init(bool _isTutorial) {
    skillList.clear();
    // An empty optional marks a normal run. A list left over from a tutorial would make
    // InitializePassiveSkill leave out perks.
    tutorialSkillList.reset();
    if (_isTutorial) {
        tutorialSkillList.emplace();
        for (const char* id : kTutorialSkills) AddCatalogueEntry(id);
        // Has to be filled before InitializePassiveSkill runs, which skips the ids found here; an
        // id in both lists would otherwise enter the catalogue twice.
        for (const char* id : kTutorialSkills) tutorialSkillList->push_back(id);
        for (const char* id : kTutorialExtraSkills) AddCatalogueEntry(id);
    } else {
        for (const char* id : kNormalSkills) AddCatalogueEntry(id);
    }
    AddCatalogueEntry(LAST_WEAPON);
    InitializePassiveSkill();
    // The pool has to exist before SkillPoolInit, since AddSkillPool does nothing without one.
    CreateSkillPool();
    SkillPoolInit();
    // Serial numbers start anew. GetSkillEffector raises the count before using it, so the first
    // effector gets 1.
    SkillCount = 0;
}

void SkillManager::InitializePassiveSkill() {
    for (const std::string& id : TableManager::Instance()->GetPassiveSkillIDList()) {
        if (tutorialSkillList &&
            std::find(tutorialSkillList->begin(), tutorialSkillList->end(), id) != tutorialSkillList->end())
            continue;
        AddCatalogueEntry(id);
    }
}

// With isInit the skill is set up from its row and _level is ignored; without it only the id and
// the given level are set and the skill stays unequipped.
std::shared_ptr<BaseSkill> SkillManager::CreateSkill(const SkillInfo& _skillInfo, bool isInit, int _level) {
    std::shared_ptr<BaseSkill> skill;
    if (_skillInfo.IsPassive()) skill = std::make_shared<PassiveSkill>();
    else skill = std::make_shared<BaseSkill>();
    if (isInit) {
        skill->Init(_skillInfo);
    } else {
        skill->level = _level;
        skill->SetSkillID(_skillInfo.Skill_ID);
        skill->IsEquipSkill = false;
    }
    return skill;
}

std::shared_ptr<BaseSkill> SkillManager::CreateSkill(const std::shared_ptr<const SkillInfo>& _skillInfo, bool isInit,
                                                     int _level) {
    if (!_skillInfo) {
        ef::Log::Error("SkillManager.CreateSkill : no skill record (Data/Skill)");
        return nullptr;
    }
    return CreateSkill(*_skillInfo, isInit, _level);
}

std::shared_ptr<BaseSkill> SkillManager::CreateSkill(const SkillInfo& skillInfo) {
    auto skill = std::make_shared<BaseSkill>();
    skill->Init(skillInfo);
    return skill;
}

// Equips the first unequipped entry with this id and leaves it in the list, where later offers can
// draw it again for an upgrade. A second call with the same id finds it equipped and answers null,
// unless the list holds another entry with that id.
std::shared_ptr<BaseSkill> SkillManager::GetSkill(const std::string& _Id) {
    for (const auto& entry : skillList) {
        if (!entry || entry->IsEquipSkill || entry->SkillID != _Id) continue;
        entry->IsEquipSkill = true;
        entry->Init(TableManager::Instance()->GetSkillInfo(_Id));
        return entry;
    }
    return nullptr;
}

// Compares ids, not objects, so AddSkill also refuses a different object that carries an id
// already listed.
bool SkillManager::IsExistSkill(const BaseSkill* _baseSkill) const {
    if (!_baseSkill) return false;
    return std::any_of(skillList.begin(), skillList.end(),
                       [&](const auto& e) { return e && e->SkillID == _baseSkill->SkillID; });
}

bool SkillManager::IsExistSkill(const std::shared_ptr<BaseSkill>& _baseSkill) const {
    return IsExistSkill(_baseSkill.get());
}

void SkillManager::AddSkill(const std::shared_ptr<BaseSkill>& _baseSkill) {
    if (!_baseSkill || IsExistSkill(_baseSkill)) return;
    skillList.push_back(_baseSkill);
}

// Matches the object itself, unlike IsExistSkill. Erasing shifts the entries behind it, so this
// must not be called from inside a walk over skillList. If the list held the last reference, the
// skill is destroyed here.
void SkillManager::RemoveSkill(const BaseSkill* _targetSkill) {
    auto it = std::find_if(skillList.begin(), skillList.end(), [&](const auto& e) { return e.get() == _targetSkill; });
    if (it != skillList.end()) skillList.erase(it);
}

// --- Offers ---

bool SkillManager::CheckUpgradebleSkills() const {
    return std::any_of(skillList.begin(), skillList.end(), [](const auto& e) { return e && TraitLevelOf(*e) > 0; });
}

void SkillManager::HeroActiveSkills(SkillList& out) const {
    out.clear();
    StageController* stage = StageController::TryGetInstance();
    if (Player* hero = stage ? stage->player : nullptr) out = hero->GetActiveSkill();
}

// A draw above the threshold picks one of the hero's active skills, any other draw picks from the
// whole list. For values spread evenly over 0 to 1, a threshold of 0.4 favours the hero's skills
// in about 60 percent of draws, 0.7 in about 30. Null means that this draw found nothing and the
// caller should draw again. skillList must not be empty.
std::shared_ptr<BaseSkill> SkillManager::HeroBiasedCandidate(float threshold) {
    const float r = ef::Random::value();
    if (r > threshold) {
        SkillList heroSkills;
        HeroActiveSkills(heroSkills);
        if (heroSkills.empty()) return nullptr;
        const auto& drawn = heroSkills[static_cast<std::size_t>(ef::Random::Range(0, static_cast<int>(heroSkills.size())))];
        if (!drawn) return nullptr;
        // The entry furthest down the list with that id.
        for (auto it = skillList.rbegin(); it != skillList.rend(); ++it)
            if (*it && (*it)->SkillID == drawn->SkillID) return *it;
        return nullptr;
    }
    return skillList[static_cast<std::size_t>(ef::Random::Range(0, static_cast<int>(skillList.size())))];
}

namespace {
// Distinct entries that a draw can answer (T >= 1); a draw stops once it holds them all.
std::size_t DrawableCount(const SkillManager::SkillList& list) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || TraitLevelOf(*list[i]) < 1) continue;
        // Counts an entry only at its first place: the search covers the part before i and answers
        // that part's end when the pointer has not occurred yet. For the list A, B, A with B at
        // trait level 0 the count is 1.
        if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list[i]) ==
            list.begin() + static_cast<std::ptrdiff_t>(i))
            ++n;
    }
    return n;
}
bool Contains(const SkillManager::SkillList& list, const std::shared_ptr<BaseSkill>& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
} // namespace

std::optional<SkillManager::SkillList> SkillManager::GetRandomSkills() {
    // Also ensures that skillList is not empty, which the random indexing below relies on.
    if (!CheckUpgradebleSkills()) return std::nullopt;
    const std::size_t target = std::min<std::size_t>(3, skillList.size());
    const std::size_t drawable = DrawableCount(skillList);
    SkillList result;
    // Counts accepted picks, so a rejected draw is repeated with the same bias. The first pick
    // leans most towards the hero's skills, the second less, and the third is drawn evenly from
    // the list.
    int s = 0;
    // The second bound ends the loop when fewer entries qualify than are wanted. With five entries
    // of which two can be drawn, target is 3 and drawable 2, so two are answered; without that
    // bound the loop would draw for ever.
    while (result.size() < target && result.size() < drawable) {
        std::shared_ptr<BaseSkill> candidate;
        if (s == 0) candidate = HeroBiasedCandidate(0.4f);
        else if (s == 1) candidate = HeroBiasedCandidate(0.7f);
        else candidate = skillList[static_cast<std::size_t>(ef::Random::Range(0, static_cast<int>(skillList.size())))];
        if (!candidate || TraitLevelOf(*candidate) < 1) continue;
        if (result.size() >= skillList.size()) break;
        if (Contains(result, candidate)) continue;
        result.push_back(candidate);
        ++s;
    }
    return result;
}

// Draws without any lean towards the hero's skills. A list of one or two entries ignores _getCount
// and aims at the whole list; in a longer one a negative count becomes 0 and gives an empty
// result, not nullopt.
std::optional<SkillManager::SkillList> SkillManager::GetRandomSkills(int _getCount) {
    if (!CheckUpgradebleSkills()) return std::nullopt;
    const std::size_t target =
        skillList.size() > 2 ? static_cast<std::size_t>(std::max(0, _getCount)) : skillList.size();
    const std::size_t drawable = DrawableCount(skillList);
    SkillList result;
    while (result.size() < target && result.size() < drawable) {
        const auto& entry = skillList[static_cast<std::size_t>(ef::Random::Range(0, static_cast<int>(skillList.size())))];
        if (!entry || TraitLevelOf(*entry) < 1) continue;
        if (result.size() >= skillList.size()) break;
        if (!Contains(result, entry)) result.push_back(entry);
    }
    return result;
}

std::shared_ptr<BaseSkill> SkillManager::GetRandomSkill() {
    if (!CheckUpgradebleSkills()) return nullptr;
    SkillList upgradeable;
    // Uses the same test as CheckUpgradebleSkills, so once that has passed at least one entry is
    // collected and the index range below is not empty.
    for (const auto& e : skillList) if (e && TraitLevelOf(*e) > 0) upgradeable.push_back(e);
    return upgradeable[static_cast<std::size_t>(ef::Random::Range(0, static_cast<int>(upgradeable.size())))];
}

// --- Effector pool ---

void SkillManager::CreateSkillPool() {
    auto tmpl = LoadTemplate(POOL_TEMPLATE_PATH);
    if (!tmpl) {
        ef::Log::Error(std::string("SkillManager.CreateSkillPool : template '") + POOL_TEMPLATE_PATH + "' is missing");
        skillPool = nullptr;
        return;
    }
    ef::GameObject* copy = tmpl->Instantiate(nullptr);
    copy->name = "SkillPool";
    skillPool = copy->GetComponent<ObjectPoolManager>();
    if (!skillPool)
        ef::Log::Error(std::string("SkillManager.CreateSkillPool : '") + POOL_TEMPLATE_PATH + "' has no ObjectPoolManager");
}

void SkillManager::AddSkillPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount) {
    if (skillPool && _obj) skillPool->AddPool(_obj, _createCount);
}

void SkillManager::SkillPoolInit() {
    TableManager* tables = TableManager::Instance();
    for (const std::string& id : tables->GetSkillInfoIDList()) {
        auto info = tables->GetSkillInfo(id);
        if (!info) continue;
        // Ends the whole walk, not just this row, so prefilling relies on the id list naming
        // active skills before passive ones. An active skill listed after a passive one gets no
        // copies here; GetSkillEffector asks for its pool at the first launch.
        if (info->IsPassive()) break;
        const std::string path = std::string(SKILLPREFAB_PATH) + info->basicInfo.PrefabName;
        auto tmpl = LoadTemplate(path);
        if (!tmpl) {
            // Families without effector templates yet are left out; their skills launch nothing.
            ReportOnce(info->basicInfo.PrefabName,
                       "SkillManager.SkillPoolInit : no effector template '" + path + "' for skill '" + id + "'");
            continue;
        }
        AddSkillPool(tmpl, PREFILL_COUNT);
    }
    // The bullet is added under its own name, apart from the walk over the skill rows.
    const std::string bullet = std::string(SKILLPREFAB_PATH) + SPIRIT_BULLET_NAME;
    if (auto tmpl = LoadTemplate(bullet)) AddSkillPool(tmpl, PREFILL_COUNT);
    else ReportOnce(SPIRIT_BULLET_NAME, "SkillManager.SkillPoolInit : no template '" + bullet + "'");
}

SkillEffector* SkillManager::GetSkillObject(std::string_view _prefabName) {
    return skillPool ? skillPool->GetParts<SkillEffector>(_prefabName) : nullptr;
}

ef::GameObject* SkillManager::GetSkillGameObject(std::string_view _prefabName) {
    return skillPool ? skillPool->GetGameObject(_prefabName) : nullptr;
}

void SkillManager::ReturnSkillObject(ef::GameObject* _returnObj) {
    // Without a pool the object is only switched off, and a null or destroyed one is passed over.
    if (skillPool) skillPool->ReturnParts(_returnObj);
    else if (ef::IsValid(_returnObj)) _returnObj->SetActive(false);
}

void SkillManager::ReturnSkillObject(ef::GameObject* _returnObj, std::string_view _objName) {
    if (skillPool) skillPool->ReturnParts(_returnObj, _objName);
    else if (ef::IsValid(_returnObj)) _returnObj->SetActive(false);
}

// Hands out a pooled effector for one launch, or null when the pool, the template or the effector
// class is missing. The pool is looked up by PrefabName but a missing one is filled from
// prefabPath, so the two have to name the same template. Starting the effector with Action is left
// to the caller.
SkillEffector* SkillManager::GetSkillEffector(BaseSkill* baseSkill, const std::string& prefabPath) {
    if (!baseSkill || !skillPool) return nullptr;
    const std::string& name = baseSkill->basicInfo.PrefabName;
    if (!skillPool->IsExist(name)) {
        auto tmpl = LoadTemplate(prefabPath);
        if (!tmpl) {
            ReportOnce(name, "SkillManager.GetSkillEffector : no effector template '" + prefabPath + "' for skill '" +
                                 baseSkill->SkillID + "'");
            return nullptr;
        }
        AddSkillPool(tmpl, LATE_POOL_COUNT);
        // Asked again after adding: a template whose own name differs from PrefabName does not
        // make this name available.
        if (!skillPool->IsExist(name)) {
            ReportOnce(name, "SkillManager.GetSkillEffector : template '" + prefabPath + "' is named '" + tmpl->name +
                                 "', not '" + name + "'");
            return nullptr;
        }
    }
    ef::GameObject* go = skillPool->GetGameObject(name);
    if (!go) return nullptr;
    auto* e = go->GetComponent<SkillEffector>();
    if (!e) {
        ReportOnce(name, "SkillManager.GetSkillEffector : template '" + prefabPath + "' carries no effector class");
        // The object has already been taken out of the pool, so it goes back before the launch is
        // given up.
        skillPool->ReturnParts(go, name);
        return nullptr;
    }
    // Raised only once an effector is certain, so failed launches use up no serial number.
    SkillCount += 1;
    // The effector needs a shared reference, which keeps the skill alive while the object is out,
    // and only a plain pointer came in. BaseInit also empties the hit list left from the previous
    // use.
    e->BaseInit(baseSkill->SharedSelf(), SkillCount);
    return e;
}
