#pragma once
// What the game application reads of the renderer options: the screen size, full screen, the
// vertical sync, the shader defines and a summary text for crash reports. The world library
// implements it under CLSID_GFXRendererOptions, loaded by its own reader; the application makes
// one at start-up and keeps it.

#include "XBase/IXUnknown.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_GFXRendererOptions = QelMakeGuid("{6B0E3C51-8A2F-4C4D-9E37-5D1B2A9F7C60}");
inline constexpr GUID IID_IGameRendererOptions = QelMakeGuid("{D3A4F9E2-1C7B-4E85-B6A0-2F8C5E1D9B34}");

class IGameRendererOptions : public IXUnknown
{
public:
    virtual uint32_t GetScreenWidth() = 0;
    virtual uint32_t GetScreenHeight() = 0;
    virtual bool IsFullScreen() = 0;
    virtual int32_t GetVerticalSync() = 0;
    virtual void GetShaderDefines(std::vector<XString>& defines) = 0;
    virtual XString GetSummary() = 0;
};
