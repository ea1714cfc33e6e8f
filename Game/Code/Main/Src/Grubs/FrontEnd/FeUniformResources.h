#pragma once
// What the uniform entries (FeScrollUniformItem, FeMenuUniformItem) share: a choice's preview
// read from the resource groups by control type, and the preview resource found, loaded and
// released through the graphical resource manager. A load runs with the manager's load callback
// switched off and put back after. Without a manager (headless) nothing is held or loaded.
// Main thread only.

#include "Grubs/Gui/GuiText.h"

#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <cstdint>

// A choice's preview as its resource entry gives it.
struct FeUniformChoice
{
    XString Resource;  // the mesh (or icon) name; helmets and trinkets with "SD" appended
    XString Path;      // the folder its resource file is loaded from; empty: nothing to load
    float ScaleMultiplier = 1.0f;
    XVector3f Offset{0.0f, 0.0f, 0.0f};
    XVector3f Rotation{0.0f, 0.0f, 0.0f};
    Gui::Text Caption;  // a theme's title
};

// The choice of that name for the uniform control types 0 (helmet) to 5 (theme); false, and the
// choice at its defaults, when the groups do not hold it.
bool FeReadUniformChoice(int32_t eControlType, const char* pszName, FeUniformChoice& Choice);
// The manager holds a resource of that name.
bool FeIsPreviewHeld(const char* pszName);
// Loads folder + name with the load callback switched off; S_FALSE without a manager, a failure
// when the resource file cannot be read.
HRESULT FeLoadPreview(const char* pszPath, const char* pszName);
// Drops the reference FeLoadPreview counted; S_FALSE without a manager.
HRESULT FeUnloadPreview(const char* pszName);
