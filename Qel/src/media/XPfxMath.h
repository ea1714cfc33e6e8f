#pragma once
// The vector and rotation steps the particle runtime shares. Particle quaternions combine by the
// Hamilton product, a ⊗ b; the engine's XQuat::Multiply(a, b) rotates by a and then by b, which is
// b ⊗ a, so every particle product goes through PfxHamilton. A rotational velocity is the turn made
// in a tenth of a second.

#include "XMath/XCoord.h"
#include "XMath/XQuat.h"
#include "XMath/XVector3.h"

class XPfxRandom;

inline constexpr XQuat kPfxIdentity = {0.0f, 0.0f, 0.0f, 1.0f};

// a ⊗ b.
XQuat PfxHamilton(const XQuat& a, const XQuat& b);
// The rotation of the Euler angles (x, y, z), radians.
XQuat PfxEuler(float x, float y, float z);
XQuat PfxEuler(const XCoord3f& angles);
// Shorter arc; from unchanged when the two nearly agree.
XQuat PfxSlerp(const XQuat& from, const XQuat& to, float f);
// The turn of a rotational velocity over dt seconds: slerp (identity, w, dt x 10).
XQuat PfxSpin(const XQuat& w, float dt);
// Unit length; a zero or non-finite vector gives (0, 1, 0) and answers false.
bool PfxNormalise(float& x, float& y, float& z);
// p rotated by q through its rotation matrix (q taken at unit length; a zero q is the identity).
XVector3f PfxRotate(const XQuat& q, const XVector3f& p);
// min + (max - min) x r for each axis.
XCoord3f PfxLerp3(const XCoord3f& min, const XCoord3f& max, float rx, float ry, float rz);

// The velocity of a spawned particle: a direction between the spreads (0 straight up, 1
// horizontal, 2 straight down) at a speed between lo and hi; see XPfxBasicEmission.
XVector3f SpreadDirection(XPfxRandom& random, float fMinSpread, float fMaxSpread, float lo, float hi,
                          const XQuat& rotation, const XCoord3f& adjust);
// Skips n draws of the random sequence (values a file's particle reads and the runtime ignores).
void PfxDrawUnused(XPfxRandom& random, int n);
// a += b x k, each of the four components.
void PfxAddScaled(XCoord4f& a, const XCoord4f& b, float k);
