/*
 * Fills a menu screen with the display modes and graphics options, and applies, keeps or takes
 * back what the player picks. Three records carry the state: m_Applied is what is in force,
 * m_Pending is what the controls ask for, and m_Backup is what was in force before the last Apply.
 * Initialise must run first, as it builds the mode lists and sets the three records equal. After
 * that, presses go through OnGuiEvent to ReadControls, which fills m_Pending, and to Apply, which
 * copies it into the running game and opens a timed question. ConfirmPump polls that question and
 * ends in Persist, which writes the start-up options, or in Revert.
 */
#include "Grubs/Menus/ScreenVideoSettingsHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/VideoSystem.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

// Named, not anonymous: the unity build joins this file with the other screens'.
namespace VideoScreen {

// These ids are hashes of item names in the GUI data, so a renamed item there needs the same
// change here and in the navigation rows below.
constexpr uint32_t kAspectRatioId = Gui::Hash::Of("AspectRatio");
constexpr uint32_t kAcceptId = Gui::Hash::Of("Accept");
constexpr uint32_t kResetId = Gui::Hash::Of("PCReset");
constexpr uint32_t kBackId = Gui::Hash::Of("Back");
// Prefixes of entries in the shader define list, without the "=". ReadDefine and WriteDefine count
// on exactly one character between prefix and number.
constexpr const char* kShadowDefine = "-DSHADOW_QUALITY";
constexpr const char* kOcclusionDefine = "-DAMBIENT_OCCLUSION";
// Used when the define list has no such entry: 2 is the Medium entry and 1 the On entry of the
// tables below.
constexpr int32_t kDefaultShadowQuality = 2;
constexpr int32_t kDefaultOcclusion = 1;

using Entry = ValueMapEntry<int32_t>;
// In these tables the last number is the settings value, and the position is the entry the button
// shows. Populate turns value into position and ReadControls turns position back into value. The
// order matters: a value found in no entry shows the first one.
constexpr Entry kWindowModes[] = {{0, "Gui.Settings.Fullscreen", "", 1}, {0, "Gui.Settings.Window", "", 0}};
constexpr Entry kVSyncs[] = {{0, "Gui.Settings.VSyncEnabled", "", 1}, {0, "Gui.Settings.VSyncDisabled", "", 0}};
constexpr Entry kAAModes[] = {{0, "Gui.Settings.AANone", "", 0}, {0, "Gui.Settings.AAFxaa", "", 1}};
constexpr Entry kShadowQualities[] = {{0, "Gui.Settings.ShadowQuality.Off", "", 0},
                                      {0, "Gui.Settings.ShadowQuality.Low", "", 1},
                                      {0, "Gui.Settings.ShadowQuality.Medium", "", 2},
                                      {0, "Gui.Settings.ShadowQuality.High", "", 3}};
constexpr Entry kOcclusions[] = {{0, "Gui.Settings.AmbientOcclusion.Off", "", 0},
                                 {0, "Gui.Settings.AmbientOcclusion.On", "", 1}};
constexpr Entry kWaterComplexities[] = {{0, "Gui.Settings.WaterComplexity.Low", "", 0},
                                        {0, "Gui.Settings.WaterComplexity.High", "", 1}};
// The value is the fast landscape shader's flag: the fast shader is the "bad" look.
constexpr Entry kShaderModes[] = {{0, "Gui.Settings.Shader.Bad", "", 1}, {0, "Gui.Settings.Shader.Good", "", 0}};

// One item's neighbours in the four directions, as item names. An empty list gives the item no
// neighbour on that side.
struct NavRow
{
    const char* pszItem;
    std::vector<const char*> Up;
    std::vector<const char*> Down;
    std::vector<const char*> Left;
    std::vector<const char*> Right;
};

// The screen's layout as a graph: the aspect button, arrows, list rows and Accept form the left
// column, the option buttons the right one. Names must match the GUI items, because
// BuildNavigation only hashes them.
const std::vector<NavRow>& NavRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NavRow> s_Rows = {
        {"AspectRatio", {"Accept", "ArrowDown", "Button4", "Button3", "Button2", "Button1", "Button0"}, {"ArrowUp", "Button0"}, {}, {"PCReset"}},
        {"ArrowUp", {"AspectRatio"}, {"Button0", "ArrowDown"}, {"AspectRatio"}, {"ShaderMode"}},
        {"Button0", {"ArrowUp", "AspectRatio"}, {"Button1", "ArrowDown", "Accept", "AspectRatio"}, {}, {"WaterComplexity"}},
        {"Button1", {"Button0"}, {"Button2", "ArrowDown", "Accept", "AspectRatio"}, {}, {"AmbientOcclusion"}},
        {"Button2", {"Button1"}, {"Button3", "ArrowDown", "Accept", "AspectRatio"}, {}, {"ShadowQuality"}},
        {"Button3", {"Button2"}, {"Button4", "ArrowDown", "Accept", "AspectRatio"}, {}, {"AAMode"}},
        {"Button4", {"Button3"}, {"ArrowDown", "Accept", "AspectRatio"}, {}, {"VSync", "AmbientOcclusion"}},
        {"ArrowDown", {"Button4", "Button3", "Button2", "Button1", "Button0", "ArrowUp"}, {"Accept", "AspectRatio"}, {}, {"WindowMode"}},
        {"Accept", {"ArrowDown", "Button4", "Button3", "Button2", "Button1", "Button0", "ArrowUp"}, {"AspectRatio"}, {}, {"WindowMode"}},
        {"WindowMode", {"VSync"}, {"PCReset"}, {"Accept", "ArrowDown", "Button4", "Button3", "Button2", "Button1", "Button0", "ArrowUp", "AspectRatio"}, {}},
        {"VSync", {"AAMode"}, {"WindowMode"}, {"Button4", "Button3", "Button2", "Button1", "Button0", "ArrowUp", "AspectRatio"}, {}},
        {"AAMode", {"ShadowQuality"}, {"VSync"}, {"Button3", "Button2", "Button1", "Button0", "ArrowUp", "AspectRatio"}, {}},
        {"ShadowQuality", {"AmbientOcclusion"}, {"AAMode"}, {"Button2", "Button1", "Button0", "ArrowUp", "AspectRatio"}, {}},
        {"AmbientOcclusion", {"WaterComplexity"}, {"ShadowQuality"}, {"Button1", "Button0", "ArrowUp", "AspectRatio"}, {}},
        {"WaterComplexity", {"ShaderMode"}, {"AmbientOcclusion"}, {"Button0", "ArrowUp", "AspectRatio"}, {}},
        {"ShaderMode", {"PCReset"}, {"WaterComplexity"}, {"ArrowUp", "Button0", "AspectRatio"}, {}},
        {"PCReset", {}, {}, {"AspectRatio"}, {}},
    };
    return s_Rows;
}

Gui::Text Localised(const char* pszKey)
{
    // Looks the text up by the key's hash, so GetChars can give the translated words that Populate
    // puts into a row. Key below keeps the key itself as the string.
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return text;
}

// The standard dialog takes its texts as keys.
Gui::Text Key(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

uint32_t AbsoluteDifference(int32_t a, int32_t b)
{
    // Subtracting the smaller unsigned value from the larger avoids signed overflow and a negative
    // result: 1080 and 1200 give 120 in either order.
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    return ua > ub ? ua - ub : ub - ua;
}

// Wrap-safe: the unsigned millisecond clock passes the deadline once it is strictly after it.
bool IsPast(uint32_t uNow, uint32_t uDeadline)
{
    // The signed view of the difference survives the clock's wrap: with a deadline of 0xFFFFFFF0
    // and a clock that has wrapped to 5, the difference is 21, so the deadline has passed. It
    // holds while the two times are less than half the clock's range apart.
    return static_cast<int32_t>(uNow - uDeadline) > 0;
}

}  // namespace VideoScreen

bool ScreenVideoSettingsHandler::VideoSettings::operator==(const VideoSettings& other) const
{
    // This comparison decides whether Accept is enabled and whether Apply has work to do. A new
    // setting has to be added here, or changing it alone would go unnoticed.
    return SameDisplay(Display, other.Display) && ShadowQuality == other.ShadowQuality && AAMode == other.AAMode &&
           AmbientOcclusion == other.AmbientOcclusion && WaterComplexity == other.WaterComplexity &&
           FastLandscapeShader == other.FastLandscapeShader;
}

// The list control works on m_Screen, so the base screen handler has to be constructed before it.
// The aspect button is given as the item on both sides of the list.
ScreenVideoSettingsHandler::ScreenVideoSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName),
      FeListControl(Gui::Ref<Gui::ListItemImpl>(m_Screen), kVisibleRows, Gui::Hash::Of("ArrowUp"), Gui::Hash::Of("ArrowDown"),
                    VideoScreen::kAspectRatioId, VideoScreen::kAspectRatioId)
{
    using namespace VideoScreen;
    // Populate hands the buttons the addresses of these maps, so the vector must not grow once the
    // screen is filled.
    m_ValueMaps.reserve(kControlCount);
    // The order of the maps must follow the kControl_ numbers, because Populate and ReadControls
    // index this vector with the control number.
    m_ValueMaps.emplace_back(kWindowModes);
    m_ValueMaps.emplace_back(kVSyncs);
    m_ValueMaps.emplace_back(kAAModes);
    m_ValueMaps.emplace_back(kShadowQualities);
    m_ValueMaps.emplace_back(kOcclusions);
    m_ValueMaps.emplace_back(kWaterComplexities);
    m_ValueMaps.emplace_back(kShaderModes);
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    uint32_t aButtons[kVisibleRows + 1] = {};
    // The loop includes kVisibleRows itself, so there is one button more than that constant says.
    // A button the GUI data lacks is reported, but its hash still goes into the array.
    for (int32_t i = 0; i <= kVisibleRows; ++i) {
        const std::string name = "Button" + std::to_string(i);
        aButtons[i] = Gui::Hash::Of(name.c_str());
        if (m_Screen && !m_Screen.FindPath(name.c_str())) QelAssertFailed(__FILE__, __LINE__, "Button.IsValid()");
    }
    BuildButtons(aButtons);
}

ScreenVideoSettingsHandler::~ScreenVideoSettingsHandler()
{
    // A keep question still up goes with the screen; its answer reaches nobody.
    m_Dialog.Close(true);
}

FeBaseScreenHandler* ScreenVideoSettingsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                        const FeScreenArgs&)
{
    // Made with plain new and returned as a raw pointer; the screen arguments are not used.
    return new ScreenVideoSettingsHandler(Parent, uName);
}

// ---- Records ------------------------------------------------------------------------------

bool ScreenVideoSettingsHandler::SameDisplay(const XDisplayMode& a, const XDisplayMode& b)
{
    // Compares field by field, so other bytes of XDisplayMode have no say. Width and height alone
    // are not enough: the same size at 60 and at 144 Hz makes two different modes.
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.nRefreshRate == b.nRefreshRate &&
           a.nSecondRefreshRate == b.nSecondRefreshRate && a.nFirstBitCount == b.nFirstBitCount &&
           a.nSecondBitCount == b.nSecondBitCount && a.nVerticalSync == b.nVerticalSync && a.bFullScreen == b.bFullScreen;
}

int32_t ScreenVideoSettingsHandler::AspectGroupOf(uint32_t uWidth, uint32_t uHeight)
{
    // Avoids dividing by zero; a mode without a height lands in the last group.
    if (uHeight == 0) return kGroupCount - 1;
    const float fAspect = static_cast<float>(uWidth) / static_cast<float>(uHeight);
    // The tolerance lets near ratios count: 1366x768 is about 1.7786 and falls into group 1.
    // 1920x1200 is exactly 1.6 and gives 0, 1024x768 gives 2, and 1280x1024 is 1.25, matches none
    // and gives 3. The numbers index m_ResolutionLists and kGroupLabels, so all three must keep
    // one order.
    if (std::fabs(1.6f - fAspect) < 0.01f) return 0;
    if (std::fabs(1.7777778f - fAspect) < 0.01f) return 1;
    if (std::fabs(1.3333334f - fAspect) < 0.01f) return 2;
    return 3;
}

// Takes the first entry that starts with the prefix. "-DSHADOW_QUALITY=3" gives 3, the bare
// "-DSHADOW_QUALITY" gives 0, and the fallback is returned only when no entry starts with the
// prefix.
int32_t ScreenVideoSettingsHandler::ReadDefine(const std::vector<XString>& defines, const char* pszPrefix, int32_t nFallback)
{
    const size_t uPrefix = std::strlen(pszPrefix);
    for (const XString& define : defines) {
        if (std::strncmp(define.CStr(), pszPrefix, uPrefix) != 0) continue;
        // The number follows the prefix and its "=".
        if (define.GetLength() <= uPrefix + 1) return 0;
        return static_cast<int32_t>(std::strtol(define.CStr() + uPrefix + 1, nullptr, 10));
    }
    return nFallback;
}

// Replaces the first entry with this prefix or appends a new one, then has the application pass
// the list on. Without an application nothing happens.
void ScreenVideoSettingsHandler::WriteDefine(const char* pszPrefix, int32_t nValue)
{
    GameApp* pApp = GameApp::Get();
    if (!pApp) return;
    XString define;
    define.Format("%s=%d", pszPrefix, nValue);
    // The change is made on a copy, which is put back whole before HandOverShaderDefines is
    // called, so the hand-over comes after the new value is in the switches.
    std::vector<XString> defines = pApp->Switches().m_ShaderDefines;
    bool bReplaced = false;
    for (XString& entry : defines) {
        if (std::strncmp(entry.CStr(), pszPrefix, std::strlen(pszPrefix)) != 0) continue;
        entry = define;
        bReplaced = true;
        break;
    }
    if (!bReplaced) defines.push_back(define);
    pApp->Switches().m_ShaderDefines = defines;
    pApp->HandOverShaderDefines();
}

// ---- Opening ------------------------------------------------------------------------------

void ScreenVideoSettingsHandler::Initialise()
{
    // The table has to be filled before the ApplyNavigation at the end of this method reads it.
    BuildNavigation();
    IVideoSystem& system = VideoSystem::Get();
    // Emptied first, so that opening the screen again does not add to the modes of the last time.
    for (std::vector<XDisplayMode>& group : m_ResolutionLists) group.clear();
    for (const VideoMode& mode : system.GetDisplayModes()) {
        // Modes with too few colour bits or too narrow a width are left out of the lists, so a
        // group can end up empty. StepAspect and ReadControls both allow for that.
        if (mode.uBitsPerPixel < kMinBitsPerPixel || mode.uWidth < kMinWidth) continue;
        // Zeroing leaves vertical sync and full screen at 0 in each listed mode. They belong to
        // the two buttons, not to the list, and ReadControls puts the player's choice back in.
        XDisplayMode record{};
        record.nWidth = static_cast<int32_t>(mode.uWidth);
        record.nHeight = static_cast<int32_t>(mode.uHeight);
        record.nRefreshRate = record.nSecondRefreshRate = static_cast<int32_t>(mode.uRefreshRate);
        record.nFirstBitCount = record.nSecondBitCount = static_cast<int32_t>(mode.uBitsPerPixel);
        AddDisplayMode(AspectGroupOf(mode.uWidth, mode.uHeight), record);
    }

    const GameSwitches& switches = GameApp::GetSwitches();
    // m_Applied is read from the running game and not from the stored options, so the screen opens
    // with what is in force now.
    m_Applied.AAMode = system.GetAAMode();
    m_Applied.ShadowQuality = ReadDefine(switches.m_ShaderDefines, VideoScreen::kShadowDefine, VideoScreen::kDefaultShadowQuality);
    // Any number other than 0 counts as on, since the button knows just 0 and 1.
    m_Applied.AmbientOcclusion =
        ReadDefine(switches.m_ShaderDefines, VideoScreen::kOcclusionDefine, VideoScreen::kDefaultOcclusion) != 0 ? 1 : 0;
    m_Applied.WaterComplexity = switches.m_WaterComplexity;
    m_Applied.FastLandscapeShader = switches.m_FastLandscapeShader;
    const XDisplayMode current = system.GetCurrentDisplay();
    // Only the fields the screen shows and requests: the renderer's option bytes stay out.
    m_Applied.Display = XDisplayMode{};
    m_Applied.Display.nWidth = current.nWidth;
    m_Applied.Display.nHeight = current.nHeight;
    m_Applied.Display.nRefreshRate = current.nRefreshRate;
    m_Applied.Display.nSecondRefreshRate = current.nSecondRefreshRate;
    // Both bit counts come from the second one, which matches the listed records, where the two
    // are equal as well.
    m_Applied.Display.nFirstBitCount = current.nSecondBitCount;
    m_Applied.Display.nSecondBitCount = current.nSecondBitCount;
    m_Applied.Display.nVerticalSync = current.nVerticalSync;
    m_Applied.Display.bFullScreen = current.bFullScreen;
    // With all three equal there is nothing to accept and nothing to take back.
    m_Pending = m_Backup = m_Applied;

    // This order is needed: the search picks the aspect group from m_Applied, and Populate then
    // fills the list from that group.
    FindClosestResolution();
    Populate();
    UpdateCaption(m_Applied.Display.nWidth, m_Applied.Display.nHeight, m_Applied.Display.nSecondRefreshRate);
    // Pending and applied are equal at this point, so Accept starts disabled until UpdateAccept
    // finds a difference.
    Gui::Ref<Gui::BaseItemImpl>(m_Screen.GetChildById(VideoScreen::kAcceptId)).SetEnabled(false);
    ApplyNavigation();
}

void ScreenVideoSettingsHandler::Update()
{
    // The list goes first, and the navigation is then set up again for the state the list is in
    // afterwards.
    FeListControl::Update();
    ApplyNavigation();
}

void ScreenVideoSettingsHandler::AddDisplayMode(int32_t nGroup, const XDisplayMode& mode)
{
    // Drops a mode whose compared fields all match one already in the group, so the player does
    // not see the same row twice. The order in which the service reports the modes is kept.
    std::vector<XDisplayMode>& group = m_ResolutionLists[static_cast<size_t>(nGroup)];
    for (const XDisplayMode& listed : group)
        if (SameDisplay(listed, mode)) return;
    group.push_back(mode);
}

// Sets the aspect group and the row to the listed mode nearest to m_Applied. When all groups are
// empty, both keep their old values.
void ScreenVideoSettingsHandler::FindClosestResolution()
{
    bool bFound = false;
    uint32_t uBest = 0;
    const XDisplayMode& applied = m_Applied.Display;
    for (int32_t nGroup = 0; nGroup < kGroupCount; ++nGroup) {
        const std::vector<XDisplayMode>& group = m_ResolutionLists[static_cast<size_t>(nGroup)];
        for (size_t i = 0; i < group.size(); ++i) {
            const uint32_t dW = VideoScreen::AbsoluteDifference(group[i].nWidth, applied.nWidth);
            const uint32_t dH = VideoScreen::AbsoluteDifference(group[i].nHeight, applied.nHeight);
            const uint32_t dR = VideoScreen::AbsoluteDifference(group[i].nSecondRefreshRate, applied.nSecondRefreshRate);
            // Squared distance over width, height and refresh rate. With 1920x1080 at 60 Hz
            // applied, the same size at 59 Hz scores 1 and 1920x1200 at 60 Hz scores 120 squared,
            // 14400, so the former wins.
            const uint32_t uDistance = dW * dW + dH * dH + dR * dR;
            // Only a strictly smaller distance replaces the best, so the first of several equal
            // modes is taken.
            if (bFound && uDistance >= uBest) continue;
            bFound = true;
            uBest = uDistance;
            m_AspectGroup = nGroup;
            m_nSelectedResolution = static_cast<int32_t>(i);
        }
    }
}

// Rebuilds the rows of the current aspect group and sets the option buttons from m_Applied, not
// from m_Pending. Callers that change the applied settings must do so before calling it.
void ScreenVideoSettingsHandler::Populate()
{
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("AspectRatio.TextDescriptive")).SetTextString(kGroupLabels[m_AspectGroup]);
    Clear();
    const XDisplayMode desktop = VideoSystem::Get().GetDesktopDisplay();
    const Gui::Text desktopLabel = VideoScreen::Localised("Gui.Common.Desktop");
    const std::vector<XDisplayMode>& group = m_ResolutionLists[static_cast<size_t>(m_AspectGroup)];
    for (size_t i = 0; i < group.size(); ++i) {
        const XDisplayMode& mode = group[i];
        // The mode that equals the desktop's size and refresh rate gets the word for desktop at
        // the end of its row.
        const bool bDesktop = mode.nWidth == desktop.nWidth && mode.nHeight == desktop.nHeight &&
                              mode.nSecondRefreshRate == desktop.nSecondRefreshRate;
        Gui::Text text;
        text.Format("%dx%d, %dHz, %s", mode.nWidth, mode.nHeight, mode.nSecondRefreshRate,
                    bDesktop ? desktopLabel.GetChars() : "");
        // The row carries this handler and its index within the group, which OnRowChosen receives
        // back. The index is good only while m_AspectGroup stays the same, so a change of group
        // has to fill the list anew.
        AddItem(text, &OnRowChosen, reinterpret_cast<uintptr_t>(this), i);
    }
    Lock();

    for (int32_t nControl = 0; nControl < kControlCount; ++nControl) {
        FeMultiStateButton* pButton = FindControl(nControl);
        if (!pButton) continue;
        const ValueMap<int32_t>& map = m_ValueMaps[static_cast<size_t>(nControl)];
        // A value without an entry is reported and shows the first.
        pButton->SetMap(&map, map.FindByValue(ControlValue(m_Applied, nControl)));
    }
    // The mode mask has one bit for each mode number. Without the Fxaa bit there is nothing to
    // choose, so the button is disabled.
    const bool bFxaa = (VideoSystem::Get().GetAAModeMask() & (1u << GameSwitches::kAntiAliasing_Fxaa)) != 0;
    Gui::Ref<Gui::BaseItemImpl>(m_Screen.FindPath(kControlNames[kControl_AAMode])).SetEnabled(bFxaa);
}

void ScreenVideoSettingsHandler::UpdateCaption(int32_t nWidth, int32_t nHeight, int32_t nRefresh)
{
    // snprintf cuts off what does not fit and ends the string with a zero, and three numbers of
    // ordinary size stay well below 64 characters.
    char szCaption[64];
    std::snprintf(szCaption, sizeof(szCaption), "%dx%d, %dHz", nWidth, nHeight, nRefresh);
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("SizeCaption")).SetTextString(szCaption);
}

void ScreenVideoSettingsHandler::OnRowChosen(uintptr_t pHandler, uintptr_t uIndex)
{
    // The first value is the handler's address that Populate put into the row.
    if (auto* pScreen = reinterpret_cast<ScreenVideoSettingsHandler*>(pHandler))
        pScreen->SelectResolution(static_cast<int32_t>(uIndex));
}

void ScreenVideoSettingsHandler::SelectResolution(int32_t nIndex)
{
    // The index is stored even when it is outside the group. The caption then stays as it was, and
    // ReadControls reports the index and keeps the pending display.
    m_nSelectedResolution = nIndex;
    const std::vector<XDisplayMode>& group = m_ResolutionLists[static_cast<size_t>(m_AspectGroup)];
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < group.size()) {
        const XDisplayMode& mode = group[static_cast<size_t>(nIndex)];
        UpdateCaption(mode.nWidth, mode.nHeight, mode.nSecondRefreshRate);
    }
    ReadControls();
}

// ---- Controls -----------------------------------------------------------------------------

FeMultiStateButton* ScreenVideoSettingsHandler::FindControl(int32_t nControl) const
{
    Gui::BaseItemImpl* pItem = m_Screen.FindPath(kControlNames[nControl]).Get();
    // The type is checked before the cast, so an item of another kind gives null just like an
    // absent one. Both callers skip the control in that case.
    if (!pItem || !pItem->IsKindOf(FeMultiStateButton::g_TypeId)) return nullptr;
    return static_cast<FeMultiStateButton*>(pItem);
}

// Along with SetControlValue, this links a control number to its field. A new control needs a case
// in both, because the default branch stands for the landscape shader.
int32_t ScreenVideoSettingsHandler::ControlValue(const VideoSettings& settings, int32_t nControl)
{
    switch (nControl) {
    case kControl_WindowMode: return settings.Display.bFullScreen;
    // The button's map has just 0 and 1, so a sync value such as 2 is shown as enabled.
    case kControl_VSync: return settings.Display.nVerticalSync != 0 ? 1 : 0;
    case kControl_AAMode: return settings.AAMode;
    case kControl_ShadowQuality: return settings.ShadowQuality;
    case kControl_AmbientOcclusion: return settings.AmbientOcclusion;
    case kControl_WaterComplexity: return settings.WaterComplexity;
    default: return settings.FastLandscapeShader;
    }
}

void ScreenVideoSettingsHandler::SetControlValue(VideoSettings& settings, int32_t nControl, int32_t nValue)
{
    switch (nControl) {
    case kControl_WindowMode: settings.Display.bFullScreen = static_cast<uint8_t>(nValue); break;
    case kControl_VSync: settings.Display.nVerticalSync = nValue; break;
    case kControl_AAMode: settings.AAMode = nValue; break;
    case kControl_ShadowQuality: settings.ShadowQuality = nValue; break;
    case kControl_AmbientOcclusion: settings.AmbientOcclusion = static_cast<uint8_t>(nValue); break;
    case kControl_WaterComplexity: settings.WaterComplexity = nValue; break;
    default: settings.FastLandscapeShader = static_cast<uint8_t>(nValue); break;
    }
}

void ScreenVideoSettingsHandler::ReadControls()
{
    // The selection is compared as an unsigned number below, so a negative index fails the range
    // check too.
    const std::vector<XDisplayMode>& group = m_ResolutionLists[static_cast<size_t>(m_AspectGroup)];
    // An empty group (no usable mode) keeps the pending display as it is.
    if (static_cast<uint32_t>(m_nSelectedResolution) < group.size()) {
        // The list record has 0 in these two fields, so they are saved before the whole record is
        // overwritten. Without this, a window or sync button that cannot be found would lose its
        // setting; otherwise the loop below writes them anyway.
        const bool bFullScreen = m_Pending.Display.bFullScreen != 0;
        const int32_t nVerticalSync = m_Pending.Display.nVerticalSync;
        m_Pending.Display = group[static_cast<size_t>(m_nSelectedResolution)];
        m_Pending.Display.bFullScreen = bFullScreen ? 1 : 0;
        m_Pending.Display.nVerticalSync = nVerticalSync;
    } else {
        QelAssertFailed(__FILE__, __LINE__, "(uint32)m_nSelectedResolution < rDisplaySettings.size()");
    }
    // Runs after the display record is copied, because the window and sync buttons write into that
    // same record.
    for (int32_t nControl = 0; nControl < kControlCount; ++nControl) {
        const FeMultiStateButton* pButton = FindControl(nControl);
        if (!pButton) continue;
        SetControlValue(m_Pending, nControl, m_ValueMaps[static_cast<size_t>(nControl)].GetValue(pButton->GetEntry()));
    }
    // Accept is updated before the navigation is applied, so the links are set up with its new
    // state.
    UpdateAccept();
    ApplyNavigation();
}

void ScreenVideoSettingsHandler::UpdateAccept()
{
    // Comparing whole records means that setting an option back to its applied value disables
    // Accept again.
    Gui::Ref<Gui::BaseItemImpl>(m_Screen.GetChildById(VideoScreen::kAcceptId)).SetEnabled(!(m_Pending == m_Applied));
}

void ScreenVideoSettingsHandler::PrevAspect()
{
    StepAspect(-1);
}

void ScreenVideoSettingsHandler::NextAspect()
{
    StepAspect(+1);
}

void ScreenVideoSettingsHandler::StepAspect(int32_t nStep)
{
    const int32_t nStart = m_AspectGroup;
    do {
        // Adding kGroupCount keeps the left side of the remainder from going negative: one step
        // back from group 0 gives kGroupCount - 1.
        m_AspectGroup = (m_AspectGroup + nStep + kGroupCount) % kGroupCount;
    } while (m_ResolutionLists[static_cast<size_t>(m_AspectGroup)].empty() && m_AspectGroup != nStart);
    // A row number from the old group means nothing in the new one, so the first row is selected.
    // m_Pending takes on that mode at the next ReadControls, not here.
    m_nSelectedResolution = 0;
    Populate();
}

// ---- Apply, keep and revert ---------------------------------------------------------------

void ScreenVideoSettingsHandler::Apply(uint32_t uUserMask, bool bConfirm)
{
    // Saved before anything changes, for Revert. This also overwrites the previous backup.
    m_Backup = m_Applied;
    bool bChanged = false;
    GameApp* pApp = GameApp::Get();
    if (!(m_Pending == m_Applied)) {
        // Any difference asks for the display again (the main loop makes the change).
        const XDisplayMode& wanted = m_Pending.Display;
        if (pApp)
            pApp->SetDisplayMode(wanted.bFullScreen != 0, static_cast<uint32_t>(wanted.nSecondBitCount) & 0xFF,
                                 static_cast<uint32_t>(wanted.nWidth), static_cast<uint32_t>(wanted.nHeight),
                                 static_cast<uint32_t>(wanted.nSecondRefreshRate) & 0xFF, wanted.nVerticalSync);
        m_Applied.Display = m_Pending.Display;
        bChanged = true;
    }
    // The mode counts as applied only if the service accepts it. After a refusal m_Applied keeps
    // the old mode and the two records differ, so UpdateAccept leaves Accept enabled.
    if (m_Pending.AAMode != m_Applied.AAMode && VideoSystem::Get().SetAAMode(m_Pending.AAMode) >= 0) {
        m_Applied.AAMode = m_Pending.AAMode;
        bChanged = true;
    }
    if (m_Pending.ShadowQuality != m_Applied.ShadowQuality) {
        // The quality lives in two places, the shader define and the switch, and both must be
        // written together.
        WriteDefine(VideoScreen::kShadowDefine, m_Pending.ShadowQuality);
        if (pApp) pApp->Switches().m_ShadowQuality = m_Pending.ShadowQuality;
        m_Applied.ShadowQuality = m_Pending.ShadowQuality;
        bChanged = true;
    }
    if (m_Pending.AmbientOcclusion != m_Applied.AmbientOcclusion) {
        WriteDefine(VideoScreen::kOcclusionDefine, m_Pending.AmbientOcclusion != 0 ? 1 : 0);
        if (pApp) pApp->Switches().m_AmbientOcclusion = m_Pending.AmbientOcclusion;
        m_Applied.AmbientOcclusion = m_Pending.AmbientOcclusion;
        bChanged = true;
    }
    // Like the others: only a different value is a change.
    if (m_Pending.WaterComplexity != m_Applied.WaterComplexity) {
        if (pApp) pApp->Switches().m_WaterComplexity = m_Pending.WaterComplexity;
        m_Applied.WaterComplexity = m_Pending.WaterComplexity;
        bChanged = true;
    }
    if (pApp) pApp->Switches().m_FastLandscapeShader = m_Pending.FastLandscapeShader;
    m_Applied.FastLandscapeShader = m_Pending.FastLandscapeShader;
    // Revert passes false here, so that putting the old settings back does not ask whether to keep
    // them.
    if (!bChanged || !bConfirm) return;

    // Focus moves to Back before the question opens, so that the screen under it has a defined
    // item selected when the dialog goes.
    FocusBack();
    // Two open questions would share one deadline and one pump, so a second one is reported.
    if (m_Pump) QelAssertFailed(__FILE__, __LINE__, "m_Pump == 0");
    m_Dialog.Show(FeGetGuiRootGrid(), uUserMask, VideoScreen::Key("Gui.Customisation.Accept.Prompt"),
                  VideoScreen::Key("Gui.Settings.KeepDisplayChanges"), VideoScreen::Key("Gui.Common.Yes"),
                  VideoScreen::Key("Gui.Common.No"), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    // OnGuiEvent calls this function on each pump event while it is set. The QueuePump below asks
    // for the first such event, and ConfirmPump asks for the next ones.
    m_Pump = &ScreenVideoSettingsHandler::ConfirmPump;
    m_Screen.QueuePump();
    // The sum may wrap past zero; IsPast copes with that.
    m_ConfirmDeadline = Now() + kKeepMilliseconds;
}

// Polls the open question. While it is unanswered and in time, the method just returns and waits
// for the next pump event.
void ScreenVideoSettingsHandler::ConfirmPump()
{
    // Queued before the result is known. The one event left over after an answer does nothing,
    // because m_Pump is null by then.
    m_Screen.QueuePump();
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) {
        if (!VideoScreen::IsPast(Now(), m_ConfirmDeadline)) return;
        // No answer in time: the old settings come back, and a later answer is not acted upon.
        m_Pump = nullptr;
        Revert();
        m_Dialog.Close(false);
        UpdateAccept();
        ApplyNavigation();
        return;
    }
    // Cleared before the answer is handled, so that neither Persist nor Revert runs twice and a
    // later Apply finds no pump set.
    m_Pump = nullptr;
    switch (m_Dialog.GetResult()) {
    case FeStandardDialog::kResult_ButtonA: Persist(); break;
    case FeStandardDialog::kResult_ButtonB:
    case FeStandardDialog::kResult_Back: Revert(); break;
    default:
        // The question never showed: nobody agreed to keep the settings.
        QelAssertFailed(__FILE__, __LINE__, "!\"Shouldn't get here... (famous last words)\"");
        Revert();
        break;
    }
    // The answer may have changed m_Pending or m_Applied, so Accept and the links are brought up
    // to date whichever way it went.
    UpdateAccept();
    ApplyNavigation();
}

void ScreenVideoSettingsHandler::Revert()
{
    // The copy must come before Apply, which overwrites m_Backup with the settings being rejected.
    // Going through Apply undoes the display, defines and switches by the same path that set them.
    m_Pending = m_Backup;
    Apply(0, false);
    // Apply has brought m_Applied back by now, and the buttons are set from it.
    Populate();
    UpdateCaption(m_Pending.Display.nWidth, m_Pending.Display.nHeight, m_Pending.Display.nSecondRefreshRate);
    FocusBack();
}

// Passes on success and reports a failure with the option's name. Persist collects the results, so
// one failed key does not stop the others from being written.
bool ScreenVideoSettingsHandler::Stored(const char* pszKey, HRESULT hr)
{
    if (XSUCCEEDED(hr)) return true;
    const std::string text = std::string("ScreenVideoSettings: the start-up option ") + pszKey + " was not stored";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
    return false;
}

// What is written is what took effect: an anti-aliasing mode the service refused stays pending
// and is neither kept nor claimed as applied.
void ScreenVideoSettingsHandler::Persist()
{
    GameApp* pApp = GameApp::Get();
    if (!pApp) {
        QelAssertFailed(__FILE__, __LINE__, "ScreenVideoSettings: no application keeps the start-up options");
        FocusBack();
        return;
    }
    const XDisplayMode& display = m_Applied.Display;
    bool bStored = true;
    // Every key goes into the store first; the file is written once at the end.
    pApp->HoldOptionWrites();
    // Writes are held from here until ReleaseOptionWrites, so no early return may be added in
    // between.
    bStored &= Stored("/W", pApp->SetOptionInt("/W", display.nWidth));
    bStored &= Stored("/H", pApp->SetOptionInt("/H", display.nHeight));
    bStored &= Stored("/REFRESH", pApp->SetOptionUnsigned("/REFRESH", static_cast<uint32_t>(display.nSecondRefreshRate)));
    bStored &= Stored("/VSYNC", pApp->SetOptionUnsigned("/VSYNC", display.nVerticalSync != 0 ? 1u : 0u));
    // The anti-aliasing switch is set here, once the player has agreed, while Apply sets the other
    // switches at once. The option itself is stored by name, and a mode with no name here is
    // reported and leaves the stored option alone.
    pApp->Switches().m_AntiAliasing = m_Applied.AAMode;
    if (m_Applied.AAMode == GameSwitches::kAntiAliasing_None) bStored &= Stored("/AA", pApp->SetOption("/AA", "None"));
    else if (m_Applied.AAMode == GameSwitches::kAntiAliasing_Fxaa) bStored &= Stored("/AA", pApp->SetOption("/AA", "Fxaa"));
    else QelAssertFailed(__FILE__, __LINE__, "!\"unknown AA mode!\"");
    // Stored as a name, whereas the shader define holds the number.
    bStored &= Stored("/ShadowQuality",
                      pApp->SetOption("/ShadowQuality", GameApp::GetShadowQualityName(m_Applied.ShadowQuality)));
    bStored &= Stored("/AmbientOcclusion",
                      pApp->SetOptionUnsigned("/AmbientOcclusion", m_Applied.AmbientOcclusion != 0 ? 1u : 0u));
    bStored &= Stored("/WaterComplexity",
                      pApp->SetOption("/WaterComplexity", GameApp::GetWaterComplexityName(m_Applied.WaterComplexity)));
    bStored &= Stored("/FastLandscapeShader",
                      pApp->SetOptionUnsigned("/FastLandscapeShader", m_Applied.FastLandscapeShader != 0 ? 1u : 0u));
    // The other switch stays in the file, switched off.
    const char* pszOn = display.bFullScreen ? "/FS" : "/WIN";
    // The two switches exclude each other: with full screen on, "/WIN" is disabled first and "/FS"
    // is then set without a value.
    const char* pszOff = display.bFullScreen ? "/WIN" : "/FS";
    bStored &= Stored(pszOff, pApp->DisableOption(pszOff));
    bStored &= Stored(pszOn, pApp->SetOptionEmpty(pszOn));
    // The result of releasing the writes counts as well: keys that were all accepted are still
    // reported as not stored if this call fails.
    bStored &= Stored(pApp->GetConfigStore().GetFile().CStr(), pApp->ReleaseOptionWrites());
    FocusBack();
    // The notice shown otherwise has a single button and sets no pump, so its answer changes
    // nothing. Masking the user number with 7 keeps the shift within eight bits; user 0 gives the
    // mask 1.
    if (bStored) return;
    // The settings stay applied for this run; the player learns they will not come back.
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << (m_GuiUser & 7u), VideoScreen::Key("Gui.Common.Error"),
                  VideoScreen::Key("Gui.Settings.NotSaved"), VideoScreen::Key("Gui.Common.Okay"), Gui::Text(),
                  Gui::Text(), true, FeStandardDialog::kHighlight_Default);
}

// Fills m_Pending from the recommendation and sends it through Apply with the usual question, so
// the player can still decline the result.
void ScreenVideoSettingsHandler::ResetToRecommended(uint32_t uUserMask)
{
    const VideoRecommendation recommended = VideoSystem::Get().GetRecommended();
    // Zeroed and copied by field, as in Initialise, so that other bytes of the recommended record
    // do not get in.
    m_Pending.Display = XDisplayMode{};
    m_Pending.Display.nWidth = recommended.Display.nWidth;
    m_Pending.Display.nHeight = recommended.Display.nHeight;
    m_Pending.Display.nRefreshRate = recommended.Display.nRefreshRate;
    m_Pending.Display.nSecondRefreshRate = recommended.Display.nSecondRefreshRate;
    m_Pending.Display.nFirstBitCount = recommended.Display.nFirstBitCount;
    m_Pending.Display.nSecondBitCount = recommended.Display.nSecondBitCount;
    m_Pending.Display.nVerticalSync = recommended.Display.nVerticalSync;
    m_Pending.Display.bFullScreen = recommended.Display.bFullScreen;
    m_Pending.ShadowQuality = ReadDefine(recommended.ShaderDefines, VideoScreen::kShadowDefine, VideoScreen::kDefaultShadowQuality);
    m_Pending.AmbientOcclusion =
        ReadDefine(recommended.ShaderDefines, VideoScreen::kOcclusionDefine, VideoScreen::kDefaultOcclusion) != 0 ? 1 : 0;
    // The recommendation is not asked about water, so the running value stays.
    m_Pending.WaterComplexity = GameApp::GetSwitches().m_WaterComplexity;
    m_Pending.AAMode = recommended.nAAMode;
    // 0 turns the fast shader off, which is the "Good" entry of the shader button.
    m_Pending.FastLandscapeShader = 0;
    Apply(uUserMask, true);
    // Must follow Apply, as the search, the buttons and the caption all work from m_Applied.
    FindClosestResolution();
    Populate();
    UpdateCaption(m_Applied.Display.nWidth, m_Applied.Display.nHeight, m_Applied.Display.nSecondRefreshRate);
}

void ScreenVideoSettingsHandler::FocusBack()
{
    // Without a valid user there is no focus to move. A screen without a Back item gives -1, and
    // the focus then stays where it is.
    if (m_GuiUser >= static_cast<uint32_t>(Gui::kMaxUsers)) return;
    const int32_t nBack = m_Screen ? m_Screen->FindIndexById(VideoScreen::kBackId) : -1;
    if (nBack >= 0) m_Screen.SetUserIndex(static_cast<int32_t>(m_GuiUser), nBack);
}

// ---- Events and navigation ----------------------------------------------------------------

bool ScreenVideoSettingsHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The stored pointer is read as the base class and only then cast down. With two base classes,
    // a direct cast to the derived type could give a wrong address.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenVideoSettingsHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenVideoSettingsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The pump runs before HandleEvent, which may take the event and end the method; the
    // question's deadline would then go unchecked.
    if (nKind == Gui::kEvent_Pump && m_Pump) (this->*m_Pump)();
    if (HandleEvent(pEvent)) return true;
    const int32_t nUser = FeUserOf(pEvent);
    // One bit per user, so user 2 gives 4. An event without a valid user gives 0.
    const uint32_t uUserMask = nUser >= 0 && nUser < Gui::kMaxUsers ? 1u << nUser : 0u;
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pPressed = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        const uint32_t uId = pPressed ? pPressed->GetId() : 0;
        if (uId == VideoScreen::kAspectRatioId) {
            NextAspect();
            return true;
        }
        if (uId == VideoScreen::kAcceptId) {
            // The controls are read once more, so that Apply works with what is on the screen now.
            ReadControls();
            Apply(uUserMask, true);
            return true;
        }
        if (uId == VideoScreen::kResetId) {
            ResetToRecommended(uUserMask);
            return true;
        }
        // A multi-state button that changed its choice, or any other press.
        ReadControls();
    }
    if (nKind == Gui::kEvent_InputPressReleased && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
        // The test for a negative number keeps an event without a channel from matching a
        // navigation channel that is negative as well.
        if (nChannel >= 0 && nChannel == FeGetNavigationChannel(kFeChannel_Prior)) {
            FePlaySoundCue(kFeCue_HighlightShift);
            PrevAspect();
            return true;
        }
        if (nChannel >= 0 && nChannel == FeGetNavigationChannel(kFeChannel_Next)) {
            FePlaySoundCue(kFeCue_HighlightShift);
            NextAspect();
            return true;
        }
    }
    // An ordinary activation also ends up here after ReadControls, so the base handler still gets
    // presses such as Back.
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenVideoSettingsHandler::BuildNavigation()
{
    // Cleared first, so that a second Initialise does not list the neighbours twice.
    m_NavTable.Clear();
    for (const VideoScreen::NavRow& row : VideoScreen::NavRows()) {
        const uint32_t uItem = Gui::Hash::Of(row.pszItem);
        m_NavTable.FindOrAdd(uItem);
        // Neighbours are added in the order of the row, so the nearest candidates have to be named
        // first there.
        for (const char* pszTo : row.Up) m_NavTable.AddUp(uItem, Gui::Hash::Of(pszTo));
        for (const char* pszTo : row.Down) m_NavTable.AddDown(uItem, Gui::Hash::Of(pszTo));
        for (const char* pszTo : row.Left) m_NavTable.AddLeft(uItem, Gui::Hash::Of(pszTo));
        for (const char* pszTo : row.Right) m_NavTable.AddRight(uItem, Gui::Hash::Of(pszTo));
    }
}

void ScreenVideoSettingsHandler::ApplyNavigation()
{
    // The setup needs a form item, so a null screen or one of another kind is left without links
    // instead of being cast wrongly.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_NavTable, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}
