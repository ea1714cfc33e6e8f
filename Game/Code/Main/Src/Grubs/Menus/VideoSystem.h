#pragma once
// What the video settings screen reads of the display and asks of the renderer: the display's
// modes, the display settings in use and the desktop's, the anti-aliasing (its mode, the modes it
// supports as a mask with bit m for mode m, and the switch, which answers a negative number when
// refused) and the renderer options' recommended defaults for the card.
//
// VideoSystem::Get answers the installed system, else the engine's: the OpenGL render manager's
// mode list and settings, the window layer's desktop size (its refresh rate the first listed
// mode of that size gives, else 60 Hz), the game's anti-aliasing service and the renderer options
// start-up detected for the card. Tests install a double. Main thread only.

#include "app/IXRenderManager.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

struct VideoMode
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    uint32_t uBitsPerPixel = 0;
    uint32_t uRefreshRate = 0;
};

struct VideoRecommendation
{
    XDisplayMode Display{};
    std::vector<XString> ShaderDefines;
    int32_t nAAMode = 0;
};

class IVideoSystem
{
public:
    virtual ~IVideoSystem() = default;

    virtual std::vector<VideoMode> GetDisplayModes() = 0;
    virtual XDisplayMode GetCurrentDisplay() = 0;
    virtual XDisplayMode GetDesktopDisplay() = 0;
    virtual int32_t GetAAMode() = 0;
    virtual uint32_t GetAAModeMask() = 0;
    virtual int32_t SetAAMode(int32_t nMode) = 0;
    virtual VideoRecommendation GetRecommended() = 0;
};

namespace VideoSystem {

IVideoSystem& Get();
// Null goes back to the engine's; the caller keeps the system alive while it is installed.
void Install(IVideoSystem* pSystem);

}  // namespace VideoSystem
