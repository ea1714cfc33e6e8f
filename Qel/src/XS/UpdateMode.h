#pragma once
// How the bound action treats a node's or a geometry's bounding volume.

#include <cstdint>

enum UpdateMode : uint32_t
{
    kUpdateModeStatic,
    kUpdateModeDynamic,
    kUpdateModeIgnore,
};
