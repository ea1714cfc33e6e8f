#pragma once
// A screen mode: the render layer the GUI draws into and the transform from GUI coordinates
// into that layer's space. The screen (Gui::ScreenImpl) keeps a stack of them by address; the
// base mode draws on "PostProcess:Gui1", cursors push a copy drawing on "PostProcess:Gui2", and
// screens that draw through a camera push their own around their drawing.
//
// The 3-D transform's operations that are not inline live in GuiScreenMode.cpp.

#include "Grubs/Gui/GuiGeometry.h"

namespace Gui {

struct ScreenMode
{
    // The layer's name; the record does not own it.
    const char* LayerName = nullptr;
    Transform3D Transform;
};

}  // namespace Gui
