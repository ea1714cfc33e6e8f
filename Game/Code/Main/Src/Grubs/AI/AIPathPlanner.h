#pragma once
// The common face of the AI's path planners (the landscape route search AIAStarMan and the rope
// planner AIRopeMan). A caller starts a search, steps it until it reports finished, and builds
// the path only when the search reported found. What Start answers is the planner's own: the
// route search answers false for every start, so a caller takes it for no failure.

class AIPathPlanner
{
public:
    virtual ~AIPathPlanner() = default;

    virtual bool Start(float /*fFromX*/, float /*fFromY*/, float /*fToX*/, float /*fToY*/) { return true; }
    // True when the search has finished; bFound is then whether it found a route (left as it is
    // by a planner that does not search).
    virtual bool Step(bool& /*bFound*/) { return true; }
    virtual bool BuildPath() { return false; }
};
