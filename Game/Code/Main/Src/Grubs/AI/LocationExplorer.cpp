#include "Grubs/AI/LocationExplorer.h"

#include "Grubs/Physics/Penetration.h"

namespace {

// Place queries run on the game thread only.
XVector2f g_vLocationFindNormal = {0.0f, 0.0f};

}  // namespace

bool OnLocationFind(Penetration& record)
{
    g_vLocationFindNormal = record.m_vNormal;
    return false;
}

XVector2f GetLocationFindNormal()
{
    return g_vLocationFindNormal;
}

void ResetLocationFind()
{
    g_vLocationFindNormal = {0.0f, 0.0f};
}
