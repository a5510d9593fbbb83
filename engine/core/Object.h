#pragma once
// Lifetime tokens and handles: a destroyed object "counts as absent" to everyone holding a Handle.
#include <memory>

#include "engine/core/StructureVersion.h"

namespace ef {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        token_->alive = false;
        StructureVersion::Bump();
    }

    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

protected:
    void MarkDead() {
        token_->alive = false;
        StructureVersion::Bump();
    }

private:
    std::shared_ptr<LifeToken> token_;
    friend class World;
};

// A weak reference that answers null once its object has been destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {} // NOLINT
    Handle(T* object) : ptr_(object), token_(object ? object->Token() : nullptr) {} // NOLINT
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.Raw()), token_(other.TokenPtr()) {} // NOLINT

    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { ptr_ = nullptr; token_.reset(); }

    T* Raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& TokenPtr() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

// True when the object exists and has not been destroyed (the engine's "!= null").
template <class T>
inline bool IsValid(const T* object) { return object && object->IsAlive(); }

} // namespace ef
