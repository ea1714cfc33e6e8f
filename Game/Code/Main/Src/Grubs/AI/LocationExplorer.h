#pragma once
// The handler of the location explorer: a place query (PhysicsMan::QueryExplorer with the
// LocationExplorer sensor) leaves the contact normal of what it found here, process-wide. A
// caller that must tell "nothing found" apart resets it before the query.

#include "XMath/XVector2.h"

struct Penetration;

// Stores the contact's normal as the last result and lets the contact go on (false).
bool OnLocationFind(Penetration& record);

// The normal of the last find; (0, 0) after a reset.
XVector2f GetLocationFindNormal();
void ResetLocationFind();
