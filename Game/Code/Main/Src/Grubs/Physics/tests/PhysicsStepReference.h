#pragma once
// The physics step as it was before its speed work, kept as the reference the differential test
// holds the step to: the same phases, passes, orders and arithmetic, with every pair swept each
// time and every avatar walked in every pass. It runs on the manager's own state (a friend of
// PhysicsMan) and shares what the speed work left alone: the broad phase's rebuild, the sweep, the
// pair tests, the responses, the link solvers and the contact graph's components.

#include <cstdint>

class PhysicsMan;
struct PhysicsAvatar;

class PhysicsStepReference
{
public:
    explicit PhysicsStepReference(PhysicsMan& man) : m(man) {}

    // The logical update as it was: the rebuild and the reference step while stepping is on.
    void Update();
    void Step();

private:
    void ApplyWaterForces();
    void CacheImpulses();
    void PredictElastic();
    void ApplyCachedImpulses();
    void BuildCollisionGraph();
    void AddLinkEdges(uint16_t uIdent);
    void OrderByLevel();
    void ResolveLevelPass(int32_t nLevel, bool bInUseOnly);
    void ResolveContacts();
    void IntegrateAndSettle();
    void ProcessIntersections();
    bool RunCheck(PhysicsAvatar& a, uint32_t uCheck, bool bSweep);
    bool CollideAvatar(PhysicsAvatar& a, uint16_t uIdent);
    bool IntersectAvatar(PhysicsAvatar& a, uint16_t uIdent);
    void ProcessAvatarLinks(uint16_t uIdent);

    PhysicsMan& m;
};
