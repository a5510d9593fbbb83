#pragma once
// What OnCollisionEnter2D/Stay2D/Exit2D receive. Seen from the receiving object: `collider` is the
// other object's collider, `otherCollider` is the receiver's own one.
#include "engine/core/Math.h"

namespace ef {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;       // world position of the contact
    Vector2 normal;      // unit normal pointing from the other collider towards this one
    float separation = 0; // negative while overlapping
};

struct Collision2D {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other's body (null for a collider without one)
    Rigidbody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;     // the other's object
    Transform* transform = nullptr;       // the other's transform
    Vector2 relativeVelocity;             // the other's velocity minus ours
    int contactCount = 0;                 // 0 on exit, up to 2 otherwise
    ContactPoint2D contacts[2];

    const ContactPoint2D& GetContact(int i) const { return contacts[i < 0 ? 0 : (i > 1 ? 1 : i)]; }
};

} // namespace ef
