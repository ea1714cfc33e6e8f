#pragma once
// The random landscape screen ("ScreenRandomLandscapeGenerator"): the round logic opens it in a
// round made on the generator screen, before the landscape is built. The player picks a template
// (one of four mask types, a variant drawn), a theme, water and how many mines, barrels and
// physics objects; "RegenButton" draws everything, "L_TuneButton" another variant of the template.
// Every change is previewed live: the pump hands the working settings to the landscape generator
// once per pump however many options changed. "Continue" commits the settings to the match when
// the screen goes; back on the main menu leaves it cancelled (the round is given up) and calls
// the close callback once. A screen killed before a choice counts as left: nothing is committed.
//
// Records: the working record the options edit, and the committed record the preview was last
// generated from, which is the program's preview record (g_PreviewLandData): the generator keeps a
// pointer to the land data of a run, and a run may outlive the screen.
//
// Random numbers: every draw of the screen comes from the front end's choices (FeChoiceRandom),
// never the logical stream the match runs on; only the committed settings reach the match.
//
// In a network match (INetworkMatch) only the owner chooses: every change of its working settings
// goes to the other players as a preview transfer (RandomLandPreviewTransfer), and "Continue" or
// the owner's 90 s time-out sends "LandscapeChosen", on which every screen commits and closes.
// Transfers and "LandscapeChosen" count only from the owner's gamer code while this screen has
// joined the exchange; the owner ignores its own transfers. Back never leaves a network match.
//
// Main thread, inside the GUI pump of a match's logical pass.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeLoadSaveDialog.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Menus/RandomLandPreviewScene.h"
#include "Grubs/Menus/RandomLandPreviewTransfer.h"
#include "Grubs/Online/INetworkMatch.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class ScreenRandomLandscapeHandler : public FeBaseScreenHandler
{
public:
    using CloseCallback = void (*)(void* pContext);

    static constexpr const char* kScreenName = "ScreenRandomLandscapeGenerator";
    static constexpr const char* kThemeList = "Th_ScrollBox";
    static constexpr const char* kThemeEntryTemplate = "UniformControlSmall";
    static constexpr const char* kCustomText = "Gui.RMG.Custom";

    enum eSubMenu : int32_t
    {
        kSubMenu_Main = 0,
        kSubMenu_Themes = 1,
        kSubMenu_Templates = 2,
        kSubMenu_Objects = 3,
        kSubMenu_Max = 4,
    };
    // The respawn mask's bits: the object kinds placed again at the next pump.
    enum eRespawn : uint32_t
    {
        kRespawn_Mines = 1,
        kRespawn_Barrels = 2,
        kRespawn_Physics = 4,
        kRespawn_Magnets = 8,
        kRespawn_All = 15,
    };
    static constexpr uint32_t kTuneStep = 45;
    static constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;
    // The owner's time to choose in a network match, in milliseconds.
    static constexpr uint32_t kChooseMilliseconds = 90000;
    static constexpr float kChangeSeconds = 0.3f;

    // The menu items, their sub menu and whether "Continue" remembers their focus.
    struct MenuItem
    {
        const char* pszName;
        int32_t SubMenu;
        bool bMain;
    };
    static constexpr MenuItem kMenuItems[] = {
        {"LandscapeButton", 0, true}, {"ObjectsButton", 0, true},   {"SaveButton", 0, true},
        {"LoadButton", 0, true},      {"RegenButton", 0, true},     {"Continue", 0, false},
        {"L_TuneButton", 0, true},    {"L_ThemeButton", 0, true},   {"L_TemplateButton", 0, true},
        {"Th_Group", 1, false},       {"Th_ArrowUp", 1, false},     {"Th_ArrowDown", 1, false},
        {"Th_ScrollBox", 1, false},   {"T_Group", 2, false},        {"T_Island1Button", 2, false},
        {"T_Island2Button", 2, false}, {"T_Cavern1Button", 2, false}, {"T_Cavern2Button", 2, false},
        {"O_Group", 3, false},        {"O_BarrelsButton", 3, false}, {"O_MinesButton", 3, false},
        {"O_PhysicsButton", 3, false}, {"O_WaterButton", 3, false},
    };
    // The template buttons, by mask type.
    static constexpr const char* kTemplateButtons[] = {"T_Island1Button", "T_Island2Button", "T_Cavern1Button",
                                                       "T_Cavern2Button"};

    ScreenRandomLandscapeHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenRandomLandscapeHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // Opens the screen for the main user through the screen stack (the round logic's way in);
    // false without the front end or when the screen cannot be made.
    static bool Open();
    // Whether the screen's item still stands below the GUI root (it goes at the GUI frame after
    // its kill).
    static bool IsUp();
    // The GUI user of the main local user; 0 (reported) without one.
    static uint32_t MainGuiUser();

    // The close callback, called once (then cleared) when the screen is left without a choice.
    // Setting one over another is reported and replaces it.
    static void SetCloseCallback(CloseCallback pfnCallback, void* pContext);
    static CloseCallback GetCloseCallback() { return c_CallbackFunc; }
    // Set when the screen was left without choosing; the round logic reads it once the screen
    // has gone. Cleared when a screen is made.
    static bool IsCancelled() { return c_bCancelled; }
    // The choice came from a loaded user landscape.
    static bool IsCustomLandscape() { return c_bCustomLandscape; }
    // Asks the open screen to leave as cancelled at its next pump (unless it is locked).
    static inline bool s_AbortPreview = false;

    // ---- Read by tests and tools.

    int32_t GetSubMenu() const { return m_SubMenu; }
    const PreviewLandData& GetWorkingData() const { return m_WorkingData; }
    const PreviewLandData& GetCommittedData() const { return m_CommittedData; }
    uint32_t GetVariantCount() const { return m_VariantCount; }
    uint32_t GetTuneAngle() const { return m_TuneAngle; }
    uint32_t GetRespawnMask() const { return m_RespawnMask; }
    bool IsRebuildPending() const { return m_bRebuildPending; }
    bool IsLocked() const { return m_bLocked; }
    bool IsChooser() const { return m_bChooser; }
    bool IsInNetworkMatch() const { return m_pMatch != nullptr; }
    uint32_t GetTimeOut() const { return m_TimeOut; }
    const RandomLandPreviewTransfer& GetTransfer() const { return m_Transfer; }
    const RandomLandPreviewScene& GetPreviewScene() const { return m_PreviewScene; }
    const FeLoadSaveDialog& GetLoadDialog() const { return m_LoadDialog; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    // The theme list's group index of each entry, in list order.
    const std::vector<uint32_t>& GetThemeEntries() const { return m_ThemeGroups; }

private:
    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void OnSelect(const Gui::BaseItemImpl* pSelected, int32_t nUser);
    void OnFocus(const Gui::BaseItemImpl* pFocused);
    bool OnBack();

    // ---- Items.
    Gui::Ref<Gui::BaseItemImpl> Item(const char* pszName) const;
    void SetShown(const char* pszName, bool bShown) const;
    void SetSelectable(const char* pszName, bool bSelectable) const;
    bool IsShownAndSelectable(const char* pszName) const;
    void MoveFocusTo(const char* pszName) const;
    void ShowSubMenu(int32_t nSubMenu, bool bFocus, const char* pszFocus = nullptr);
    void FillThemeList();
    int32_t FindThemeEntry(uint32_t uThemeHash) const;
    void RefreshOptionButtons();
    void RefreshOptionButton(const char* pszButton, const char* pszIcon, const char* pszText);
    void RefreshThemeDisplay();

    // ---- Choices.
    void SelectTemplate(uint32_t uMaskType);
    void Regenerate();
    void Tune();
    void SelectTheme(uint32_t uEntry);
    void CycleQuantity(const char* pszButton);
    void ToggleWater();
    void DropCustomLandscape();
    void RunChangeSteps();
    void Continue(int32_t nUser);
    // ---- A user landscape.
    void OpenLoadDialog();
    // At the pump after the load dialog closed: the chosen landscape loaded, or the error shown.
    void TakeLoadResult();
    // The player's landscape of that name, else the subscribed one, taken whole; false (and the
    // landscape as it was) for a name that would leave its folder, a file that cannot be read and
    // without the user landscape data.
    bool LoadUserLandscape(const XString& Name);

    // ---- The network match.
    void JoinNetworkMatch();
    void SendWorkingData();
    void SendChosen();
    void ReceivePreview();
    void ApplyReceivedLand(const RandomLandPreviewTransfer::Land& Land);
    void TakeChosen();

    // ---- Life.
    void Pump();
    void Leave();
    void CallCloseCallback();
    void QueueKill();
    void Commit() const;
    void SendAnalytics(int32_t nUser) const;

    static uint32_t DrawBelow(uint32_t n);
    static bool HasPassed(uint32_t uTime);
    bool IsGeneratorBusy() const;

    int32_t m_SubMenu = kSubMenu_Max;
    RandomLandPreviewTransfer m_Transfer;
    PreviewLandData& m_CommittedData;
    PreviewLandData m_WorkingData;
    uint32_t m_VariantCount = 0;
    uint32_t m_TuneAngle = 0;
    uint32_t m_RespawnMask = 0;
    bool m_bRebuildPending = false;
    bool m_bGenerating = false;
    bool m_bChooser = true;
    bool m_bLocked = false;
    // Set by "Continue" offline and by "LandscapeChosen": the one way the settings reach the match.
    bool m_bChosen = false;
    uint32_t m_TimeOut = kNoTimeOut;
    bool m_bCustomLoaded = false;
    FeStandardDialog m_Dialog;
    bool m_bLandNotSent = false;
    bool m_bLoadPending = false;
    FeLoadSaveDialog m_LoadDialog;
    // The main item whose focus "Continue" leads back to.
    uint32_t m_LastMainItem = 0;
    std::vector<uint32_t> m_ThemeGroups;
    std::vector<uint32_t> m_ThemeEntryIds;
    bool m_bPreviewBundlesLoaded = false;
    RandomLandPreviewScene m_PreviewScene;
    // The match while this screen takes part in its landscape exchange; null offline.
    QelPtr<INetworkMatch> m_pMatch;
    uint64_t m_OwnerCode = 0;

    static inline CloseCallback c_CallbackFunc = nullptr;
    static inline void* c_CallbackArg = nullptr;
    static inline bool c_bCancelled = false;
    static inline bool c_bCustomLandscape = false;
    static inline bool c_bNoUserLandReported = false;
    static inline bool c_bNoUserLoadReported = false;
};
