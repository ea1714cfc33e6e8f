#pragma once
// The HUD's virtual screen: 480 units wide and as tall as the screen's aspect ratio makes it
// (480 x 270 on a 1280 x 720 screen), origin at the lower left. The HUD, the pointer and the
// HUD-to-world conversion all lay points out in it. A screen without size has a HUD without size,
// which callers treat as "no HUD yet".

#include <cstdint>

struct HudMetrics
{
    float fScreenWidth = 0.0f;
    float fScreenHeight = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;

    bool HasSize() const { return fScreenWidth > 0.0f && fScreenHeight > 0.0f && fWidth > 0.0f && fHeight > 0.0f; }
};

inline constexpr float kHudWidth = 480.0f;

HudMetrics GetHudMetrics(uint32_t uScreenWidth, uint32_t uScreenHeight);
// Of the running 3-D application's screen; no size without one.
HudMetrics GetAppHudMetrics();
