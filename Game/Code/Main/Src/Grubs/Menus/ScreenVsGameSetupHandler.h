#pragma once
// The versus set-up screen ("ScreenVersusDeathMatch"): up to four teams in the player slots (the
// screen owner's own team first, then profile teams, guests and computer teams), the scheme and
// four quick settings of it, the forts of a fort match, and Start, which builds and locks the match
// specification and asks the game for the match. When the front end is back (the game state's
// observer, or the random landscape screen left without a landscape) the screen comes back with
// the same teams, ready to start again.
//
// The layout is the record "ScreenNetworkGameLobby", renamed "ScreenVersusDeathMatch" as it is
// built. The screen's three concerns live in three sources: the set-up (this class's own items,
// slots, scheme, forts, navigation), adding players, and the start and return.
//
// Waiting is one pending step (m_Pump), run on the screen item's pump events; while it is set only
// the scheme button, pumps and the base kinds get through. While a match is being started (the
// requested game state is in-match) every event is swallowed. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Match/MatchSpecTypes.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"
#include "Grubs/Users/Sibling.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <vector>

class Scheme;

class ScreenVsGameSetupHandler : public FeBaseScreenHandler
{
public:
    static constexpr const char* kScreenName = "ScreenVersusDeathMatch";
    static constexpr const char* kLayoutName = "ScreenNetworkGameLobby";
    static constexpr uint32_t kNoPeep = 100;
    static constexpr uint32_t kMaxGuests = 3;
    static constexpr uint32_t kSlots = kMaxTeamsPerRound;
    // Idle timers: off, or to be started with a random count at the next idle pump.
    static constexpr int32_t kIdleOff = -1;
    static constexpr int32_t kIdleToStart = -2;
    // The creature previews' idle actions, drawn at random.
    static constexpr const char* kIdleActions[] = {
        "BringItOn", "BooHoo",     "IKillYou", "LooksLikeRain", "PolishEyebrow", "PickTeeth", "Generic1", "Generic2",
        "Generic3",  "StretchLip", "Sneeze",   "Shhh",          "ShakeFist",     "ScratchHead", "Taunt1", "Taunt2",
        "Taunt3",    "Thinking",   "WibbleLip", "Yawn",         "YouAreDead",    "YouSmell"};
    // The quick-setting buttons in the order they are given their tables.
    static constexpr const char* kSettingButtons[] = {"Button4", "Button2", "Button3", "Button5"};

    ScreenVsGameSetupHandler(const Gui::Ref<Gui::GridItemImpl>& Parent);
    ~ScreenVsGameSetupHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // ---- Set-up (ScreenVsGameSetupHandler.cpp) ------------------------------------------------
    void RefreshSlots();
    void RefreshSchemeButtons();
    // The four buttons' values into the current scheme, which is stored as the gamer's last one.
    // A button whose scheme value was off its table and that the player has not changed writes
    // the scheme's own value back.
    void ApplyQuickSettings();
    void RefreshGrubPreviews();
    void PlayRandomIdle(uint32_t uPreview);
    void RefreshVuzoz();
    void CycleFort(uint32_t uSide);
    void LimitGrubsPerTeam();
    void BuildNavigation(bool bVuzoz);
    void UpdateNavigation();
    void ConfirmRemovePlayer(uint8_t uSlot);
    void RemovePlayer(uint8_t uSlot);
    void ReleaseUnusedGuests();
    void ReleaseExtraUsers();

    // ---- Start and return (ScreenVsGameSetupStart.cpp) ----------------------------------------
    void StartMatch();
    void ResumeAfterMatch();
    static void OnGameStateChanged(void* pContext);
    static void OnLandscapeScreenLeft(void* pContext);

    // ---- Adding players (ScreenVsGameSetupPlayers.cpp) ----------------------------------------
    // What a row of the add-player list stands for: (word 0, word 1, kind, unused). A saved team
    // (index | kSiblingMask, gamer-code hash, 1); a profile whose save is not loaded (code low,
    // code high, 0); a guest of a slot (slot | 0x100, -1, 1); a computer team (index | 0x400, -1, 2).
    struct PickEntry
    {
        uint32_t Words[4];
    };
    static_assert(sizeof(PickEntry) == 16);
    // A row of the open list: a heading, or a choice with its key (the add-player list: its
    // entry's index; the scheme list: the scheme's index in its type's list).
    struct PickRow
    {
        bool bHeading;
        XString Label;
        int32_t nKey;
        // The row's second value; a row with one is shown disabled (the scheme list's create
        // choice while the player has no room for another scheme).
        int32_t nSecond = 0;
    };
    static constexpr uint32_t kSiblingMask = 0x800;
    // The pick list's results: backed out, or the row (its left button) chosen.
    static constexpr int32_t kPickNone = FePickList::kButtonNone;
    static constexpr int32_t kPickLeft = FePickList::kButtonLeft;
    static constexpr const char* kPickListScreen = "ScreenPickListNew";
    // The scheme list's create choice: its key, and its second value while there is no room.
    static constexpr const char* kCreateSchemeText = "Gui.Scheme.CreateScheme";
    static constexpr int32_t kCreateSchemeKey = -1;
    static constexpr int32_t kCreateSchemeFull = 1;

    // The create choice (key -1; second value 1 while the player owns 20 schemes), then the
    // schemes of the screen's round type, the built-in ones first, the current one chosen.
    void OpenSchemePickList();
    void BuildSchemeList();
    // The scheme list's observer: the chosen scheme, copied, becomes current; the create choice
    // opens the scheme editor on a new scheme of the round type (or warns when there is no room).
    void OnSchemePicked(int32_t nKey, int32_t nValue, int32_t nResult);
    // The scheme editor's answer: a saved scheme becomes current; after a deletion a current
    // scheme no longer listed gives way to the round type's default.
    static void SchemeEditScreenClosed(const Scheme& TheScheme, ScreenSchemeHandler::eAction eAction, void* pContext);
    // The scheme list's choice to select as it opens; -1 for none.
    int32_t GetSchemeSelection() const { return m_SchemeSelection; }

    // ((177573 XOR low) x 33) XOR high, in 32-bit arithmetic.
    static uint32_t GamerCodeHash(uint64_t uGamerCode);
    // The signed-in profiles' saved teams not in the match (or the profiles whose saves are not
    // loaded), a guest for each profile team in the match, and the computer teams.
    void OpenAddPlayerPickList();
    void BuildAddPlayerList();
    // The list's observer.
    void OnAddPlayerPicked(int32_t nKey, int32_t nValue, int32_t nResult);
    // The sibling's cached team, with 4 creatures.
    void DefaultTeamForGamer(UserTeamData& Team, const Sibling& sibling) const;
    void MakeGuestTeam(uint8_t uSlot);
    // After a match: a guest's creatures lose the " <n>" their set-up gave them.
    void StripGuestSuffixes();
    // "Gui.Common.Guest" and the place's number, in at most 15 characters; the number stays whole.
    static XString GuestName(uint32_t uPlace);

    const std::vector<PickRow>& GetPickRows() const { return m_PickRows; }
    const std::vector<PickEntry>& GetPickEntries() const { return m_PickEntries; }
    const Sibling& GetSiblingWaitingForPad() const { return m_SiblingWaitingForPad; }
    uint32_t GetGuestPeep(uint32_t uPlace) const { return uPlace < kMaxGuests ? m_GuestPeeps[uPlace] : kNoPeep; }

    // ---- For the screen's tests ------------------------------------------------------------
    int32_t GetSchemeType() const { return m_SchemeType; }
    bool IsStepPending() const { return m_Pump != nullptr; }
    bool IsAnimatingGrubs() const { return m_AnimateGrubs; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    const FeNavigationTable& GetNavigation() const { return m_NavTable; }
    uint32_t GetAIPeepCount() const { return m_AIPeepCount; }
    uint32_t GetAIPeep(uint32_t uIndex) const { return uIndex < kSlots ? m_AIPeeps[uIndex] : kNoPeep; }
    int32_t GetIdleCountdown(uint32_t uPreview) const { return uPreview < kSlots ? m_IdleCountdown[uPreview] : -1; }

private:
    using Step = void (ScreenVsGameSetupHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnIdlePump(Gui::BaseEventImpl* pEvent);
    static bool IdlePumpFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnActivated(uint32_t uItem);

    // With no current scheme, the gamer's last one of the game type (or the type's first built-in
    // one) becomes current; false when there is none at all.
    bool EnsureCurrentScheme();
    void SetupSettingButtons();
    void SetupPreviews(bool bVuzoz);
    void AddOwnerTeam();
    void SetOwnerPresence(uint32_t uMode) const;
    // The fort of side 0 (slot 0) or side 1 (the first slot of another alliance); -1 for none.
    int32_t FortSideSlot(uint32_t uSide) const;
    void ShowFort(uint32_t uSide, const char* pszFortItem, const char* pszButtonItem);
    // The slot's team takes the next fort of the table its player has unlocked (from the first when
    // its own is none of the table's); false when there is no other.
    bool StepFort(uint8_t uSlot);

    void InstallStep(Step pfnStep);
    void OnRemovePlayerAnswer();
    void WaitToOpenSchemeEditor();

    void ShowWarning(const char* pszTitle, const char* pszBody);
    // The dialog's body again, with the token replaced.
    void SetDialogBodyToken(const char* pszBody, const char* pszToken, const XString& value);

    // A new pick list of the rows built, observed by the function (a handler as context); the
    // choice of the values given is selected when there is one.
    void ShowPickList(FePickListImpl::Observer pfnObserver, int32_t nSelection);
    static void OnSchemePickedThunk(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext);
    static void OnAddPlayerPickedThunk(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext);
    void AddPickHeading(const XString& label);
    void AddPickChoice(const XString& label, uint32_t uWord0, uint32_t uWord1, uint32_t uWord2);
    void AddGuest(uint8_t uHostSlot);
    void AddComputerTeam(uint32_t uIndex);
    // True when the new profile team must wait for its pad.
    bool AddProfile(const PickEntry& entry);
    void DrawGuestAppearance(UserTeamNames& names) const;
    void LoadGamerSave(const QelPlatform::Gamer& gamer);
    void ActivateGamer(const QelPlatform::Gamer& gamer);
    void WaitForDialogClosed();
    void WaitForPad();
    void OnGamerLoaded();
    // A local user for each computer team, in slot order; when one cannot be had, those taken are
    // given back and the answer is false.
    bool TakeAIPeeps();
    // The last taken first.
    void ReleaseAIPeeps();

    int32_t m_SchemeType = 4;
    QelPtr<FePickList> m_PickList;
    FeStandardDialog m_Dialog;
    std::array<uint32_t, kSlots> m_AIPeeps;
    uint32_t m_AIPeepCount = 0;
    uint8_t m_PendingRemoveSlot = 0;
    bool m_AnimateGrubs = false;
    Gui::Ref<Gui::BaseItemImpl> m_IdlePumpItem;
    std::array<int32_t, kSlots> m_IdleCountdown;
    std::array<uint32_t, kSlots> m_ShownTeamLook;
    Step m_Pump = nullptr;
    std::array<uint32_t, kMaxGuests> m_GuestPeeps;
    // Per guest place: its creatures carry " <place + 1>" after their names.
    std::array<bool, kMaxGuests> m_GuestSuffixed{};
    FeNavigationTable m_NavTable;
    // Per setting button (kSettingButtons order): the scheme's value was off the button's table
    // when shown, and the entry shown is still the one chosen for it.
    std::array<bool, std::size(kSettingButtons)> m_OffTable{};
    std::array<uint32_t, std::size(kSettingButtons)> m_OffTableEntry{};
    std::vector<Sibling> m_LoadGamerList;
    Sibling m_SiblingWaitingForPad;
    std::vector<PickEntry> m_PickEntries;
    std::vector<PickRow> m_PickRows;
    int32_t m_SchemeSelection = -1;
};
