/*
 * Turns the words of the command line into game switches, option entries and shader defines.
 * RewriteCommandLine can put a default line in place before parsing; HandleOption then receives
 * each word as a key and a value. Final switches end there, while renderer switches and unclaimed
 * words run on through the later tests, at the end of which stands the base class.
 * "+connect_lobby" and "-datahome" take their argument from the following word, so m_Switches
 * carries a flag from one call to the next and the words must arrive in order.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Game/GameOptions.h"

#include "app/XCmdLine.h"
#include "port/steam/DataHome.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstring>
#include <string>

namespace {

// Ignores case, so "/aa" and "/AA" are the same switch. Values such as "Fxaa" or "europe" are
// compared through it as well.
bool IsSwitchKey(const XString& key, const char* pszKey)
{
    return QelStricmp(key.CStr(), pszKey) == 0;
}

// Replaces the first define that starts with the prefix, in place, or appends the define.
void SetShaderDefine(GameSwitches& switches, const char* pszPrefix, int32_t nValue)
{
    XString define;
    define.Format("%s=%d", pszPrefix, nValue);
    std::vector<XString>& defines = switches.m_ShaderDefines;
    const size_t nPrefix = QelStrlen(pszPrefix);
    for (XString& existing : defines) {
        // With "-DSHADOW_QUALITY" and 2, an earlier "-DSHADOW_QUALITY=0" becomes
        // "-DSHADOW_QUALITY=2" where it stands: the list keeps its order and gains no second
        // define of that name.
        if (QelStrncmp(existing.CStr(), pszPrefix, nPrefix) == 0) {
            existing = define;
            return;
        }
    }
    defines.push_back(define);
}

// A lobby id is decimal digits only and fits 64 bits; anything else gives none (0).
uint64_t ParseLobbyId(const char* pszText)
{
    if (!*pszText) return 0;
    uint64_t uValue = 0;
    for (const char* p = pszText; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        const uint64_t uDigit = static_cast<uint64_t>(*p - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. The largest
        // value, 18446744073709551615, still passes with its last digit 5; with a last digit 6 the
        // limit drops to 1844674407370955160, the value so far is one above it, and the result is
        // 0.
        if (uValue > (UINT64_MAX - uDigit) / 10) return 0;
        uValue = uValue * 10 + uDigit;
    }
    return uValue;
}

// The developer start's options, which a start-up file sets as "?AutoExec:true" and
// "?Level:<file>": only these reach the game options tree from a command line, so a start-up
// file cannot rewrite the tuning the options file gives.
bool IsStartOption(const XString& key)
{
    return IsSwitchKey(key, "?AutoExec") || IsSwitchKey(key, "?Level");
}

// The switches that end the handling of a word; false for every other key.
bool HandleFinalSwitch(GameApp& app, const XString& key, const XString& value)
{
    GameSwitches& switches = app.Switches();
    if (IsSwitchKey(key, "/CONFIG")) {
        app.LoadConfigFile(value.CStr());
    } else if (IsSwitchKey(key, "/NOMOVIES")) {
        GameOptions::DisableMovies();
    } else if (IsSwitchKey(key, "/FORCESAVEONBOOT")) {
        GameOptions::SetTrue("ForceSaveOnBoot");
    } else if (IsSwitchKey(key, "/NORENDER")) {
        // Compares the first 12 characters only, so "/AUDIOASSERTS" works as well; IsKnownSwitch
        // has to use the same test.
        app.DisableRendering();
    } else if (key.GetLength() >= 12 && QelStrnicmp(key.CStr(), "/AUDIOASSERT", 12) == 0) {
        GameOptions::SetTrue("AudioAsserts");
    } else if (IsSwitchKey(key, "/NOPLAYABLEINTRO")) {
        GameOptions::SetTrue("NoPlayableIntro");
    } else if (IsSwitchKey(key, "/LOCALE")) {
        // An unknown locale name changes nothing: m_Locale keeps its value, and the word still
        // counts as handled.
        if (IsSwitchKey(value, "US"))
            switches.m_Locale = GameSwitches::kLocale_US;
        else if (IsSwitchKey(value, "EUROPE"))
            switches.m_Locale = GameSwitches::kLocale_Europe;
        else if (IsSwitchKey(value, "KOREA"))
            switches.m_Locale = GameSwitches::kLocale_Korea;
        else if (IsSwitchKey(value, "JAPAN"))
            switches.m_Locale = GameSwitches::kLocale_Japan;
    } else if (IsSwitchKey(key, "/NOSOUND")) {
        GameOptions::SetTrue("NoSound");
    } else if (IsSwitchKey(key, "/NOMUSIC")) {
        GameOptions::SetTrue("NoMusic");
    } else if (IsStartOption(key)) {
        // Skips the "?", so "?Level:intro" sets "Level" to "intro", and a bare "?AutoExec" sets
        // "AutoExec" to "true". IsStartOption has matched the key by now, so there is a character
        // to skip.
        GameOptions::SetText(key.CStr() + 1, value.IsEmpty() ? "true" : value.CStr());
    } else {
        return false;
    }
    return true;
}

// The renderer switches, after which the word goes on to the later tests.
void HandleRendererSwitch(GameSwitches& switches, const XString& key, const XString& value)
{
    if (IsSwitchKey(key, "/AA")) {
        // Any value other than "Fxaa", an empty one included, switches anti-aliasing off.
        switches.m_AntiAliasing = IsSwitchKey(value, "Fxaa") ? GameSwitches::kAntiAliasing_Fxaa : GameSwitches::kAntiAliasing_None;
    } else if (IsSwitchKey(key, "/AmbientOcclusion")) {
        // Accepts a non-zero number, "TRUE" or "ON" in any case; everything else means off. The
        // switch and the shader define are set together so that they agree.
        const bool bOn = QelAtoi(value.CStr()) != 0 || IsSwitchKey(value, "TRUE") || IsSwitchKey(value, "ON");
        switches.m_AmbientOcclusion = bOn ? 1 : 0;
        SetShaderDefine(switches, "-DAMBIENT_OCCLUSION", bOn ? 1 : 0);
    } else if (IsSwitchKey(key, "/LoadingScreenUpdateTime")) {
        switches.m_LoadingScreenUpdateTime = QelAtoi(value.CStr());
    } else if (IsSwitchKey(key, "/WaterComplexity")) {
        switches.m_WaterComplexity = GameSwitches::kWaterComplexity_Undefined;
        if (IsSwitchKey(value, "Low"))
            switches.m_WaterComplexity = GameSwitches::kWaterComplexity_Low;
        else if (IsSwitchKey(value, "High"))
            switches.m_WaterComplexity = GameSwitches::kWaterComplexity_High;
        else
            QELASSERT(false && "Unknown water complexity setting");
    } else if (IsSwitchKey(key, "/ShadowQuality")) {
        static const char* const kQualities[] = {"Off", "Low", "Medium", "High"};
        switches.m_ShadowQuality = GameSwitches::kShadowQuality_Undefined;
        // The position in kQualities is the stored number, so the order of the names matters:
        // "Medium" gives 2 and the define "-DSHADOW_QUALITY=2".
        for (int32_t i = 0; i < 4; ++i)
            if (IsSwitchKey(value, kQualities[i])) switches.m_ShadowQuality = i;
        SetShaderDefine(switches, "-DSHADOW_QUALITY", switches.m_ShadowQuality);
    }
}

}  // namespace

void GameApp::HandleOption(const XString& key, const XString& value)
{
    // Comes before the tests for a pending argument, so a final switch is carried out even right
    // after "+connect_lobby", and the flag then waits for a later word.
    if (HandleFinalSwitch(*this, key, value)) return;
    GameSwitches& switches = m_Switches;
    HandleRendererSwitch(switches, key, value);

    if (IsSwitchKey(key, "+connect_lobby")) {
        switches.m_bLobbyFollows = 1;
        return;
    }
    // This is the word after "+connect_lobby": for "+connect_lobby 123" the first call sets the
    // flag, and the second stores 123 and clears it. An id that cannot be parsed stores 0, which
    // the start-up takes as no lobby.
    if (switches.m_bLobbyFollows) {
        switches.m_LobbyToJoin = ParseLobbyId(key.CStr());
        switches.m_bLobbyFollows = 0;
        return;
    }
    if (IsSwitchKey(key, "-datahome")) {
        switches.m_bDataHomeFollows = 1;
        return;
    }
    if (switches.m_bDataHomeFollows) {
        // The word was cut at its first colon; a folder may hold one.
        const std::string folder = value.IsEmpty() ? std::string(key.CStr()) : std::string(key.CStr()) + ":" + value.CStr();
        // A folder "/data/a:b" arrives as the key "/data/a" and the value "b", and is whole again
        // here.
        port::steam::SetDataHome(folder);
        switches.m_bDataHomeFollows = 0;
        return;
    }
    // There is no return here: the word goes on to the base class, as the renderer switches do.
    if (IsSwitchKey(key, "/FastLandscapeShader")) switches.m_FastLandscapeShader = QelAtoi(value.CStr()) != 0 ? 1 : 0;
    QelTaskAppBase::HandleOption(key, value);
}

// Repeats the names that the handlers above test for, so a switch added there needs an entry here
// too, or this answers false for it.
bool GameApp::IsKnownSwitch(const XString& key)
{
    static const char* const kGameKeys[] = {
        "/CONFIG", "/NOMOVIES", "/FORCESAVEONBOOT", "/NORENDER", "/NOPLAYABLEINTRO", "/LOCALE", "/NOSOUND", "/NOMUSIC",
        "/AA", "/AmbientOcclusion", "/LoadingScreenUpdateTime", "/WaterComplexity", "/ShadowQuality", "+connect_lobby",
        "/FastLandscapeShader", "-datahome"};
    // The engine's keys compare with case.
    static const char* const kEngineKeys[] = {"/WIN", "/FS", "/W", "/H", "/LOG", "/REFRESH", "/VSYNC"};
    for (const char* pszKey : kGameKeys)
        if (IsSwitchKey(key, pszKey)) return true;
    if (key.GetLength() >= 12 && QelStrnicmp(key.CStr(), "/AUDIOASSERT", 12) == 0) return true;
    if (IsStartOption(key)) return true;
    // An exact comparison, unlike the one for the game's keys: "/W" is known and "/w" is not.
    for (const char* pszKey : kEngineKeys)
        if (QelStrcmp(key.CStr(), pszKey) == 0) return true;
    return false;
}

void GameApp::RewriteCommandLine(XCmdLine& words)
{
    static const char* const kDefaultConfig = "/CONFIG:root:/Default.cfg";
    // Argument 0 is the first real word, not the program's name. Only the exact pair of
    // "+connect_lobby" and an id is dealt with here; in a longer line the same words reach
    // HandleOption, and the default configuration is not added.
    if (words.GetArgCount() == 2 && QelStricmp(words.GetArg(0).CStr(), "+connect_lobby") == 0) {
        m_Switches.m_LobbyToJoin = ParseLobbyId(words.GetArg(1).CStr());
        words.Split(kDefaultConfig);
    } else if (words.GetArgCount() == 0) {
        words.Split(kDefaultConfig);
    }
}
