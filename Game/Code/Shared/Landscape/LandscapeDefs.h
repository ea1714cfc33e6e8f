#pragma once
// Size limits of the landscape, shared by the span model, the base landscape and the renderer.

#include <cstdint>

namespace XLandscapeDefs {

// Largest landscape in pixels.
inline constexpr uint32_t kMaxLandscapeWidth = 2048;
inline constexpr uint32_t kMaxLandscapeHeight = 1024;

// Largest 3-D mesh in cells: one cell covers 2 x 2 landscape pixels.
inline constexpr uint32_t k3DLandscapeResX = 1024;
inline constexpr uint32_t k3DLandscapeResY = 512;

}  // namespace XLandscapeDefs
