#pragma once
// A 2D rigid body over a Box2D body. The body's fixtures are the colliders on its object and on
// children that have no body of their own. The body is built at the next physics step (or query)
// after the component becomes active; values set before that are kept and applied then.
//
// Transforms and bodies stay in sync: a transform moved by code is pushed into the body before the
// next step (a teleport); after the step the body's position and rotation are written back.
// Gravity scale defaults to 0 (the field is top-down); bodies that should fall (thrown axes) set it.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace ef {

namespace physics_detail { struct BodyState; }

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// Template form: "Dynamic", "Kinematic", "Static" (or 0, 1, 2); anything else throws.
void from_json(const nlohmann::json& j, RigidbodyType2D& type);

class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void set_bodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void set_isKinematic(bool k) { set_bodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    // Off: the body leaves the simulation (its contacts end) but keeps its settings.
    bool simulated() const { return simulated_; }
    void set_simulated(bool value);

    Vector2 velocity() const;
    void set_velocity(Vector2 v);
    float angularVelocity() const;           // degrees per second
    void set_angularVelocity(float degPerSecond);

    // World position and rotation (degrees) of the body; setting them teleports body and transform.
    Vector2 position() const;
    void set_position(Vector2 p);
    float rotation() const;
    void set_rotation(float degrees);

    // The body reaches `p` in the next step, moved through the contacts (dynamic and kinematic bodies);
    // the last call before a step wins. Its velocity is the one it had before once the step is done.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);
    // The position the last MovePosition asked for in the coming step, if any.
    bool pendingMove(Vector2& target) const;

    // Dynamic bodies only: Force acts over one step, Impulse changes the velocity at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    float mass() const { return mass_; }
    void set_mass(float m);
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float s);
    bool fixedRotation() const { return fixedRotation_; }
    void set_fixedRotation(bool f);
    bool freezeRotation() const { return fixedRotation_; }
    void set_freezeRotation(bool f) { set_fixedRotation(f); }
    float drag() const { return linearDrag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    // Continuous collision (no tunnelling through thin colliders at high speed); off by default, and
    // the world runs its continuous pass only while some body asks for it.
    bool continuous() const { return continuous_; }
    void set_continuous(bool on);

    // A member of a crowd: no Box2D body; the physics world moves it itself, finds its contacts with
    // Box2D's colliders through a grid of its own and pushes it out of the solid ones. Members never
    // touch one another. Its shape is one circle collider on its own object. For the thousands of
    // monsters of a crowd, which cost Box2D a step's worth each; off by default.
    bool crowd() const { return crowd_; }
    void set_crowd(bool on);

    // The Box2D body while it is in the simulation (null otherwise, and always for a crowd member);
    // for engine code only.
    b2Body* body() const;
    // The handle of this body's record in the physics world; for engine code only.
    int stateHandle() const { return handle_; }

protected:
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnBeforeDestroy() override;

private:
    physics_detail::BodyState& state() const;

    // What the user set; everything the simulation keeps is in the world's record.
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 0;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool fixedRotation_ = false;
    bool simulated_ = true;
    bool continuous_ = false;
    bool crowd_ = false;
    int handle_ = -1;
    physics_detail::BodyState* state_ = nullptr;  // the record of handle_ (records keep their address)
};

} // namespace ef
