#pragma once
// The scheme editor ("ScreenScheme"): the name of one scheme, the three option pages over it (the
// game options and the crate and object options, rows of value buttons; the weapon options, one
// gadget button per weapon with its ammunition and delay), renaming through the platform's
// on-screen keyboard, deleting, and Back, which saves the scheme into the player's save data (or
// leaves without saving after a prompt).
//
// The scheme it edits is the module's working scheme: an opener fills it (SetSchemeToEdit with an
// editable copy, or CreateNewScheme), may register an observer, and opens "ScreenScheme". When the
// editor finishes it tells every observer the outcome, in registration order, empties the
// observer list and the working scheme, and goes back one screen. A scheme not yet in the user's
// scheme list (a new one, or a copy of a shipped one) is saved as a new user scheme; one the user
// cannot add (20 already) may be edited but never saved.
//
// While the working scheme has unsaved changes the platform's invite-coda count is raised once;
// it is lowered when the changes are saved, dropped or the editor is destroyed. All waiting is one
// pending step run on the screen item's pump events. Main thread only.
//
// The class is one handler in three sources: ScreenSchemeHandler.cpp (the editor),
// ScreenSchemeOptionPages.cpp (the two list pages), ScreenSchemeWeaponPage.cpp (the weapon page).

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeTypes.h"

#include "QelPlatform/Osk.h"

#include "XBase/XString.h"

#include <cstdint>

class FeMultiStateButton;
class GadgetButton;
class ValueMapBase;

class ScreenSchemeHandler : public FeBaseScreenHandler, public FeListControl
{
public:
    enum eAction : int32_t
    {
        kAction_Saved = 0,
        kAction_Abandoned = 1,
        kAction_Deleted = 2,
    };
    enum eSaveState : int32_t
    {
        kSaveState_Idle = 0,
        kSaveState_Changed = 1,
        kSaveState_Saving = 2,
        kSaveState_Done = 3,
    };
    enum ePageType : int32_t
    {
        kPage_None = 0,
        kPage_Game = 1,
        kPage_Object = 2,
    };

    using Observer = void (*)(const Scheme& Result, eAction Action, void* pContext);

    static constexpr int32_t kOptionsVisible = 6;
    static constexpr int32_t kGameOptionRows = 15;
    static constexpr int32_t kObjectOptionRows = 11;
    static constexpr uint32_t kWeaponButtons = 65;
    static constexpr uint32_t kNameMaxLength = 16;
    static constexpr float kChangeSeconds = 0.3f;
    static constexpr float kHeaderTextSize = 44.0f;
    static constexpr const char* kScreenName = "ScreenScheme";
    static constexpr const char* kOptionsPage = "ScreenSchemeGameOptions";
    static constexpr const char* kWeaponPage = "ScreenSchemeWeaponOptions";
    static constexpr const char* kHudSettings = "scripts:/Scripts/HUD.txt";
    // The weapon page's flashes: the page's text, then the button's.
    static constexpr uint32_t kPageFlashColour = 0x7800FFFF;
    static constexpr uint32_t kPageFlashMilliseconds = 700;
    static constexpr uint32_t kButtonFlashColour = 0xFF6478FF;
    static constexpr uint32_t kButtonFlashMilliseconds = 350;
    // The tooltip sits this far from the highlighted button.
    static constexpr float kToolTipOffsetX = -130.0f;
    static constexpr float kToolTipOffsetY = -70.0f;

    ScreenSchemeHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenSchemeHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // ---- The working scheme, shared with the openers --------------------------------------------
    // A pair already registered is reported ("Same observer function added twice") and not added.
    static void AddObserver(Observer pfnCallback, void* pContext);
    // A screen that goes while the editor is open takes its observer with it; nothing when the
    // pair is not registered.
    static void RemoveObserver(Observer pfnCallback, void* pContext);
    // The scheme (its tree shared) becomes the working scheme; bIsNew: not yet a user scheme.
    static void SetSchemeToEdit(const Scheme& scheme, bool bIsNew);
    // A new editable copy of the list's default scheme, with the rules of the round type and the
    // first free name of "Gui.Scheme.UserCreatedName".
    static void CreateNewScheme(uint32_t uRoundType);
    // A new scheme's rules for the round type: two rope swings and two teleport-gun shots,
    // girders near land, moving water for creature rounds; a shipped default ("Default" set) keeps
    // its own unless the round is classic. Deathmatch and fort rounds take their game type.
    static void ApplyRoundRules(Scheme& scheme, uint32_t uRoundType);
    static const Scheme& GetEditScheme();
    static bool IsEditSchemeNew();
    static uint32_t GetObserverCount();

    void Initialise() override;
    // The list control's update, then the open page's rows.
    void Update() override;

    // ---- Read by tests ----------------------------------------------------------------------------
    int32_t GetSaveState() const { return m_SaveState; }
    bool CanSave() const { return m_CanSave; }
    bool IsStepPending() const { return m_PollStep != nullptr; }
    int32_t GetPageType() const { return m_PageType; }
    const Gui::Ref<Gui::GridItemImpl>& GetSubMenu() const { return m_SubMenu; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    const QelPlatform::Osk& GetOsk() const { return m_Osk; }
    bool IsWeaponEnabled(uint32_t uPosition) const { return uPosition < kWeaponButtons && m_WeaponEnabled[uPosition]; }
    uint32_t GetToolTipShowDelay() const { return m_ToolTipShowDelay; }
    uint32_t GetToolTipHideDelay() const { return m_ToolTipHideDelay; }

    // ---- The pages' work, also driven by the fuzzer and the benchmark ------------------------------
    // Every positioned weapon button from the working scheme.
    void ShowAllWeapons();
    void IncreaseAmmo(uint32_t uPosition);
    void IncreaseDelay(uint32_t uPosition);
    // Row index into the option button; false for a row beyond the page's table.
    bool ShowOption(int32_t nPage, int32_t nRow, FeMultiStateButton& Button);
    bool ApplyOption(int32_t nPage, int32_t nRow, const FeMultiStateButton& Button);

    // ---- The pages' values on any scheme (the fuzzer runs them without a screen) ----------------
    // The choice the row shows for the scheme and the row's table; false for a row beyond the page.
    static bool FindOptionEntry(int32_t nPage, int32_t nRow, const Scheme& scheme, uint32_t& uEntry,
                                const ValueMapBase*& pMap);
    // Writes the row's choice; false, with nothing written, beyond the page or its table, or into a
    // scheme that is not editable.
    static bool WriteOptionEntry(int32_t nPage, int32_t nRow, Scheme& scheme, uint32_t uEntry);
    // The weapon's "ammo" and "delay"; false, with 0 and 0, when the scheme lacks the weapon.
    static bool ReadWeapon(const Scheme& scheme, uint32_t uEquip, uint8_t& uAmmo, uint8_t& uDelay);
    // One step of the weapon's ammunition (0 to its limit, then unlimited for a limit of 10, then
    // 0) or delay (0 to 9, then 0); false when nothing was written (a scheme that is not editable,
    // a missing weapon, "PassTurn" and "Surrender").
    static bool StepWeapon(Scheme& scheme, uint32_t uEquip, bool bAmmo);
    // The most rounds the equipment may start with; 0 beyond the table.
    static uint8_t GetAmmoLimit(uint32_t uEquip);

private:
    using Step = void (ScreenSchemeHandler::*)();

    // The working scheme, for the pages' writes.
    static Scheme& WorkingScheme();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnButton(uint32_t uId);
    void ShowSchemeName();
    void ReadToolTipDelays();
    uint32_t Peep() const;
    void Install(Step pfnStep);

    // ---- Renaming, deleting, leaving (ScreenSchemeHandler.cpp) ----------------------------------
    void OpenRename();
    void PollRename();
    void ReopenRename();
    void ConfirmDelete();
    void PollDeleteConfirm();
    void OnBack();
    void SaveAndExit();
    void WaitConfirmExit();
    void PollSave();
    void StartSaving();
    void Finish();
    void ShowDialog(const char* pszTitle, const char* pszBody, const char* pszButtonA, const char* pszButtonB);
    // The change marking: raises the invite-coda count once, only while the scheme may be saved.
    void MarkChanged();
    // Leaves kSaveState_Changed for the state given, lowering the count when it was raised.
    void LeaveSaveState(eSaveState eNext);

    // ---- The option pages (ScreenSchemeOptionPages.cpp) -------------------------------------------
    void OpenOptionsPage(ePageType ePage);
    void BuildRows(int32_t nRows);
    void RefreshOptionsPage();
    static void OptionRowCallback(uintptr_t pHandler, uintptr_t uRow);
    void OnOptionRowChanged(int32_t nRow);
    static bool OptionsPageEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnOptionsPageEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    // ---- The weapon page (ScreenSchemeWeaponPage.cpp) -----------------------------------------------
    void OpenWeaponPage();
    void ShowWeapon(uint32_t uPosition, uint32_t uEquip);
    GadgetButton* FindWeaponButton(uint32_t uPosition) const;
    // Steps "ammo" or "delay" of the weapon on the button; the page's text flashes.
    void IncreaseValue(uint32_t uPosition, bool bAmmo);
    void UpdateToolTip();
    void OnWeaponHighlighted(Gui::BaseItemImpl* pItem);
    static bool WeaponPageEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnWeaponPageEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // Makes a page under the GUI root grid for the screen's user; false when it did not build.
    bool CreatePage(const char* pszName, Gui::ItemHandler pfnHandler);

    Gui::Ref<Gui::GridItemImpl> m_SubMenu;
    eSaveState m_SaveState = kSaveState_Idle;
    eAction m_Action = kAction_Abandoned;
    Step m_PollStep = nullptr;
    QelPlatform::Osk m_Osk;
    FeStandardDialog m_Dialog;
    uint8_t m_WeaponEnabled[kWeaponButtons] = {};
    bool m_ShowCreateError = false;
    bool m_CanSave = true;
    // The save has been handed to the save manager (it refuses while busy: asked again each pump).
    bool m_SaveStarted = false;
    int32_t m_PageType = kPage_None;
    uint32_t m_ToolTipShowAt = 0;
    uint32_t m_ToolTipHideAt = 0;
    uint32_t m_ToolTipShowDelay = 0;
    uint32_t m_ToolTipHideDelay = 0;
    uint32_t m_IncreaseAmmoChannel = ~0u;
    uint32_t m_IncreaseDelayChannel = ~0u;
};
