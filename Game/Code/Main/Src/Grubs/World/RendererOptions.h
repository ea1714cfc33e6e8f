#pragma once
// What the game starts its display with, chosen by the graphics card: the driver's vendor and
// card texts are looked up in "scripts:/Scripts/GFXRendererOptions.txt" (our own tree of known
// cards), and the first matching card entry picks the start-up size for the desktop's aspect, the
// vertical sync, the anti-aliasing and extra shader compiler defines. Without a match the game
// starts full screen at the desktop size, vertical sync 1, anti-aliasing on.
//
// File form: the root's children are vendors (value text = the driver's vendor), their children
// cards, each with one or more "CardName" values (the driver's card text), any number of
// "Resolution { Aspect.X; Aspect.Y; Size.X; Size.Y }", an optional "Default { Size.X; Size.Y }",
// "VSYNC", "CGCompilerOption" and "AntiAlias" ("Off", exactly, switches it off). Child names match
// without regard to case; vendor and card texts compare byte for byte.
//
// The compiler options come from a file and reach the shader compiler: only "-D<identifier>" and
// "-D<identifier>=<integer>" are taken, anything else is reported and dropped. A size that does
// not read, or lies outside 1 ... 16384, is reported and the size detected before stays.

#include "app/IXRenderManager.h"

#include "XBase/QelAutoObject.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelScript {
class Datum;
}

namespace GFXRendererOptions {

class RendererOptions : public QelAutoObject
{
public:
    static constexpr const char* kSettingsFile = "scripts:/Scripts/GFXRendererOptions.txt";
    static constexpr int32_t kMaxSize = 16384;
    static constexpr int32_t kDefaultShadowQuality = 2;

    // What Detect asks the driver and the desktop; tests hand in their own.
    struct System
    {
        XString vendor;
        XString cardName;
        int32_t nDesktopWidth = 0;
        int32_t nDesktopHeight = 0;
    };

    RendererOptions();

    // The driver's texts through a hidden probe context, and the desktop's size.
    static System QuerySystem();
    // Detect(QuerySystem()).
    bool Detect();
    // TakeSystem, then ApplyCardSettings; true when a card entry matched.
    bool Detect(const System& system);
    // Takes the system's texts and desktop and goes full screen at the desktop size (each side
    // only when the desktop answers one).
    void TakeSystem(const System& system);
    // Loads the settings file and applies its first matching card entry.
    bool ApplyCardSettings();
    // The same over a tree already read (null: nothing matches).
    bool ApplyCardSettings(const QelScript::Datum* pTree);

    XString GetVendor() const { return m_Vendor; }
    XString GetCardName() const { return m_CardName; }
    bool IsCardFound() const { return m_bCardFound; }
    const std::vector<XString>& GetCompilerOptions() const { return m_CompilerOptions; }
    // Width to the two carried flags, in the render manager's display record.
    const XDisplayMode& GetDisplay() const { return m_Display; }
    int32_t GetWidth() const { return m_Display.nWidth; }
    int32_t GetHeight() const { return m_Display.nHeight; }
    int32_t GetVerticalSync() const { return m_Display.nVerticalSync; }
    bool IsFullScreen() const { return m_Display.bFullScreen != 0; }
    bool IsAntiAliasingOn() const { return m_nAntiAliasing != 0; }
    // The number after "-DSHADOW_QUALITY=" of the first option that begins "-DSHADOW_QUALITY"; 2
    // without one.
    int32_t GetShadowQuality() const;
    // The first option that begins "-DAMBIENT_OCCLUSION": on unless its number is 0; on without one.
    bool IsAmbientOcclusionOn() const;

    // Whether a compiler option has the form that may reach the compiler.
    static bool IsSafeCompilerOption(const char* pszOption);

private:
    void ApplyCard(const QelScript::Datum& card);
    void ApplyDisplaySize(const QelScript::Datum& card);
    // Reads "Size.X" and "Size.Y" of the node into the display when both read and fit.
    void TakeSize(const QelScript::Datum& node);

    XString m_Vendor;
    XString m_CardName;
    bool m_bCardFound = false;
    std::vector<XString> m_CompilerOptions;
    XDisplayMode m_Display{};
    int32_t m_nAntiAliasing = 1;
    int32_t m_nDesktopWidth = 0;
    int32_t m_nDesktopHeight = 0;
};

}  // namespace GFXRendererOptions
