#pragma once
// The front end's camera: the GUI is a flat plane 750 units in front of a perspective camera that
// looks straight at it, so that the plane exactly fills the view vertically. Update sets the two
// GUI cameras of the application (one per GUI render layer, both alike) and the GUI's view
// rectangle from the GUI's logical size and the display's shape. The game flow calls it once when
// it sets up the front end's input, and the render hook after every rebuild of the render passes
// (which makes the cameras anew).
//
// The screens place their fragments in front of the first camera (FeBaseScreen::PlaceFragment).
// The plane's coordinates run about its middle, x to the right and y up. The cameras' frusta are
// mirrored (left +r, right -r): a right-handed view along +Z would show the plane mirrored and cull
// every quad on it.

#include "XMath/XVector3.h"

#include <cstdint>

class XCamera;

class FeCamera
{
public:
    static constexpr float kPlaneDistance = 750.0f;
    // The narrowest aspect handled; a narrower GUI is reported and set up by the same formulas.
    static constexpr float kMinAspect = 1.333f;
    static constexpr float kNear = 1.0f;
    static constexpr float kFar = 12500.0f;

    // The application's display and GUI cameras. Without an application (headless, tests) the
    // display is taken to be of the GUI's own shape and only the view rectangle changes.
    static void Update();
    // The same for a display of the given size and the given cameras (either may be null). A
    // display side of 0 (a minimised window) keeps the last set-up and changes nothing; so does a
    // GUI that has not started.
    static void Update(uint32_t uDisplayWidth, uint32_t uDisplayHeight, XCamera* pFirst, XCamera* pSecond);

    // Where the first GUI camera stands, as the application holds it; (0, 0, 0) without one.
    static XVector3f GetGuiCameraPosition();
};
