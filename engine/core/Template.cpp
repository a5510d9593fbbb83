/*
 * Turns template JSON into live object trees in three stages. ResolveTemplateJson merges a variant
 * over its base, Compile checks the result against the type registry and stores it as nodes, and
 * Build creates objects from those nodes. Instantiate drives the last stage under the world's
 * constructing flag, so behaviours are activated only once the tree is complete and its references
 * are set. Resolving stops at the first error, while Compile and Build report a bad part and carry
 * on.
 */
#include "engine/core/Template.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace ef {
namespace {

// Failures are thrown with the file name in front; Template::LoadFile and FromJson catch them and
// log or collect the text.
Json LoadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot open");
    try {
        return Json::parse(in, nullptr, true, true);
    } catch (const Json::exception& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
}

// Two components of one type are told apart only by id. Without ids, an override goes to the first
// component of its type that has none.
bool SameComponent(const Json& a, const Json& b) {
    return a.value("type", "") == b.value("type", "") && a.value("id", "") == b.value("id", "");
}

// Lays a variant over its resolved base, in place. Components and named children are matched and
// merged, transforms are merged key by key, and other values are replaced whole. If the base has a
// component with speed 2 and size 5 and the variant gives it speed 3, the result has speed 3 and
// size 5.
void MergeInto(Json& base, const Json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        // These keys are already followed by the caller; copying them would make the result look
        // unresolved.
        if (key == "base" || key == "template") continue;
        if (key == "components" && it->is_array()) {
            Json& comps = base["components"];
            if (!comps.is_array()) comps = Json::array();
            for (const Json& oc : *it) {
                bool merged = false;
                for (Json& bc : comps)
                    if (SameComponent(bc, oc)) { for (auto f = oc.begin(); f != oc.end(); ++f) bc[f.key()] = *f; merged = true; break; }
                if (!merged) comps.push_back(oc);
            }
        } else if (key == "removeComponents" && it->is_array()) {
            // Json visits its keys in sorted order, so "components" has been merged by now and its
            // additions can be removed too. The match is by type alone, whatever the id.
            Json& comps = base["components"];
            if (!comps.is_array()) continue;
            for (const Json& type : *it) {
                // Runs backwards so that an erase does not shift elements still to be checked.
                for (std::size_t i = comps.size(); i-- > 0;)
                    if (comps[i].value("type", "") == type.get<std::string>()) comps.erase(i);
            }
        } else if (key == "children" && it->is_array()) {
            Json& kids = base["children"];
            if (!kids.is_array()) kids = Json::array();
            for (const Json& oc : *it) {
                bool merged = false;
                const std::string childName = oc.value("name", "");
                if (!childName.empty())
                    for (Json& bc : kids)
                        if (bc.value("name", "") == childName) { MergeInto(bc, oc); merged = true; break; }
                // Unnamed or unmatched children are appended whole, with any base of their own,
                // which ResolveTemplateJson resolves after the merge.
                if (!merged) kids.push_back(oc);
            }
        } else if (key == "transform" && it->is_object() && base.contains("transform") && base["transform"].is_object()) {
            // Overriding only the position keeps the rotation and scale of the base.
            for (auto f = it->begin(); f != it->end(); ++f) base["transform"][f.key()] = *f;
        } else {
            base[key] = *it;
        }
    }
}

} // namespace

// Returns the template with its bases and nested children merged in, or throws. Both a step to a
// base and a step down to a child add 1 to depth, so levels 0 to 16 pass and 17 is taken for a
// loop.
Json ResolveTemplateJson(const Json& j, const std::string& source, int depth) {
    if (depth > 16) throw std::runtime_error(source + ": templates refer to each other in a loop");
    if (!j.is_object()) throw std::runtime_error(source + ": a template must be a JSON object");
    Json result;
    // "base" wins over "template" when both are present.
    std::string basePath = j.value("base", j.value("template", std::string()));
    if (!basePath.empty()) {
        auto file = Resources::Locate(basePath, Template::Extensions());
        if (!file) throw std::runtime_error(source + ": base: no template at '" + basePath + "'");
        // The base is resolved fully before the merge, and its own path becomes the source, so
        // messages point at the right template.
        result = ResolveTemplateJson(LoadJsonFile(*file), basePath, depth + 1);
        result.erase("name"); // a variant is named after itself, not its base
        MergeInto(result, j);
    } else {
        result = j;
    }
    // Children may be nested templates of their own.
    if (result.contains("children") && result["children"].is_array())
        for (Json& child : result["children"]) child = ResolveTemplateJson(child, source, depth + 1);
    return result;
}

std::shared_ptr<Template> Template::LoadFile(const std::filesystem::path& file, const std::string& resourcePath) {
    try {
        Json j = LoadJsonFile(file);
        // Set before resolving, so a variant file is named after itself even though the name of
        // its base is dropped.
        if (!j.contains("name")) j["name"] = file.stem().string();
        return FromJson(j, resourcePath);
    } catch (const std::exception& e) {
        Log::Error(std::string("template ") + e.what());
        return nullptr;
    }
}

// With an errors list, problems are collected there and not logged; without one they go to the
// log. Null is returned when resolving fails, whereas compile errors still yield a template
// without the faulty parts.
std::shared_ptr<Template> Template::FromJson(const Json& j, const std::string& source, std::vector<std::string>* errors) {
    std::vector<std::string> local;
    std::vector<std::string>& errs = errors ? *errors : local;
    auto t = std::make_shared<Template>();
    t->path = source;
    try {
        t->json_ = ResolveTemplateJson(j, source);
    } catch (const std::exception& e) {
        errs.push_back(e.what());
        if (!errors) Log::Error(e.what());
        return nullptr;
    }
    if (!t->json_.contains("name")) {
        // The source "Scene/Main: objects[0]" gives "Main: objects[0]". Without a slash, npos + 1
        // wraps to 0 and the whole source is used.
        std::string stem = source.substr(source.find_last_of('/') + 1);
        t->json_["name"] = stem;
    }
    t->name = t->json_["name"].get<std::string>();
    t->Compile(t->json_, t->root_, source, errs);
    if (!errors) for (const auto& e : local) Log::Error(e);
    return t;
}

// Fills node from resolved JSON and reports all unknown types and fields in one pass instead of
// stopping at the first. The result is false if this node or one below it had an error.
bool Template::Compile(const Json& j, Node& node, const std::string& where, std::vector<std::string>& errors) {
    bool ok = true;
    try {
        node.name = j.value("name", std::string("GameObject"));
        node.tag = j.value("tag", std::string("Untagged"));
        node.layer = j.value("layer", 0);
        node.active = j.value("active", true);
        if (auto it = j.find("transform"); it != j.end()) {
            node.position = it->value("position", Vector3{});
            node.rotation = it->value("rotation", Vector3{});
            node.scale = it->value("scale", Vector3{1, 1, 1});
        }
    } catch (const Json::exception& e) {
        errors.push_back(where + ": " + node.name + ": " + e.what());
        ok = false;
    }
    const std::string here = where + ": " + node.name;
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            std::string typeName = c.value("type", "");
            const TypeInfo* type = TypeRegistry::Get().Find(typeName);
            // Abstract types are registered without a create function, so they end up here as
            // well.
            if (!type || !type->create) {
                errors.push_back(here + ": components[" + std::to_string(i) + "].type: unknown component type '" + typeName + "'");
                ok = false;
                continue;
            }
            ComponentSpec spec;
            spec.type = type;
            spec.enabled = c.value("enabled", true);
            for (auto f = c.begin(); f != c.end(); ++f) {
                // These keys describe the component entry itself and are not looked up as fields.
                if (f.key() == "type" || f.key() == "enabled" || f.key() == "id") continue;
                const FieldInfo* field = type->FindField(f.key());
                if (!field) {
                    errors.push_back(here + ": " + typeName + "." + f.key() + ": unknown field");
                    ok = false;
                    continue;
                }
                spec.fields.emplace_back(field, *f);
            }
            node.components.push_back(std::move(spec));
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        for (const Json& child : *it) {
            node.children.emplace_back();
            // Compile stands left of && so that a child is still compiled after an earlier
            // failure.
            ok = Compile(child, node.children.back(), where, errors) && ok;
        }
    }
    return ok;
}

// Creates the object for one node, then its components, then its children. Parents therefore exist
// first, and their active state is ready for the children to inherit.
GameObject* Template::Build(const Node& node, Transform* parent, FieldContext& ctx) const {
    GameObject* go = World::Get().CreateGameObject(node.name);
    go->tag = node.tag;
    go->layer = node.layer;
    go->sourceTemplate = this;
    go->activeSelf_ = node.active;
    go->activeInHierarchy_ = node.active && (!parent || parent->gameObject()->activeInHierarchy());
    Transform* t = go->transform();
    if (parent) t->SetParent(parent, false);
    t->set_localPosition(node.position);
    t->set_localEulerAngles(node.rotation);
    t->set_localScale(node.scale);
    // The first object built is the top of the tree, and reference paths are resolved from it.
    if (!ctx.root) ctx.root = go;
    for (const ComponentSpec& spec : node.components) {
        Component* c = go->Attach(spec.type->create());
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(spec.enabled);
        for (const auto& [field, value] : spec.fields) {
            // A value of the wrong JSON type costs only its own field; the error is reported and
            // the remaining fields are still set.
            try {
                field->set(c, value, ctx);
            } catch (const std::exception& e) {
                ctx.Error(node.name + ": " + spec.type->name + "." + field->name + ": " + e.what());
            }
        }
    }
    for (const Node& child : node.children) Build(child, t, ctx);
    return go;
}

GameObject* Template::Instantiate(Transform* parent) const {
    World& world = World::Get();
    // The old value is kept because instantiation can nest. An inner call restores true and leaves
    // activation to the outermost one.
    const bool wasConstructing = world.constructing;
    world.constructing = true;
    FieldContext ctx;
    ctx.source = path;
    GameObject* root = Build(root_, parent, ctx);
    root->name = name + "(Clone)";
    // References can point at objects built later, so they are filled in after Build. This must
    // come before activation, so that waking behaviours find them set, and before ctx goes out of
    // scope, since the functions hold its address.
    for (auto& fn : ctx.deferred) fn();
    world.constructing = wasConstructing;
    if (!wasConstructing) GameObject::ActivateSubtree(root);
    return root;
}

GameObject* Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    GameObject* go = t.Instantiate(parent);
    (void)worldPositionStays;
    return go;
}

GameObject* Instantiate(const Template& t, Vector3 position, Vector3 euler, Transform* parent) {
    World& world = World::Get();
    // Place the copy before its behaviours wake, as the engines we know do.
    const bool was = world.constructing;
    // With the flag already set, the inner Instantiate skips activation, which leaves time to set
    // the world position and rotation first.
    world.constructing = true;
    GameObject* go = t.Instantiate(parent);
    go->transform()->set_position(position);
    go->transform()->set_eulerAngles(euler);
    world.constructing = was;
    if (!was) GameObject::ActivateSubtree(go);
    return go;
}

// Builds a fresh copy from the original's template, so field values changed at run time are not
// carried over. World position and rotation come from the original, the scale from the template.
// Returns null for an invalid original or one without a template.
GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!IsValid(original)) return nullptr;
    if (!original->sourceTemplate) {
        Log::Error("Instantiate: '" + original->name + "' was not made from a template and cannot be copied");
        return nullptr;
    }
    GameObject* go = Instantiate(*original->sourceTemplate, original->transform()->position(), original->transform()->eulerAngles(), parent);
    // Replaces the name taken from the template, so a copy of "Slime(Clone)" is called
    // "Slime(Clone)(Clone)".
    go->name = original->name + "(Clone)";
    return go;
}

} // namespace ef
