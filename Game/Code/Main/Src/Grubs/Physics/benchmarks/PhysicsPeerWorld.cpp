/*
 * Builds a Box2D world from a list of bodies and advances it by fixed steps. The constructor makes
 * the static ground and one dynamic body per entry; the world owns them, and m_Bodies keeps raw
 * pointers that Step and HeightSum walk. A step counter decides which steps begin with a throw.
 */
#include "Grubs/Physics/benchmarks/PhysicsPeerWorld.h"

#include <box2d/box2d.h>

namespace {

constexpr float kPeerFriction = 0.5f;
constexpr float kPeerRestitution = 0.3f;
constexpr float kPeerHalfSize = 2.0f;
constexpr float kPeerGroundWidth = 1024.0f;
constexpr float kPeerGroundTop = 111.5f;
constexpr int32 kPeerVelocityIterations = 8;
constexpr int32 kPeerPositionIterations = 3;

}  // namespace

PhysicsPeerWorld::PhysicsPeerWorld(const std::vector<Body>& bodies)
    : m_pWorld(std::make_unique<b2World>(b2Vec2(0.0f, kGravity)))
{
    b2BodyDef groundDef;
    b2Body* pGround = m_pWorld->CreateBody(&groundDef);
    b2PolygonShape groundShape;
    // SetAsBox takes half extents and a centre: 512 and 55.75 around (512, 55.75) cover x 0 to
    // 1024 and y 0 to 111.5.
    const float fHalfWidth = kPeerGroundWidth * 0.5f;
    const float fHalfHeight = kPeerGroundTop * 0.5f;
    groundShape.SetAsBox(fHalfWidth, fHalfHeight, b2Vec2(fHalfWidth, fHalfHeight), 0.0f);
    b2FixtureDef groundFixture;
    groundFixture.shape = &groundShape;
    groundFixture.friction = kPeerFriction;
    groundFixture.restitution = kPeerRestitution;
    pGround->CreateFixture(&groundFixture);

    b2CircleShape circle;
    circle.m_radius = kPeerHalfSize;
    b2PolygonShape box;
    box.SetAsBox(kPeerHalfSize, kPeerHalfSize);
    for (const Body& body : bodies) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(body.vPosition.x, body.vPosition.y);
        def.linearVelocity.Set(body.vVelocity.x / kStepSeconds, body.vVelocity.y / kStepSeconds);
        def.fixedRotation = body.bBox;
        b2Body* pBody = m_pWorld->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = body.bBox ? static_cast<const b2Shape*>(&box) : static_cast<const b2Shape*>(&circle);
        // Mass 1 for either shape.
        fixture.density = body.bBox ? 1.0f / (4.0f * kPeerHalfSize * kPeerHalfSize) : 1.0f / (b2_pi * kPeerHalfSize * kPeerHalfSize);
        fixture.friction = kPeerFriction;
        fixture.restitution = kPeerRestitution;
        pBody->CreateFixture(&fixture);
        m_Bodies.push_back(pBody);
    }
}

// Defined here because unique_ptr needs the complete b2World to delete it, and the header only
// declares it.
PhysicsPeerWorld::~PhysicsPeerWorld() = default;

void PhysicsPeerWorld::Step()
{
    // The counter rises after the step, so the first throw falls in the 150th call, when it reads
    // 149.
    if (m_uStep % kThrowInterval == kThrowInterval - 1) {
        // Scaling by the mass gives each body the same gain, about 30.3 units per second; true
        // wakes sleeping bodies, which would otherwise ignore the impulse.
        for (b2Body* pBody : m_Bodies) pBody->ApplyLinearImpulseToCenter(b2Vec2(0.0f, pBody->GetMass() / kStepSeconds), true);
    }
    m_pWorld->Step(kStepSeconds, kPeerVelocityIterations, kPeerPositionIterations);
    ++m_uStep;
}

float PhysicsPeerWorld::HeightSum() const
{
    float fSum = 0.0f;
    for (const b2Body* pBody : m_Bodies) fSum += pBody->GetPosition().y;
    return fSum;
}
