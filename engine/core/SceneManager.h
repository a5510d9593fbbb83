#pragma once
// Named scenes (assets/Scene/<Name>.json: {"objects": [template, ...]}), loaded asynchronously.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ef {

class Template;

struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    std::string sceneName;
};

class SceneManager {
public:
    // Replaces the current scene in a later frame: destroys every object not kept across loads, builds
    // the new scene, marks the operation done and then calls `onComplete`.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, std::function<void()> onComplete = {});
    // Replaces the scene now (start-up, tests). False when the scene asset is missing or broken.
    static bool LoadScene(const std::string& name);
    static const std::string& activeSceneName();
    static bool SceneExists(const std::string& name);

    // Frame loop: carries out a load requested in an earlier frame.
    static void ProcessPending();
    static void Reset();
};

} // namespace ef
