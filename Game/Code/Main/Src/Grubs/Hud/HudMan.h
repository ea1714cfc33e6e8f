#pragma once
// The in-match HUD: one manager that owns the 24 HUD elements (HudBase.h), one per component
// (HudComponents.h), makes them through the element table (HudElements.h), drives their updates,
// switches each one through its enabled bit and hands them the settings of
// "scripts:/Scripts/HUD.txt". Game code never talks to an element: it calls the manager, found
// with GetInstance (null while there is none), which forwards to the element when it exists.
//
// The enabled word, the hidden-by-manager word and the visible byte are simulation state: the live
// run (4 + 4 + 1 bytes, then the task object's flag), hashed between peers and saved with
// snapshots. They change only in the logical pass and in game calls made inside it, never from an
// element's graphical update. A restored run is refused whole when either word has a bit of 24 or
// more or visible is above 1. The element pointers, the reload request and the creature positions
// are no state.
//
// While the AI simulates a shot (IsSimulating) the locked operations change nothing, so that
// simulated shots leave no trace on the HUD.
//
// A forwarding operation reaches its element once that element's class is in the game; until
// then it does what the manager does without the element, and a query answers its neutral value
// (-1 for ids, 0 or false otherwise).

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyFlags.h"
#include "Grubs/Hud/HudClassIds.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudGrubPositions.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

class EquipFilter;
class HudBase;
struct HudCommentaryValue;

namespace QelScript {
class Stack;
class Store;
class Text;
}  // namespace QelScript

struct HudManLive
{
    PropertyFlags<32> m_Enabled;  // bit n: component n is switched on
    PropertyFlags<32> m_Hidden;   // switched off by HideAllComponents, on again by RestoreHiddenComponents
    uint8_t m_Visible;            // 0: every element hidden, whatever the bits say
};

static_assert(sizeof(HudManLive) == 9, "the HUD manager's run is two words and a byte");

// What a script asks of a speech bubble (ScriptShowSpeechBubbleHook), checked: the side is one of
// the four, the width finite and not negative.
struct HudSpeechBubbleRequest
{
    enum eSide : int32_t
    {
        kSide_Above = 0,
        kSide_Below = 1,
        kSide_Left = 2,
        kSide_Right = 3,
    };
    static constexpr float kDefaultMaximumWidth = 250.0f;

    XVector2f m_Position = {0.0f, 0.0f};
    int32_t m_nSide = kSide_Above;
    bool m_bKeepOnScreen = true;
    bool m_bShowStem = true;
    bool m_bScreenCoords = false;
    bool m_bTutorial = false;
    float m_fMaximumWidth = kDefaultMaximumWidth;
};

class HudMan : public QelLiveLevel<BaseManager, HudManLive, 9>
{
    using LiveLevel = QelLiveLevel<BaseManager, HudManLive, 9>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kSettingsFile = "scripts:/Scripts/HUD.txt";
    static constexpr uint32_t kUpdateIntervalMs = 33;
    // The components whose frame is their drawing and nothing else (the arrows, the wind panel,
    // the timed numbers): an application that draws no frames (a headless match) gives them no
    // Show, Hide or graphical update.
    static constexpr uint32_t kDrawnOnlyComponents = 1u << kHudComponent_TrackerArrows | 1u << kHudComponent_GrubArrow |
                                                     1u << kHudComponent_GeneralArrow | 1u << kHudComponent_Wind |
                                                     1u << kHudComponent_EquipNumbers;

    // Commentary and subtitles on, visible. A second manager reports "c_pTheInstance == 0" and
    // leaves the first as the instance; each manager's end clears the instance only when it is
    // that manager.
    HudMan();
    ~HudMan() override;

    static HudMan* GetInstance() { return c_pTheInstance; }

    // ---- Task object.
    // Makes, initialises and sets up the elements (the two creation orders), then loads the
    // settings into all of them.
    void Start() override;
    uint32_t GetUpdateMask() override { return 3; }
    // A requested reload (the cinematic bars and speech bubbles only), then every element's
    // logical update; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameTime) override;
    // The creature positions, then the visibility pass and every element's graphical update;
    // answers 0.
    uint32_t GraphicalUpdate(uint32_t uClock) override;
    // Every element's Shutdown, then its deletion, in component order.
    void OnKill() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Every element's OnRestore, in component order.
    void OnPostRestore() override;

    // ---- Components. A component outside 0..23 reports
    // "Component >= 0 && Component < kHudComponent_Max" and changes nothing.
    // Locked. The enabled bit; with bApply the element shows or hides at once (argument 0), else
    // at the next graphical pass.
    void ShowComponent(int32_t nComponent, bool bOn, bool bApply);
    // Locked. The element hides or shows one of its items.
    void SetComponentItem(int32_t nComponent, bool bHide, int32_t nIndex);
    // Every enabled component is switched off and remembered as hidden by the manager (the in-game
    // menu's opening); a second call finds nothing enabled and changes nothing.
    void HideAllComponents();
    // Every component the manager hid is switched on again; others stay as they are.
    void RestoreHiddenComponents();
    // The next logical update reads the settings file again.
    void RequestSettingsReload() { m_bReloadRequested = true; }
    bool IsReloadRequested() const { return m_bReloadRequested; }
    // The round logic's master switch.
    void SetVisible(bool bVisible) { m_live.m_Visible = bVisible ? 1 : 0; }
    bool IsVisible() const { return m_live.m_Visible != 0; }
    // False outside 0..23.
    bool IsComponentEnabled(int32_t nComponent) const;
    uint32_t GetEnabledComponents() const { return m_live.m_Enabled.GetWord(); }
    uint32_t GetHiddenComponents() const { return m_live.m_Hidden.GetWord(); }

    // The component's element, or null (missing, or outside 0..23).
    HudBase* GetElement(int32_t nComponent) const;
    HudGrubPositions& GetGrubPositions() { return m_GrubPositions; }

    // ---- Commentary (HudCommentary).
    // With the element's default display time. The values (at most two) fill the text's "#name#"
    // tokens when it is shown.
    void QueueCommentary(const char* pszTextKey, bool bInterrupt, bool bAtOnce,
                         const HudCommentaryValue* pValues = nullptr, uint32_t uNumValues = 0);
    void QueueCommentaryEx(const char* pszTextKey, uint32_t uDisplayTimeMs, bool bInterrupt, bool bAtOnce,
                           const HudCommentaryValue* pValues = nullptr, uint32_t uNumValues = 0);
    void ClearCommentary();

    // ---- Subtitles (HudSubtitle).
    void ShowSubtitle(const char* pszTextKey, uint32_t uDisplayTimeMs, bool bFlip, bool bInterrupt, bool bInstant);
    // With the element's default display time.
    void ShowSubtitle(const char* pszTextKey);
    void ClearSubtitle();

    // ---- The equipment panel (HudEquipPanel) and the gadget icon (HudGadgetIcon).
    // The panel's choice from the creature's row hot-key; a chosen equipment's prompt is queued as
    // commentary.
    void SelectFromRow(int32_t nRow);
    // The panel's held equipment and the gadget icon's icon. An id outside 0..70 reports
    // "(0 <= EquipID) && (EquipID < kEquip_Max)" and changes nothing.
    void SetCurrentEquip(int32_t EquipID);
    // Unless locked, with the panel shown and controllable: switched off and hidden at once.
    void CloseEquipPanel();
    bool IsEquipPanelShown() const { return IsComponentEnabled(kHudComponent_EquipPanel); }
    void PushEquipFilter(EquipFilter& filter);
    void RemoveEquipFilter(EquipFilter& filter);
    void SetEquipFilter(EquipFilter& filter);
    // The panel's held equipment; 0 without a panel.
    int32_t GetPanelEquip() const;
    void EnableShop();
    void SetGadgetIconSecondary(uint8_t uIcon);

    // ---- Aiming (HudReticle, HudPowerBar).
    // The reticle and the power bar at FindAimPoint's point with the direction.
    void SetAim(const XVector3f& origin, const XVector3f& direction);
    // The reticle's point: origin + d x direction, d = 4.8 x (z + 250) / 1150 world units, z the
    // translation z of the "Main:Landscape" layer's camera. False, and pPoint untouched, without
    // that camera.
    static bool FindAimPoint(const XVector3f& origin, const XVector3f& direction, XVector3f& point);

    // ---- Numbers and labels in the world.
    // Locked (HudDamageNumbers). Colours are four bytes, red first.
    void AddDamageNumber(int32_t nAmount, const XVector2f& position, uint32_t uColour);
    void ClearDamageNumbers();
    // HudCrateCollect, for count x 100 frames.
    void ShowCrateCollect(const char* pszText, const XVector2f& position, uint32_t uCount);
    // HudEquipNumbers.
    void ShowEquipNumbers(int32_t nValue, const XVector2f& position, const XVector2f& offset);
    // Unless locked the fuse-time component is switched on; HudFuseTime shows the fuse the player
    // chose (UISettings).
    void ShowFuseTime();
    // The same with a time of the caller's (the blow torch's count-down while its holder is stuck).
    void ShowFuseTimeValue(uint32_t uFuseMs);
    // HudGrubHealth and HudGrubName mark the creature (its creature index).
    void MarkReachedExitPoint(int32_t nGrubIndex);
    // Locked. HudGrubHealth shows the change (a positive amount is a loss) and the team-health
    // component is switched on.
    void ShowGrubHealthChange(int32_t nGrubIndex, int32_t nAmount, int32_t nExtra);
    // HudWorldTextItems. Unless locked, adding switches the world-text component on; the handle is
    // -1 while locked, without the element or when it is full (try again next frame). Removing
    // the last item switches it off, unless locked.
    int32_t AddWorldText(const XVector2f& position, const char* pszText, uint32_t uColour);
    void UpdateWorldText(int32_t nHandle, const char* pszText, const XVector2f& position);
    void SetWorldTextPosition(int32_t nHandle, const XVector2f& position);
    void RemoveWorldText(int32_t nHandle);

    // ---- Creatures and teams (HudTeamHealth, HudGrubName, HudGrubSelect).
    // The current team's panel glows.
    void HighlightCurrentTeam();
    // The name plates' display switch (HudGrubName::ToggleDisplay).
    void CycleNameDisplay();
    void RebuildNamePlates();
    void ReattachNamePlate(int32_t nGrubIndex);
    // The HUD height over the current creature at which its arrow hovers, as the name plates
    // worked it out this frame; 0 without them. Drawing state only.
    float GetArrowBaseHeight() const;
    // The selection arrow's candidate (its creature id, -1 none) and whether it may be chosen.
    void ShowGrubSelect(int32_t nGrubId, bool bSelectable);

    // ---- Speech bubbles (HudSpeechBubbles): the bubble's id, -1 without one.
    int32_t ShowSpeechBubble(const char* pszTextId, const HudSpeechBubbleRequest& request);
    void MoveSpeechBubble(int32_t nId, const XVector2f& position);
    // Nothing for -1.
    void HideSpeechBubble(int32_t nId);

    // ---- The turn clock (HudTimer): whether its last five seconds tick.
    void SetTimerSound(bool bOn);

    // ---- The rest of the elements.
    void SetGeneralArrowOffset(float x, float y);
    void SetGeneralArrowAngle(float fAngle);
    void SetHotSeatOption(uint8_t uSuddenDeath);
    void HideReplayPanel();
    // The replay overlay's parts while a replay pop-up runs (false) and after it (true).
    void ShowForReplayPopUp(bool bShow);
    void ShowOverlayItems(bool bShow);

    // ---- Script hooks. Each reads its named arguments and answers the failure code of the first
    // read that fails; its thunk attaches the names and, without a manager, reports
    // "<thunk> : *** FAILURE ***\n...there is no HudMan instance\n". Texts are data, never formats.
    // "x", "y", "text_id", "preferred_pos", "keep_on_screen", "show_stem",
    // "pos_is_in_screen_coords", "is_tutorial", "MaximumWidth" -> "id".
    HRESULT ScriptShowSpeechBubbleHook(QelScript::Stack& stack);
    // "id", "x", "y".
    HRESULT ScriptSetSpeechBubblePosHook(QelScript::Stack& stack);
    // "id".
    HRESULT ScriptHideSpeechBubbleHook(QelScript::Stack& stack);
    // "message".
    HRESULT ScriptCommentaryHook(QelScript::Stack& stack);
    // "message", "display_time" (ms; negative or not finite: the element's default time).
    HRESULT ScriptCommentaryExHook(QelScript::Stack& stack);
    // "message".
    HRESULT ScriptSubtitleHook(QelScript::Stack& stack);
    static HRESULT ScriptShowSpeechBubbleHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetSpeechBubblePosHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptHideSpeechBubbleHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptCommentaryHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptCommentaryExHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSubtitleHookThunk(QelScript::Stack& stack);
    // The speech-bubble hook's frame: the hashes of its argument names in order, its result last.
    static const uint32_t* GetSpeechBubbleFrame(uint32_t& uCount);
    // The speech-bubble hook's arguments, read from its frame: an unknown or missing side is
    // "Above", a missing flag takes its default, a width that is missing, negative or not finite
    // 250.
    static HRESULT ReadSpeechBubbleRequest(QelScript::Stack& stack, QelScript::Text& textId,
                                           HudSpeechBubbleRequest& request);
    // The hooks as "Commentary", "CommentaryEx", "Subtitle", "ShowSpeechBubble",
    // "HideSpeechBubble" and "SetSpeechBubblePos".
    static HRESULT RegisterScriptHooks(QelScript::Store& store);
    static void UnregisterScriptHooks(QelScript::Store& store);

private:
    // Reports a component outside 0..23.
    static bool CheckComponent(int32_t nComponent);
    static bool IsUsableRun(const HudManLive& run);
    void CreateElements();
    void DestroyElements();
    // Loads the settings file and hands it to the elements of the components whose bits are set,
    // in component order.
    void LoadSettings(uint32_t uComponents);
    void SetEnabled(uint32_t uComponent, bool bOn) { m_live.m_Enabled.Set(uComponent, bOn); }

    static inline HudMan* c_pTheInstance = nullptr;

    bool m_bReloadRequested = false;
    HudGrubPositions m_GrubPositions;
    HudBase* m_apElements[kHudComponent_Max] = {};
};
