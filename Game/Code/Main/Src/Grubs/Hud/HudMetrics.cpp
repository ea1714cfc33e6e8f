/*
 * Sizes the HUD's virtual screen from a pixel size, given or taken from the running application.
 */
#include "Grubs/Hud/HudMetrics.h"

#include "app/Qel3dAppBase.h"

HudMetrics GetHudMetrics(uint32_t uScreenWidth, uint32_t uScreenHeight)
{
    HudMetrics metrics;
    // Returns all zeros, which HasSize() reports as no size, and keeps a zero width out of the
    // division below.
    if (uScreenWidth == 0 || uScreenHeight == 0) return metrics;
    metrics.fScreenWidth = static_cast<float>(uScreenWidth);
    metrics.fScreenHeight = static_cast<float>(uScreenHeight);
    metrics.fWidth = kHudWidth;
    // A 1920 x 1080 screen gives 480 / 1920 * 1080 = 270.
    metrics.fHeight = kHudWidth / metrics.fScreenWidth * metrics.fScreenHeight;
    return metrics;
}

HudMetrics GetAppHudMetrics()
{
    const auto* pApp = QelDynamicCast<QelHelp::Qel3dAppBase>(QelHelp::QelAppBase::GetTheApp());
    return pApp ? GetHudMetrics(pApp->GetWidth(), pApp->GetHeight()) : HudMetrics();
}
