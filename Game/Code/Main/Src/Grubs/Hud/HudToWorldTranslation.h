#pragma once
// HUD points to world points: the inverse of the world-to-screen projection
// (Grubs/Cameras/ScreenProjection.h). A HUD point (origin at the lower left, 480 wide and
// 480 x screen height / screen width high) is unprojected through the application's held camera
// at the depth of the camera's eye. Without an application "pGameApp" is reported and nothing is
// converted; a held camera that is not the scene graph's converts nothing.

#include <cstdint>

class HudToWorldTranslation
{
public:
    // Each (x, y) pair in place, first to last; a count of 0 or less changes nothing.
    static void HudToWorld(float* pPoints, int32_t nCount);
    // The HUD point (x, y) as a whole world point (three floats) in front of the current camera;
    // pWorld is left as it was when nothing can be converted.
    static void PointToWorld(float x, float y, float* pWorld);
};
