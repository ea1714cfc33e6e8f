/*
 * Registers the planner instance and copies the two parameter blocks into each other: BuildPath
 * saves the rope block as the chosen one and StartRope puts it back.
 */
#include "Grubs/AI/AIRopeMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <iterator>

AIRopeMan::AIRopeMan()
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "AIRopeMan already instanced!");
    c_pTheInstance = this;
}

AIRopeMan::~AIRopeMan()
{
    QELASSERT(c_pTheInstance != 0);
    // Only the instance registered last clears the pointer.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

bool AIRopeMan::Start(float, float, float, float)
{
    return true;
}

bool AIRopeMan::Step(bool&)
{
    return true;
}

bool AIRopeMan::BuildPath()
{
    std::copy(std::begin(m_afRope), std::end(m_afRope), m_afChosen);
    return true;
}

void AIRopeMan::StartRope(int)
{
    std::copy(std::begin(m_afChosen), std::end(m_afChosen), m_afRope);
    Reset();
}
