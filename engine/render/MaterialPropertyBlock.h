#pragma once
// Per-renderer shader properties. The sprite pass understands:
//   "_GhostBlend" (float 0..1)  a white overlay of that strength over the sprite's shape
//   "_Color"      (colour)      multiplied into the renderer's colour
//   "_MainTex"    (texture)     accepted for compatibility; the renderer always draws its sprite
// Other names are stored and ignored.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Texture;

namespace ef {

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { Slot(name).f = value; Slot(name).hasFloat = true; }
    void SetColor(std::string_view name, Color value) { Slot(name).c = value; Slot(name).hasColor = true; }
    void SetTexture(std::string_view name, SDL_Texture* value) { Slot(name).tex = value; Slot(name).hasTexture = true; }

    float GetFloat(std::string_view name, float fallback = 0) const {
        const Entry* e = Find(name);
        return e && e->hasFloat ? e->f : fallback;
    }
    Color GetColor(std::string_view name, Color fallback = Color::white()) const {
        const Entry* e = Find(name);
        return e && e->hasColor ? e->c : fallback;
    }
    SDL_Texture* GetTexture(std::string_view name) const {
        const Entry* e = Find(name);
        return e && e->hasTexture ? e->tex : nullptr;
    }
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    bool isEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        float f = 0;
        Color c;
        SDL_Texture* tex = nullptr;
        bool hasFloat = false, hasColor = false, hasTexture = false;
    };
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    Entry& Slot(std::string_view name) {
        for (Entry& e : entries_)
            if (e.name == name) return e;
        Entry& e = entries_.emplace_back();
        e.name = std::string(name);
        return e;
    }
    std::vector<Entry> entries_;
};

} // namespace ef
