#pragma once
// World points to screen pixels through the current view, for the cameras and the HUD elements
// that place screen items over world positions.
//
// The view is the camera passed, or the application's held camera. Before projecting, the point
// moves along the view direction by twice the projection's near value; screen x and y are
// ((n + 1) / 2) x the screen's width and height for the normalised device coordinates n, so the
// origin is where n is -1 and y is not flipped. z is 0. Without an application "pGameApp" is
// reported and nothing is written.

#include "XS/XCamera.h"

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

namespace ScreenProjection {

// The world point through the camera (the application's when null), into screen.
void Project(XCamera* pCamera, const XVector3f& world, XVector3f& screen);
// The point at z = 0 through the application's camera.
void Project2D(const XVector2f& point, XVector3f& screen);
// Each point at z = 0, in place, from the last to the first; a count of 0 or less changes nothing.
void ProjectMany2D(int32_t nCount, XVector2f* pPoints);

}  // namespace ScreenProjection
