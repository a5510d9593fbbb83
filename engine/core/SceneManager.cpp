/*
 * Loads named scenes from JSON, either at once or through a queue that ProcessPending works off in
 * a later frame. Both ways end in Build, which replaces the world's scene and instantiates each
 * listed object from an inline template. The queue, the active name and those templates are shared
 * state of this source file.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace ef {
namespace {
struct PendingLoad {
    std::shared_ptr<AsyncOperation> op;
    std::function<void()> onComplete;
    std::uint64_t requestedFrame;
};
std::vector<PendingLoad> pending;
std::string activeName;
// Objects point back to their template through the raw sourceTemplate pointer, so the templates
// must be kept alive here.
std::vector<std::shared_ptr<Template>> sceneTemplates; // inline objects of the active scene

bool Build(const std::string& name) {
    auto asset = Resources::Locate("Scene/" + name, {".json"});
    if (!asset) {
        Log::Error("SceneManager: no scene asset 'Scene/" + name + "'");
        return false;
    }
    auto text = TextAsset::LoadFile(*asset, "Scene/" + name);
    Json j;
    try {
        // The last argument lets the file contain comments. An unreadable file is parsed as empty
        // text and fails here as well.
        j = Json::parse(text ? text->text : "", nullptr, true, true);
    } catch (const Json::exception& e) {
        Log::Error("SceneManager: " + asset->string() + ": not valid JSON: " + e.what());
        return false;
    }
    // Unloading comes only after a successful parse, so a missing or malformed file leaves the
    // current scene in place.
    World::Get().UnloadScene();
    sceneTemplates.clear();
    activeName = name;
    const Json& objects = j.contains("objects") ? j["objects"] : Json::array();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto t = Template::FromJson(objects[i], "Scene/" + name + ": objects[" + std::to_string(i) + "]");
        // An object whose template fails is skipped; the scene still counts as loaded.
        if (!t) continue;
        GameObject* go = t->Instantiate(nullptr);
        go->name = t->name; // scene objects keep their own names
        sceneTemplates.push_back(std::move(t));
    }
    return true;
}
} // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, std::function<void()> onComplete) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    pending.push_back(PendingLoad{op, std::move(onComplete), Time::frameCount()});
    return op;
}

bool SceneManager::LoadScene(const std::string& name) { return Build(name); }

const std::string& SceneManager::activeSceneName() { return activeName; }

bool SceneManager::SceneExists(const std::string& name) {
    return Resources::Locate("Scene/" + name, {".json"}).has_value();
}

void SceneManager::ProcessPending() {
    if (pending.empty()) return;
    // Due loads are moved out first, because an onComplete callback may request another scene and
    // so change pending during the loop.
    std::vector<PendingLoad> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->requestedFrame < Time::frameCount()) { due.push_back(std::move(*it)); it = pending.erase(it); }
        else ++it;
    }
    for (auto& load : due) {
        bool ok = Build(load.op->sceneName);
        load.op->failed = !ok;
        load.op->isDone = true;
        // On failure the callback is not run; the caller learns of it from the operation's failed
        // flag.
        if (ok && load.onComplete) load.onComplete();
    }
}

void SceneManager::Reset() {
    pending.clear();
    sceneTemplates.clear();
    activeName.clear();
}

} // namespace ef
