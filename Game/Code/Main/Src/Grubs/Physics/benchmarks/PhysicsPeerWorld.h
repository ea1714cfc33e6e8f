#pragma once
// The benchmark's peer: the scene of the physics step benchmark stepped by Box2D 2.4 (Debian's
// libbox2d), so that both engines are timed on the same bodies in the same process. Only the
// benchmarks link it; the game never does.
//
// The scene's equivalence: the ground is the flat landscape's solid part (x 0 .. 1024, top at
// y 111.5) as one static box; every body has mass 1, restitution 0.3 and friction 0.5 (Box2D mixes
// friction as the root of the product and restitution as the larger, so every contact gets 0.5 and
// 0.3); circles of radius 2 turn, 4 x 4 boxes do not (their inertia is 0 in the step, a fixed
// rotation here). Our velocities are world units per 33 ms step, Box2D's per second: the initial
// velocities are divided by the step, gravity is -30 units per second squared (our
// -30 x 0.033 x 0.033 units per step added each step), and the throw of every 150th step is an
// impulse of 1 / 0.033. Box2D runs its defaults: 8 velocity and 3 position iterations, sleeping on.

#include "XMath/XVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2World;
class b2Body;

class PhysicsPeerWorld
{
public:
    static constexpr float kStepSeconds = 0.033f;
    static constexpr float kGravity = -30.0f;
    static constexpr uint32_t kThrowInterval = 150;

    // One body of the scene: a box or a circle at its position, with its velocity in world units
    // per step.
    struct Body
    {
        bool bBox = false;
        XVector2f vPosition = {0.0f, 0.0f};
        XVector2f vVelocity = {0.0f, 0.0f};
    };

    explicit PhysicsPeerWorld(const std::vector<Body>& bodies);
    ~PhysicsPeerWorld();

    PhysicsPeerWorld(const PhysicsPeerWorld&) = delete;
    PhysicsPeerWorld& operator=(const PhysicsPeerWorld&) = delete;

    // One step: the throw when it is due, then the world's step.
    void Step();
    // The sum of the bodies' heights, which keeps the steps from being optimised away.
    float HeightSum() const;

private:
    std::unique_ptr<b2World> m_pWorld;
    std::vector<b2Body*> m_Bodies;
    uint32_t m_uStep = 0;
};
