/*
 * Works out the start-up display settings and shader compiler options for the graphics card in
 * use. The driver's vendor and card strings and the desktop size are gathered first and become the
 * starting values. A settings tree of vendors, cards and card names is then searched for that
 * card, and the matching entry overrides size, vertical sync and anti-aliasing and adds compiler
 * options. The shadow and ambient occlusion getters read their answers back out of those collected
 * options, so before detection they give their defaults.
 */
#include "Grubs/World/RendererOptions.h"

#include "Grubs/Game/GlProbeContext.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "port/gl/GlFunctions.h"
#include "port/window/Win32Window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace GFXRendererOptions {

namespace {

// Wide enough for panels that only nearly have their nominal shape: 1366 x 768 is 1.7786 against
// 1.7778 for 16:9, a difference of about 0.0009, and matches; 1360 x 768 is 1.7708 and does not.
constexpr float kAspectTolerance = 0.001f;
constexpr char kShadowQualityDefine[] = "-DSHADOW_QUALITY";
constexpr char kAmbientOcclusionDefine[] = "-DAMBIENT_OCCLUSION";

XString DriverOptionsText(GLenum eName)
{
    // Both an unloaded entry point and a null answer from the driver end as an empty text, so
    // callers never handle a null pointer.
    const GLubyte* pText = port::gl::Gl().glGetString ? port::gl::Gl().glGetString(eName) : nullptr;
    return XString(pText ? reinterpret_cast<const char*>(pText) : "");
}

bool IsOptionsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsOptionsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char OptionsLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsOptionsChildNamed(const QelScript::Datum& node, const char* pszName)
{
    // If pszName ends first, its terminator differs from the current letter and stops the loop, so
    // neither text is read past its end.
    const char* p = node.GetName().CStr();
    while (*p && OptionsLower(*p) == OptionsLower(*pszName)) ++p, ++pszName;
    return *p == '\0' && *pszName == '\0';
}

// Unlike the names of nodes, values are compared with case, so vendor and card texts must match
// the driver's exactly.
bool HasOptionsValue(const QelScript::Datum& node, const XString& text)
{
    return std::strcmp(node.GetValue().CStr(), text.CStr()) == 0;
}

// The number after "<define>=" of the first option that begins with the define; false without one.
// A number that does not read counts as 0, as the compiler would take it.
bool ReadOptionsDefineNumber(const std::vector<XString>& options, const char* pszDefine, int32_t& nOut)
{
    const size_t uLength = std::strlen(pszDefine);
    for (const XString& option : options) {
        const char* pszOption = option.CStr();
        if (std::strncmp(pszOption, pszDefine, uLength) != 0) continue;
        nOut = pszOption[uLength] == '=' ? static_cast<int32_t>(std::strtol(pszOption + uLength + 1, nullptr, 10)) : 0;
        return true;
    }
    // nOut is untouched on this path; callers load it with their default beforehand and may ignore
    // the result.
    return false;
}

bool IsOptionsSizeInRange(int32_t nSize)
{
    return nSize >= 1 && nSize <= RendererOptions::kMaxSize;
}

}  // namespace

RendererOptions::RendererOptions()
{
    m_Display.nWidth = 1024;
    m_Display.nHeight = 768;
    m_Display.nRefreshRate = 60;
    m_Display.nSecondRefreshRate = 60;
    m_Display.nFirstBitCount = 24;
    m_Display.nSecondBitCount = 32;
    m_Display.nVerticalSync = 1;
}

RendererOptions::System RendererOptions::QuerySystem()
{
    System system;
    {
        // glGetString needs a current context, so both strings are read while the probe context is
        // alive.
        GlProbeContext context;
        system.vendor = DriverOptionsText(GL_VENDOR);
        system.cardName = DriverOptionsText(GL_RENDERER);
    }
    system.nDesktopWidth = port::GetSystemMetrics(port::SM_CXSCREEN);
    system.nDesktopHeight = port::GetSystemMetrics(port::SM_CYSCREEN);
    return system;
}

bool RendererOptions::Detect()
{
    return Detect(QuerySystem());
}

bool RendererOptions::Detect(const System& system)
{
    // Must come first: the card search compares against the vendor and name stored here, and the
    // choice of resolution uses the stored desktop size.
    TakeSystem(system);
    return ApplyCardSettings();
}

void RendererOptions::TakeSystem(const System& system)
{
    m_Vendor = system.vendor;
    m_CardName = system.cardName;
    m_nDesktopWidth = system.nDesktopWidth;
    m_nDesktopHeight = system.nDesktopHeight;
    m_Display.bFullScreen = 1;
    // A dimension of 0 counts as unknown and leaves the earlier value, 1024 or 768 after
    // construction.
    if (m_nDesktopWidth != 0) m_Display.nWidth = m_nDesktopWidth;
    if (m_nDesktopHeight != 0) m_Display.nHeight = m_nDesktopHeight;
}

bool RendererOptions::ApplyCardSettings()
{
    QelScript::Datum::AddPoolRef();
    bool bFound = false;
    {
        // The inner block ends the tree pointer's life before the pool reference is given back;
        // only the bool outlives it.
        const QelPtr<QelScript::Datum> pTree = QelScript::Datum::Load(kSettingsFile);
        bFound = ApplyCardSettings(pTree);
    }
    QelScript::Datum::ReleasePoolRef();
    return bFound;
}

bool RendererOptions::ApplyCardSettings(const QelScript::Datum* pTree)
{
    // The first matching card wins. m_bCardFound ends both outer loops, and while it is set a
    // further call applies nothing and answers true, so compiler options are not appended twice. A
    // null tree skips the search.
    for (uint32_t v = 0; pTree && !m_bCardFound && v < pTree->GetCount(); ++v) {
        const QelScript::Datum* pVendor = pTree->GetAt(v);
        if (!HasOptionsValue(*pVendor, m_Vendor)) continue;
        for (uint32_t c = 0; !m_bCardFound && c < pVendor->GetCount(); ++c) {
            const QelScript::Datum& card = *pVendor->GetAt(c);
            // One card entry may carry several CardName children; a match on any one of them
            // applies the whole entry.
            for (uint32_t n = 0; n < card.GetCount(); ++n) {
                const QelScript::Datum& name = *card.GetAt(n);
                if (!IsOptionsChildNamed(name, "CardName") || !HasOptionsValue(name, m_CardName)) continue;
                ApplyCard(card);
                m_bCardFound = true;
                break;
            }
        }
    }
    return m_bCardFound;
}

void RendererOptions::ApplyCard(const QelScript::Datum& card)
{
    ApplyDisplaySize(card);
    if (card.FindNext("VSYNC")) {
        // Starts from the present setting, which stays when the value does not convert.
        int32_t nSync = m_Display.nVerticalSync;
        if (XSUCCEEDED(QelScript::ToNumber("VSYNC", &card, nSync))) m_Display.nVerticalSync = nSync;
    }
    for (uint32_t i = 0; i < card.GetCount(); ++i) {
        const QelScript::Datum& option = *card.GetAt(i);
        if (!IsOptionsChildNamed(option, "CGCompilerOption")) continue;
        const char* pszOption = option.GetValue().CStr();
        // Options that fail the check are reported and dropped one by one; the rest of the card's
        // entry still applies.
        if (IsSafeCompilerOption(pszOption))
            m_CompilerOptions.emplace_back(pszOption);
        else
            QelScript::ReportFailure("GFXRendererOptions : *** FAILURE ***\n\t...the compiler option '%s' is no "
                                     "-D<name> or -D<name>=<integer>; dropped\n",
                                     pszOption);
    }
    // Only the exact text "Off" has an effect; any other value leaves the anti-aliasing setting as
    // it was.
    if (const QelScript::Datum* pAntiAlias = card.FindNext("AntiAlias"))
        if (std::strcmp(pAntiAlias->GetValue().CStr(), "Off") == 0) m_nAntiAliasing = 0;
}

void RendererOptions::ApplyDisplaySize(const QelScript::Datum& card)
{
    // Guards the division below; with an unknown desktop height the aspect search is skipped and
    // only the card's Default entry can set a size.
    const bool bDesktopKnown = m_nDesktopHeight != 0;
    const float fDesktopAspect = bDesktopKnown ? static_cast<float>(m_nDesktopWidth) / static_cast<float>(m_nDesktopHeight) : 0.0f;
    for (uint32_t i = 0; bDesktopKnown && i < card.GetCount(); ++i) {
        const QelScript::Datum& resolution = *card.GetAt(i);
        if (!IsOptionsChildNamed(resolution, "Resolution")) continue;
        int32_t nAspectX = 0;
        int32_t nAspectY = 0;
        if (XFAILED(QelScript::ToNumber("Aspect.X", &resolution, nAspectX)) ||
            XFAILED(QelScript::ToNumber("Aspect.Y", &resolution, nAspectY)) || nAspectY == 0)
            continue;
        const float fAspect = static_cast<float>(nAspectX) / static_cast<float>(nAspectY);
        if (!(std::fabs(fAspect - fDesktopAspect) < kAspectTolerance)) continue;
        // The first entry of the right shape settles the matter: a 1920 x 1080 desktop takes the
        // one with aspect 16 and 9. Default is not tried afterwards, even if this entry's size is
        // refused.
        TakeSize(resolution);
        return;
    }
    if (const QelScript::Datum* pDefault = card.FindNext("Default")) TakeSize(*pDefault);
}

void RendererOptions::TakeSize(const QelScript::Datum& node)
{
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // Both numbers are read and checked before either is stored, so the display never ends up with
    // a new width beside an old height.
    if (XFAILED(QelScript::ToNumber("Size.X", &node, nWidth)) || XFAILED(QelScript::ToNumber("Size.Y", &node, nHeight)))
        return;
    if (!IsOptionsSizeInRange(nWidth) || !IsOptionsSizeInRange(nHeight)) {
        QelScript::ReportFailure("GFXRendererOptions : *** FAILURE ***\n\t...the size %d x %d is outside 1 ... %d; "
                                 "the detected size stays\n",
                                 nWidth, nHeight, kMaxSize);
        return;
    }
    m_Display.nWidth = nWidth;
    m_Display.nHeight = nHeight;
}

int32_t RendererOptions::GetShadowQuality() const
{
    int32_t nQuality = kDefaultShadowQuality;
    ReadOptionsDefineNumber(m_CompilerOptions, kShadowQualityDefine, nQuality);
    return nQuality;
}

bool RendererOptions::IsAmbientOcclusionOn() const
{
    // Ambient occlusion is on unless an option says otherwise; "-DAMBIENT_OCCLUSION=0" turns it
    // off.
    int32_t nValue = 1;
    ReadOptionsDefineNumber(m_CompilerOptions, kAmbientOcclusionDefine, nValue);
    return nValue != 0;
}

bool RendererOptions::IsSafeCompilerOption(const char* pszOption)
{
    // The tests run left to right and stop at the first failure, so an empty text is not read
    // beyond its terminator.
    if (!pszOption || pszOption[0] != '-' || pszOption[1] != 'D') return false;
    const char* p = pszOption + 2;
    // The name must not begin with a digit; a lone "-D" also fails here, on the terminator.
    if (!IsOptionsLetter(*p) && *p != '_') return false;
    while (IsOptionsLetter(*p) || IsOptionsDigit(*p) || *p == '_') ++p;
    if (*p == '\0') return true;
    if (*p++ != '=') return false;
    if (*p == '-' || *p == '+') ++p;
    if (!IsOptionsDigit(*p)) return false;
    while (IsOptionsDigit(*p)) ++p;
    // The digits must reach the end of the text: "-DA=-12" passes, while "-DA=1.5" stops at the
    // point and "-DA=1 -DB" at the space, and both are refused.
    return *p == '\0';
}

}  // namespace GFXRendererOptions
