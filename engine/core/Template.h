#pragma once
// Templates: JSON descriptions of object trees that Instantiate copies.
//
// {
//   "base": "Prefab/Monster/MonsterBase",        optional: start from another template (a variant)
//   "name": "Slime", "tag": "Enemy", "layer": 6, "active": true,
//   "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]},
//   "components": [ {"type": "SpriteRenderer", "enabled": true, "sprite": "Monster/Slime"} ],
//   "children": [ { "name": "Shadow", ... } ]       a child may also say "base" (a nested template)
// }
// A variant's components merge with the base's by "type" (and "id" when several share a type),
// its children by "name"; "removeComponents": ["Type"] drops inherited ones.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace ef {

class GameObject;
class Transform;
struct TypeInfo;
struct FieldInfo;
using Json = nlohmann::json;

class Template {
public:
    std::string path;  // resource path it was loaded from (or a description for inline ones)
    std::string name;  // the root object's name; copies are called name + "(Clone)"

    static std::vector<std::string> Extensions() { return {".json"}; }
    static std::shared_ptr<Template> LoadFile(const std::filesystem::path& file, const std::string& resourcePath);
    // Builds a template from JSON already in memory (scene entries, tests). Problems go to `errors`
    // when given, to the log otherwise.
    static std::shared_ptr<Template> FromJson(const Json& j, const std::string& source, std::vector<std::string>* errors = nullptr);

    // The base-resolved JSON (for tools and checks).
    const Json& json() const { return json_; }

    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<std::pair<const FieldInfo*, Json>> fields;
    };
    struct Node {
        std::string name, tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vector3 position, rotation, scale{1, 1, 1};
        std::vector<ComponentSpec> components;
        std::vector<Node> children;
    };
    bool Compile(const Json& j, Node& node, const std::string& where, std::vector<std::string>& errors);
    GameObject* Build(const Node& node, Transform* parent, struct FieldContext& ctx) const;

    Json json_;
    Node root_;
};

// Resolves "base" references (recursively) and merges; throws std::runtime_error naming the file.
Json ResolveTemplateJson(const Json& j, const std::string& source, int depth = 0);

// Engine-style instantiation.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Template& t, Vector3 position, Vector3 euler, Transform* parent = nullptr);
// Copies a live object by instantiating the template it came from.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

} // namespace ef
