#pragma once
// The common face of the AI's path planners (the landscape route search AIAStarMan and the rope
// planner AIRopeMan). A caller starts a search, steps it until it reports finished, and builds
// the path only when the search reported found. What Start answers is the planner's own: the
// route search answers false for every start, so a caller takes it for no failure.

#include <cstdint>

class AIPathPlanner
{
public:
    virtual ~AIPathPlanner() = default;

    virtual bool Start(float /*fFromX*/, float /*fFromY*/, float /*fToX*/, float /*fToY*/) { return true; }
    // True when the search has finished; bFound is then whether it found a route (left as it is
    // by a planner that does not search).
    virtual bool Step(bool& /*bFound*/) { return true; }
    virtual bool BuildPath() { return false; }

    // Steps the search until it finishes, at most uMaxSteps times; whether it found a route. A
    // planner that leaves the flag alone accepts the route: it does no search to fail.
    bool Search(uint32_t uMaxSteps)
    {
        bool bFound = true;
        for (uint32_t u = 0; u < uMaxSteps; ++u)
            if (Step(bFound)) return bFound;
        return false;
    }
};
