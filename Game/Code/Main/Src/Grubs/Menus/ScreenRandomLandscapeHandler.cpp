/*
 * Lets a player shape a random landscape and watch it in a live preview, alone or as the owner of
 * a network match. Choices edit the working data, and RunChangeSteps marks a rebuild and sends
 * that data to the other players. The next Pump copies it into the committed data and updates the
 * preview, so the committed data is what the preview shows. Players who do not choose receive the
 * owner's data and take the same path. Closing is queued, and the destructor writes the committed
 * data to the match only after a choice that was not cancelled.
 */
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/Editor/IUserLandscapeData.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/RandomLandObjectMan.h"

#include "Landscape/ILandscape3D.h"
#include "QelScript/QelScript.h"
#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The two flags are set and cleared together, so an item that cannot be activated cannot take
// focus either.
constexpr uint32_t kSelectable = Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;
constexpr uint32_t kLastMaskType = 3;
constexpr uint32_t kFirstCavernMask = 2;

// Of the mask types 0 to 3, the last two are caverns: 1 gives false, 2 and 3 give true, and 4 is
// out of range and gives false.
bool IsCavernMask(uint32_t uMaskType)
{
    return uMaskType >= kFirstCavernMask && uMaskType <= kLastMaskType;
}

// The option buttons' icons and texts by quantity level.
struct QuantityButton
{
    // The array index is the quantity level, 0 to 3, so icons and texts must stay in the order
    // none, few, some, many. The respawn bit also serves as the key by which QuantityOf and
    // SetQuantity pick the quantity.
    const char* pszButton;
    const char* pszIcons[4];
    const char* pszTexts[4];
    uint32_t uRespawn;
};
constexpr QuantityButton kQuantityButtons[] = {
    {"O_MinesButton",
     {"MineNone", "MineFew", "MineSome", "MineMany"},
     {"Gui.RLG.Objects.Mines.None", "Gui.RLG.Objects.Mines.Few", "Gui.RLG.Objects.Mines.Some",
      "Gui.RLG.Objects.Mines.Lots"},
     ScreenRandomLandscapeHandler::kRespawn_Mines},
    {"O_BarrelsButton",
     {"BarrelNone", "BarrelFew", "BarrelSome", "BarrelMany"},
     {"Gui.RLG.Objects.Barrels.None", "Gui.RLG.Objects.Barrels.Few", "Gui.RLG.Objects.Barrels.Some",
      "Gui.RLG.Objects.Barrels.Lots"},
     ScreenRandomLandscapeHandler::kRespawn_Barrels},
    {"O_PhysicsButton",
     {"DynamicNone", "DynamicFew", "DynamicSome", "DynamicMany"},
     {"Gui.RLG.Objects.Physics.None", "Gui.RLG.Objects.Physics.Few", "Gui.RLG.Objects.Physics.Some",
      "Gui.RLG.Objects.Physics.Lots"},
     ScreenRandomLandscapeHandler::kRespawn_Physics},
};

// Physics objects are the default case here and in SetQuantity, so a new kind of object needs its
// own case in both; without one it would read and change the physics quantity.
uint32_t QuantityOf(const PreviewLandData& data, uint32_t uRespawn)
{
    switch (uRespawn) {
    case ScreenRandomLandscapeHandler::kRespawn_Mines: return data.GetMineQuantity();
    case ScreenRandomLandscapeHandler::kRespawn_Barrels: return data.GetBarrelQuantity();
    default: return data.GetPhysicsObjectQuantity();
    }
}

void SetQuantity(PreviewLandData& data, uint32_t uRespawn, uint32_t uLevel)
{
    switch (uRespawn) {
    case ScreenRandomLandscapeHandler::kRespawn_Mines: data.SetMineQuantity(uLevel); break;
    case ScreenRandomLandscapeHandler::kRespawn_Barrels: data.SetBarrelQuantity(uLevel); break;
    default: data.SetPhysicsObjectQuantity(uLevel); break;
    }
}

// The analytics words of a quantity level.
constexpr const char* kQuantityWords[] = {"_None", "_Few", "_Some", "_Lots"};
// Indexed by land type, so the order must follow the mask types. SendAnalytics checks the type
// against kLastMaskType before it reads an entry.
constexpr const char* kMaskStats[] = {"Mask_SingleIsland", "Mask_DoubleIsland", "Mask_WideCavern", "Mask_3BarCavern"};

// A theme group that can be chosen: it has a theme and a name; its hash is the name's.
bool ReadChoosableTheme(uint32_t uGroup, uint32_t& uHash)
{
    ThemeInfo info;
    // The hash is written only on success, so callers can try group after group and use the value
    // only when this returns true. An empty name is refused like a missing one.
    if (XFAILED(ThemeMan::GetThemeInfo(info, uGroup)) || !info.GroupName || !*info.GroupName) return false;
    uHash = QelScript::HashName(info.GroupName);
    return true;
}

// Takes the characters as they are, while TextOfKey below looks a text up by the hash of its key.
// RefreshThemeDisplay needs both: it joins looked-up texts and then sets the result as plain text.
Gui::Text PlainText(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

Gui::Text TextOfKey(const char* pszKey)
{
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return text;
}

}  // namespace

// The result is used as a shift count and as a focus user, so it must lie below Gui::kMaxUsers. A
// principal out of range, or one that maps to no GUI user (a negative number), gives user 0.
uint32_t ScreenRandomLandscapeHandler::MainGuiUser()
{
    const uint32_t uPeep = UserMan::GetPrincipal();
    if (uPeep >= kMaxPeeps) {
        QelAssertFailed(__FILE__, __LINE__, "uPeepIndex < kMaxPeeps");
        return 0;
    }
    const int32_t nGui = UserMan::MapUserToGui(uPeep);
    return nGui >= 0 && nGui < static_cast<int32_t>(Gui::kMaxUsers) ? static_cast<uint32_t>(nGui) : 0u;
}

bool ScreenRandomLandscapeHandler::Open()
{
    const uint32_t uScreen = Gui::Hash::Of(kScreenName);
    // Nothing opens while another screen change is running or before a handler is registered for
    // the screen's name. The caller learns of it from the false result.
    if (!FeIsFrontEndRunning() || !FeScreenFactory::HasHandler(uScreen) || FeIsTransitioning()) return false;
    return FeGoToScreen(uScreen, kChangeSeconds, MainGuiUser()) != nullptr;
}

bool ScreenRandomLandscapeHandler::IsUp()
{
    if (!FeIsFrontEndRunning()) return false;
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    return root && root.GetChildById(Gui::Hash::Of(kScreenName));
}

ScreenRandomLandscapeHandler::ScreenRandomLandscapeHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName), m_CommittedData(g_PreviewLandData)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    m_GuiUser = MainGuiUser();
    if (m_Screen) m_Screen.SetUserMask(1u << m_GuiUser);
    // Pump closes the screen when it finds either flag set, so both must be false before the first
    // pump.
    c_bCancelled = false;
    s_AbortPreview = false;
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->PlayLandscapeGeneratorMusic();
}

ScreenRandomLandscapeHandler::~ScreenRandomLandscapeHandler()
{
    // The preview scene goes before the theme bundles are unloaded, and the unload runs only if
    // Initialise managed to load them.
    m_PreviewScene.Release();
    if (m_bPreviewBundlesLoaded) ThemeMan::UnloadPreviewBundles();
    // Only a choice reaches the match. A screen killed from outside (the game shutting down, the
    // match torn down under it) was left without one: it commits nothing to a match that is going,
    // whose scheme tables may already be gone.
    if (m_bChosen && !c_bCancelled) Commit();
    else c_bCancelled = true;
    // The callback is dropped without a call: Leave and the cancel branch of Pump are the places
    // that call it, so a screen that ends with a choice does not report through it.
    c_CallbackFunc = nullptr;
    c_CallbackArg = nullptr;
    m_Dialog.Close(true);
    m_LoadDialog.Close();
    // The screen is popped only while it is still the top one, so a screen opened above it stays
    // on the stack.
    if (m_Screen && FeGetTopScreenId() == m_Screen.GetId()) FePopTopScreen(m_Screen.GetId());
    if (m_pMatch) m_pMatch->LeaveLandscapeExchange();
}

FeBaseScreenHandler* ScreenRandomLandscapeHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                          const FeScreenArgs&)
{
    return new ScreenRandomLandscapeHandler(Parent, uName);
}

void ScreenRandomLandscapeHandler::SetCloseCallback(CloseCallback pfnCallback, void* pContext)
{
    // There is one slot. Registering over a callback that is still set raises the assert, yet the
    // new one is stored; passing null clears the slot without an assert.
    if (c_CallbackFunc && pfnCallback) QelAssertFailed(__FILE__, __LINE__, "(c_CallbackFunc == 0) || (ObserverFunc == 0)");
    c_CallbackFunc = pfnCallback;
    c_CallbackArg = pContext;
}

// ---- Opening ----------------------------------------------------------------------------------

void ScreenRandomLandscapeHandler::Initialise()
{
    // The stack's opening names the acting user; this screen is the main user's.
    m_GuiUser = MainGuiUser();
    m_TimeOut = kNoTimeOut;
    m_bLocked = false;
    m_bChosen = false;
    m_bPreviewBundlesLoaded = XSUCCEEDED(ThemeMan::LoadPreviewBundles());
    // This sets m_pMatch and m_bChooser, which the "Back" button and the first theme display
    // further down depend on, so it has to run before them.
    JoinNetworkMatch();

    if (!Item(kThemeList)) QelAssertFailed(__FILE__, __LINE__, "Item not found");
    if (m_Screen) Gui::Ref<Gui::FormItemImpl>(m_Screen).SetLink(Gui::kNavLink_Up, Gui::Hash::Of("Continue"), Gui::Hash::Of("L_ThemeButton"));
    m_LastMainItem = Gui::Hash::Of("L_ThemeButton");
    if (const Gui::Ref<Gui::BaseItemImpl> load = Item("LoadButton"))
        load->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
    m_bLoadPending = false;
    m_bLandNotSent = false;

    FillThemeList();
    // "Continue" stays out of reach until Pump sees the generator go from busy to idle.
    SetSelectable("Continue", false);
    // "Back" is hidden in a network match and from the second round on (round index 1 or more).
    if (m_pMatch || MatchSpec::GetCurrentRoundIndex() > 0) {
        // The screen item shows its "Back" again whenever it is undimmed, unless told not to.
        if (m_Screen && m_Screen->IsKindOf(FeBaseScreen::g_TypeId)) static_cast<FeBaseScreen*>(m_Screen.Get())->SetShowBack(false);
        SetShown("Back", false);
    }

    m_bRebuildPending = false;
    m_RespawnMask = 0;
    // The match's present settings are the starting point. The working copy is taken before
    // generation starts, so both sets describe the same land until the player's first change.
    m_CommittedData.SetFromMatchSpec();
    m_WorkingData = m_CommittedData;
    LandGen::Generate(&m_CommittedData, true);
    // m_VariantCount belongs to the current land type. SelectTemplate relies on that when the same
    // type is picked again, so code that changes the type should refresh the count too.
    m_VariantCount = RandomLandscape::CountMaskVariants(m_WorkingData.m_LandType);
    RefreshOptionButtons();
    m_TuneAngle = 0;
    m_bGenerating = IsGeneratorBusy();
    // All objects are marked for placement; Pump places them once the generation started above has
    // finished.
    m_RespawnMask = kRespawn_All;
    m_PreviewScene.LoadCavernWater();
    // The backdrop stands behind the preview from the first frame for every player: the
    // chooser's first theme display waits for its first change, and until then the preview
    // stood on black.
    m_PreviewScene.ShowBackground(m_WorkingData.m_bCavern);

    ShowSubMenu(kSubMenu_Main, false);
    if (!m_bChooser) RefreshThemeDisplay();
    m_bCustomLoaded = false;
    c_bCustomLandscape = false;
    m_Transfer.Reset();
    if (m_Screen) {
        Gui::ItemEventImpl shown(kGuiEvent_ScreenCreated, m_Screen.Get());
        Gui::ChatImpl::Send(kFeScreenManagementTopic, &shown);
        // Starts the chain of pumps. Each Pump queues the next one, until the screen is cancelled
        // or its kill is pending.
        m_Screen.QueuePump();
    }
}

// Fills two parallel lists: the same index in m_ThemeGroups and m_ThemeEntryIds means the same
// entry on screen. Groups that are skipped make that index differ from the group number. If group
// 1 has no theme, groups 0 and 2 become entries 0 and 1, and choosing entry 1 reads
// m_ThemeGroups[1], which is 2.
void ScreenRandomLandscapeHandler::FillThemeList()
{
    m_ThemeGroups.clear();
    m_ThemeEntryIds.clear();
    const Gui::Ref<Gui::GridItemImpl> list(Item(kThemeList));
    if (!list) return;
    const uint32_t uGroups = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    for (uint32_t g = 0; g < uGroups; ++g) {
        ThemeInfo info;
        if (XFAILED(ThemeMan::GetThemeInfo(info, g)) || !info.GroupName) continue;
        Gui::Ref<FeScrollUniformItem> entry;
        Gui::BaseItem::Create(nullptr, entry, Gui::Hash::Of(kThemeEntryTemplate));
        if (!entry) continue;
        char szName[24];
        std::snprintf(szName, sizeof szName, "Theme%u", g);
        // The id is made from the group number, which keeps entries distinct; OnSelect later
        // recognises an entry by this id.
        entry->SetId(Gui::Hash::Of(szName));
        entry->SetControlType(FeScrollUniformItem::kControlType_Theme);
        entry->SetIndex(Dictionary::InternText(info.GroupName));
        list.AddChild(entry);
        m_ThemeGroups.push_back(g);
        m_ThemeEntryIds.push_back(entry.GetId());
    }
    if (list->IsKindOf(FeScrollParent::g_TypeId) && !m_ThemeEntryIds.empty())
        static_cast<FeScrollParent*>(list.Get())->SelectByValue(static_cast<int32_t>(m_GuiUser), 0, true);
}

// Returns the position in the list, not the group number, or -1 when no entry has the hash.
// ShowSubMenu then leaves the list's selection as it is.
int32_t ScreenRandomLandscapeHandler::FindThemeEntry(uint32_t uThemeHash) const
{
    for (size_t i = 0; i < m_ThemeGroups.size(); ++i) {
        uint32_t uHash = 0;
        if (ReadChoosableTheme(m_ThemeGroups[i], uHash) && uHash == uThemeHash) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Items ------------------------------------------------------------------------------------

Gui::Ref<Gui::BaseItemImpl> ScreenRandomLandscapeHandler::Item(const char* pszName) const
{
    return m_Screen ? m_Screen.FindPath(pszName) : Gui::Ref<Gui::BaseItemImpl>();
}

void ScreenRandomLandscapeHandler::SetShown(const char* pszName, bool bShown) const
{
    // The first argument of SetFlags holds the flags to set and the second those to clear. An item
    // that is not found is passed over, so callers need not check for it.
    if (const Gui::Ref<Gui::BaseItemImpl> item = Item(pszName))
        item->SetFlags(bShown ? uint32_t(Gui::kBaseFlag_Shown) : 0u, bShown ? 0u : uint32_t(Gui::kBaseFlag_Shown));
}

void ScreenRandomLandscapeHandler::SetSelectable(const char* pszName, bool bSelectable) const
{
    if (const Gui::Ref<Gui::BaseItemImpl> item = Item(pszName))
        item->SetFlags(bSelectable ? kSelectable : 0u, bSelectable ? 0u : kSelectable);
}

bool ScreenRandomLandscapeHandler::IsShownAndSelectable(const char* pszName) const
{
    const Gui::Ref<Gui::BaseItemImpl> item = Item(pszName);
    return item && item->AreAllFlags(Gui::kBaseFlag_Shown | kSelectable);
}

void ScreenRandomLandscapeHandler::MoveFocusTo(const char* pszName) const
{
    if (const Gui::Ref<Gui::BaseItemImpl> item = Item(pszName))
        Gui::CoreImpl::SetFocus(static_cast<int32_t>(m_GuiUser), item.Get());
}

// Items of sub menu 0 are always shown, the others only while their own sub menu is open.
// Visibility is settled before focus moves, so focus goes to an item that is already shown.
// Calling it for the sub menu already open leaves visibility alone and moves focus only if a
// target is named.
void ScreenRandomLandscapeHandler::ShowSubMenu(int32_t nSubMenu, bool bFocus, const char* pszFocus)
{
    if (nSubMenu < 0 || nSubMenu >= kSubMenu_Max) {
        QelAssertFailed(__FILE__, __LINE__, "Sub menu does not exist");
        return;
    }
    if (nSubMenu != m_SubMenu) {
        for (const MenuItem& item : kMenuItems) SetShown(item.pszName, item.SubMenu == 0 || item.SubMenu == nSubMenu);
        const char* pszDefault = nullptr;
        if (nSubMenu == kSubMenu_Themes) {
            const int32_t nEntry = FindThemeEntry(m_WorkingData.m_ThemeHash);
            const Gui::Ref<Gui::BaseItemImpl> list = Item(kThemeList);
            if (nEntry >= 0 && list && list->IsKindOf(FeScrollParent::g_TypeId))
                static_cast<FeScrollParent*>(list.Get())->SelectByValue(static_cast<int32_t>(m_GuiUser), nEntry, true);
            pszDefault = kThemeList;
        } else if (nSubMenu == kSubMenu_Templates) {
            if (m_WorkingData.m_LandType > kLastMaskType) QelAssertFailed(__FILE__, __LINE__, "Unknown mask type");
            // A type above 3 falls back to the first button, which keeps the index inside the
            // table even after the assert.
            pszDefault = kTemplateButtons[m_WorkingData.m_LandType <= kLastMaskType ? m_WorkingData.m_LandType : 0];
        } else if (nSubMenu == kSubMenu_Objects) {
            pszDefault = "O_BarrelsButton";
        }
        // A target named by the caller wins over the sub menu's default. The main menu has no
        // default, so focus stays where it is unless the caller names one, as OnBack does.
        const char* pszTarget = pszFocus ? pszFocus : pszDefault;
        if (bFocus && pszTarget) MoveFocusTo(pszTarget);
    } else if (bFocus && pszFocus) {
        MoveFocusTo(pszFocus);
    }
    m_SubMenu = nSubMenu;
    SetShown("LoadButton", true);
}

void ScreenRandomLandscapeHandler::RefreshOptionButton(const char* pszButton, const char* pszIcon, const char* pszText)
{
    const std::string button(pszButton);
    // Image and text are child items found by path: for "O_MinesButton" they are
    // "O_MinesButton.Image" and "O_MinesButton.TextDescriptive".
    Gui::Ref<Gui::IconItemImpl>(Item((button + ".Image").c_str())).SetIconName(PlainText(pszIcon));
    Gui::Ref<Gui::TextItemImpl>(Item((button + ".TextDescriptive").c_str())).SetTextId(Gui::Hash::Of(pszText));
}

void ScreenRandomLandscapeHandler::RefreshOptionButtons()
{
    for (const QuantityButton& button : kQuantityButtons) {
        const uint32_t uLevel = QuantityOf(m_WorkingData, button.uRespawn);
        // The tables have four entries. A level of 4 or more leaves the button with its old icon
        // and text instead of reading past them.
        if (uLevel >= std::size(button.pszIcons)) continue;
        RefreshOptionButton(button.pszButton, button.pszIcons[uLevel], button.pszTexts[uLevel]);
    }
    const bool bWater = m_WorkingData.m_bHasWater;
    RefreshOptionButton("O_WaterButton", bWater ? "WaterOn" : "WaterOff",
                        bWater ? "Gui.RLG.Objects.Water.On" : "Gui.RLG.Objects.Water.Off");
}

// Does more than draw the title: it also settles the cavern flag. For generated land the flag
// follows the mask type; for a loaded landscape it keeps the value that came with it. The
// committed data gets the flag at once, without waiting for the next rebuild, because the backdrop
// is switched here too.
void ScreenRandomLandscapeHandler::RefreshThemeDisplay()
{
    ThemeInfo info;
    std::string text;
    if (XSUCCEEDED(ThemeMan::GetThemeInfoByHash(m_WorkingData.m_ThemeHash, info)) && info.Title)
        text = TextOfKey(info.Title).GetChars();
    if (m_WorkingData.m_bKeepLandscape) text += std::string(" ") + TextOfKey(kCustomText).GetChars();
    Gui::Ref<Gui::TextItemImpl>(Item("ThemeText")).SetText(PlainText(text.c_str()));
    if (!m_WorkingData.m_bKeepLandscape) m_WorkingData.m_bCavern = IsCavernMask(m_WorkingData.m_LandType);
    m_CommittedData.m_bCavern = m_WorkingData.m_bCavern;
    m_PreviewScene.ShowBackground(m_WorkingData.m_bCavern);
}

// ---- Events -----------------------------------------------------------------------------------

bool ScreenRandomLandscapeHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The stored pointer is read back as the base class first and only then cast down. Going
    // straight to the derived type would skip any pointer adjustment between the two.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenRandomLandscapeHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenRandomLandscapeHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // Only item events carry an item. For other events this stays null, which OnSelect and OnFocus
    // ignore.
    const Gui::BaseItemImpl* pAbout =
        pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
    switch (nKind) {
    case Gui::kEvent_Pump:
        // Pump events of other items are consumed without effect, so the screen's work runs only
        // for its own pump.
        if (pItem == m_Screen.Get()) Pump();
        return true;
    case kGuiEvent_Activated:
        OnSelect(pAbout, FeUserOf(pEvent));
        return true;
    case Gui::kEvent_FocusGained:
        // Focus events break out of the switch and still reach the base handler, while activations
        // end here.
        OnFocus(pAbout);
        break;
    case kGuiEvent_BackActivated:
        // Back never takes the stack's way: the screen below is the hidden set-up of the match.
        return OnBack();
    default:
        break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenRandomLandscapeHandler::OnSelect(const Gui::BaseItemImpl* pSelected, int32_t nUser)
{
    // Choices are ignored while the generator runs or after the choice was sent, so a press cannot
    // change the working data under a running generation.
    if (m_bLocked || IsGeneratorBusy() || !pSelected) return;
    const uint32_t uId = pSelected->GetId();
    // Theme entries are created at run time and have no fixed names, so they are matched by their
    // stored ids before the named buttons are tried.
    for (size_t i = 0; i < m_ThemeEntryIds.size(); ++i) {
        if (m_ThemeEntryIds[i] == uId) {
            SelectTheme(static_cast<uint32_t>(i));
            return;
        }
    }
    const auto is = [uId](const char* pszName) { return uId == Gui::Hash::Of(pszName); };
    // Pressing the button of the sub menu that is open closes it again; focus is left on the
    // button.
    const auto toggle = [this](int32_t nSubMenu) {
        if (m_SubMenu == nSubMenu) ShowSubMenu(kSubMenu_Main, false);
        else ShowSubMenu(nSubMenu, true);
    };
    if (is("ObjectsButton")) toggle(kSubMenu_Objects);
    else if (is("L_ThemeButton")) toggle(kSubMenu_Themes);
    else if (is("L_TemplateButton")) toggle(kSubMenu_Templates);
    else if (is("L_TuneButton")) Tune();
    else if (is("RegenButton")) Regenerate();
    else if (is("O_WaterButton")) ToggleWater();
    else if (is("Continue")) Continue(nUser);
    else if (is("LoadButton")) OpenLoadDialog();
    else {
        for (uint32_t t = 0; t < std::size(kTemplateButtons); ++t)
            if (is(kTemplateButtons[t])) SelectTemplate(t);
        for (const QuantityButton& button : kQuantityButtons)
            if (is(button.pszButton)) CycleQuantity(button.pszButton);
    }
}

void ScreenRandomLandscapeHandler::OnFocus(const Gui::BaseItemImpl* pFocused)
{
    if (!pFocused) return;
    const uint32_t uId = pFocused->GetId();
    if (uId == Gui::Hash::Of("Continue")) {
        // Moving to "Continue" folds an open sub menu away without touching focus, which has just
        // arrived there.
        ShowSubMenu(kSubMenu_Main, false);
        return;
    }
    for (const MenuItem& item : kMenuItems) {
        if (!item.bMain || uId != Gui::Hash::Of(item.pszName)) continue;
        // The main item focused last becomes the target of up from "Continue", so the player
        // returns to where they came from.
        m_LastMainItem = uId;
        if (m_Screen) Gui::Ref<Gui::FormItemImpl>(m_Screen).SetLink(Gui::kNavLink_Up, Gui::Hash::Of("Continue"), uId);
        return;
    }
}

bool ScreenRandomLandscapeHandler::OnBack()
{
    // Indexed by the open sub menu, so the order must follow the kSubMenu constants and a new sub
    // menu needs an entry here.
    static constexpr const char* kSubMenuButtons[] = {nullptr, "L_ThemeButton", "L_TemplateButton", "ObjectsButton"};
    if (m_SubMenu > kSubMenu_Main && m_SubMenu < kSubMenu_Max) {
        ShowSubMenu(kSubMenu_Main, true, kSubMenuButtons[m_SubMenu]);
        return true;
    }
    // With a sub menu open, back only closes it. From the main menu it leaves the screen, but not
    // in a network match.
    if (!m_bLocked && !m_pMatch) Leave();
    return true;
}

// ---- Choices ----------------------------------------------------------------------------------

uint32_t ScreenRandomLandscapeHandler::DrawBelow(uint32_t n)
{
    return FeChoiceRandomBelow(n);
}

// Turns the working data back into a generated landscape. Land type, seed, theme and quantities
// stay, so the caller sets whatever else should change.
void ScreenRandomLandscapeHandler::DropCustomLandscape()
{
    m_WorkingData.m_bKeepLandscape = false;
    m_WorkingData.ClearPlacements();
    m_WorkingData.m_bHasPlacedObjects = false;
}

void ScreenRandomLandscapeHandler::SelectTemplate(uint32_t uMaskType)
{
    PreviewLandData& data = m_WorkingData;
    // From a loaded landscape the type and its variant count are set first, so the test below
    // finds the same type and draws within the right count.
    if (data.m_bKeepLandscape) {
        DropCustomLandscape();
        data.m_LandType = uMaskType;
        m_VariantCount = RandomLandscape::CountMaskVariants(uMaskType);
        data.m_MaskVariant = DrawBelow(m_VariantCount);
    }
    // Picking the current type again must give a different variant, so the draw repeats until it
    // differs: with three variants and variant 1 shown, the result is 0 or 2. The test for at
    // least two variants keeps that loop from running forever.
    if (uMaskType == data.m_LandType && m_VariantCount >= 2) {
        const uint32_t uOld = data.m_MaskVariant;
        while (data.m_MaskVariant == uOld) data.m_MaskVariant = DrawBelow(m_VariantCount);
    } else {
        data.m_LandType = uMaskType;
        m_VariantCount = RandomLandscape::CountMaskVariants(uMaskType);
        // Mended: a type without variants takes variant 0.
        data.m_MaskVariant = DrawBelow(m_VariantCount);
    }
    // A new seed is drawn in either case, even when the type has only one variant.
    data.m_Seed = FeChoiceRandom().Next();
    if (!data.m_bKeepLandscape) data.m_bCavern = IsCavernMask(uMaskType);
    m_RespawnMask = kRespawn_All;
    RunChangeSteps();
}

void ScreenRandomLandscapeHandler::Regenerate()
{
    ShowSubMenu(kSubMenu_Main, false);
    for (const char* pszName : {"ObjectsButton", "O_WaterButton", "L_ThemeButton", "L_TemplateButton", "L_TuneButton"})
        SetSelectable(pszName, true);
    DropCustomLandscape();
    PreviewLandData& data = m_WorkingData;
    RandomGenerator& random = FeChoiceRandom();
    data.m_Seed = random.Next();
    // The low two bits give 0 to 3, exactly the four mask types. The quantities below use the same
    // mask for their four levels.
    data.m_LandType = random.Next() & 3;
    m_VariantCount = RandomLandscape::CountMaskVariants(data.m_LandType);
    // The number is drawn before the count is tested, so the draws after it do not shift when a
    // type has no variants. A draw of 14 with four variants gives variant 2.
    const uint32_t uVariantDraw = random.Next();
    data.m_MaskVariant = m_VariantCount ? uVariantDraw % m_VariantCount : 0;
    data.m_bCavern = IsCavernMask(data.m_LandType);

    // Mended: no groups keeps the theme; the draws are bounded by one pass over the groups, then
    // the first choosable theme in table order is taken (or the theme kept).
    const uint32_t uGroups = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    bool bThemeFound = false;
    // With five groups there are at most five random tries, and tries may hit the same group
    // twice. If none hits a choosable theme, the loop after this one checks each group once in
    // order.
    for (uint32_t tries = 0; tries < uGroups && !bThemeFound; ++tries) {
        uint32_t uHash = 0;
        if (ReadChoosableTheme(random.Next() % uGroups, uHash)) {
            data.m_ThemeHash = uHash;
            bThemeFound = true;
        }
    }
    for (uint32_t g = 0; g < uGroups && !bThemeFound; ++g) {
        uint32_t uHash = 0;
        if (ReadChoosableTheme(g, uHash)) {
            data.m_ThemeHash = uHash;
            bThemeFound = true;
        }
    }
    // An even draw gives water, an odd one none.
    data.m_bHasWater = (random.Next() & 1) == 0;
    data.SetMagnetQuantity(random.Next() & 3);
    data.SetMineQuantity(random.Next() & 3);
    data.SetPhysicsObjectQuantity(random.Next() & 3);
    data.SetBarrelQuantity(random.Next() & 3);
    m_RespawnMask = kRespawn_All;
    RefreshOptionButtons();
    m_TuneAngle = 0;
    // The land is generated again, so Continue and the analytics must no longer report a loaded
    // landscape.
    m_bCustomLoaded = false;
    RunChangeSteps();
}

void ScreenRandomLandscapeHandler::Tune()
{
    ShowSubMenu(kSubMenu_Main, false);
    if (!m_WorkingData.m_bKeepLandscape) m_WorkingData.m_bCavern = IsCavernMask(m_WorkingData.m_LandType);
    m_RespawnMask = kRespawn_All;
    // The loaded landscape is dropped first, so SelectTemplate sees its own type chosen again. It
    // then takes another variant, if there are two or more, and a new seed; the land type stays.
    DropCustomLandscape();
    SelectTemplate(m_WorkingData.m_LandType);
    m_TuneAngle += kTuneStep;
    if (m_TuneAngle > 359) m_TuneAngle = 0;
}

void ScreenRandomLandscapeHandler::SelectTheme(uint32_t uEntry)
{
    uint32_t uHash = 0;
    if (uEntry >= m_ThemeGroups.size() || !ReadChoosableTheme(m_ThemeGroups[uEntry], uHash)) return;
    PreviewLandData& data = m_WorkingData;
    // The theme already in use needs no rebuild. With a loaded landscape it does count as a
    // change, since choosing a theme drops that landscape.
    if (uHash == data.m_ThemeHash && !data.m_bKeepLandscape) return;
    if (!data.m_bKeepLandscape) data.m_bCavern = IsCavernMask(data.m_LandType);
    data.m_ThemeHash = uHash;
    m_RespawnMask = kRespawn_All;
    // The cavern flag of the dropped landscape is replaced in RefreshThemeDisplay, which
    // RunChangeSteps calls.
    DropCustomLandscape();
    RunChangeSteps();
}

void ScreenRandomLandscapeHandler::CycleQuantity(const char* pszButton)
{
    for (const QuantityButton& button : kQuantityButtons) {
        if (std::strcmp(button.pszButton, pszButton) != 0) continue;
        const uint32_t uLevel = QuantityOf(m_WorkingData, button.uRespawn);
        // The levels run 0, 1, 2, 3 and back to 0; a value above 3 also restarts at 0.
        SetQuantity(m_WorkingData, button.uRespawn, uLevel >= 3 ? 0 : uLevel + 1);
        // Only this kind's bit is added, and bits still waiting are kept. Pump merely tests the
        // mask for zero, but its value is sent to the other players with the working data.
        m_RespawnMask |= button.uRespawn;
    }
    RefreshOptionButtons();
    RunChangeSteps();
}

void ScreenRandomLandscapeHandler::ToggleWater()
{
    m_WorkingData.m_bHasWater = !m_WorkingData.m_bHasWater;
    m_RespawnMask = kRespawn_All;
    RefreshOptionButtons();
    RunChangeSteps();
}

// The rebuild is only marked here, so several changes before the next pump cost one rebuild. The
// data is sent at once, however, together with the respawn mask, so callers must have set both the
// working data and the mask before this call.
void ScreenRandomLandscapeHandler::RunChangeSteps()
{
    m_bRebuildPending = true;
    SendWorkingData();
    RefreshThemeDisplay();
}

void ScreenRandomLandscapeHandler::Continue(int32_t nUser)
{
    // While a rebuild is pending, the committed data is older than what the player chose, so a
    // press now would store the wrong land.
    if (m_bRebuildPending) return;
    if (m_pMatch) {
        // In a match nothing closes yet. The screen locks and waits for the owner's message to
        // come back, and TakeChosen then marks the choice and closes it as on the other machines.
        SendChosen();
        m_bLocked = true;
    } else {
        c_bCustomLandscape = m_bCustomLoaded;
        m_bChosen = true;
        QueueKill();
    }
    SendAnalytics(nUser);
}

// ---- A user landscape ---------------------------------------------------------------------------

void ScreenRandomLandscapeHandler::OpenLoadDialog()
{
    // Only the player who chooses loads; the others see the land the chooser sends.
    if (!m_bChooser) return;
    // The mask keeps the user within 0 to 7, so the shift stays inside eight bits.
    const uint32_t uUser = m_GuiUser & 7u;
    m_LoadDialog.Open(FeGetGuiRootGrid(), 1u << uUser, static_cast<int32_t>(uUser), FeLoadSaveDialog::kMode_Load, true);
    // The load counts as pending only if the dialog really opened; otherwise TakeLoadResult would
    // read a file name nobody picked.
    m_bLoadPending = m_LoadDialog.IsOpen();
}

void ScreenRandomLandscapeHandler::TakeLoadResult()
{
    // Called from each working pump, it acts once, on the first pump that finds the dialog closed.
    // An empty name means that nothing was picked, and no error is shown.
    if (!m_bLoadPending || m_LoadDialog.IsOpen()) return;
    m_bLoadPending = false;
    const XString name = m_LoadDialog.GetFileName();
    if (name.IsEmpty()) return;
    if (LoadUserLandscape(name)) {
        m_bCustomLoaded = true;
        return;
    }
    m_Dialog.Show(FeGetGuiRootGrid(), 1u << (m_GuiUser & 7u), TextOfKey("Gui.Common.Error"),
                  TextOfKey("Gui.LandEd.LoadFailed"), TextOfKey("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true,
                  FeStandardDialog::kHighlight_Default);
}

namespace {

// A user landscape is four land layers and its objects: far less than this.
constexpr uint32_t kMaxUserLandscapeBytes = 8u << 20;

bool ReadWholeFile(const char* pszPath, std::vector<uint8_t>& Bytes)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    IXStream* pRaw = nullptr;
    const HRESULT hOpen = pStorage ? pStorage->OpenStream(pszPath, kStorageMode_Read, &pRaw) : E_FAIL;
    QelPtr<IXStream> stream;
    // The stream is held by the smart pointer before any check, so the early returns below need no
    // release of their own.
    stream.Attach(pRaw);
    XStreamStats stats = {};
    if (XFAILED(hOpen) || !stream || XFAILED(stream->Stat(&stats))) return false;
    // An empty file and one above 8 MiB (8,388,608 bytes) are refused before memory is set aside
    // for them.
    if (stats.nSize == 0 || stats.nSize > kMaxUserLandscapeBytes) return false;
    Bytes.resize(stats.nSize);
    uint32_t uRead = 0;
    // A read that succeeds but delivers fewer bytes than the file's size counts as a failure.
    return XSUCCEEDED(stream->Read(Bytes.data(), static_cast<uint32_t>(Bytes.size()), &uRead)) && uRead == Bytes.size();
}

}  // namespace

bool ScreenRandomLandscapeHandler::LoadUserLandscape(const XString& Name)
{
    // The name comes from a folder listing that downloads fill: never a path of its own.
    if (!FeLoadSaveDialog::IsSafeName(Name.CStr())) return false;
    const QelPtr<IUserLandscapeData> pUser = FindGameService<IUserLandscapeData>(CLSID_UserLandscapeData, IID_IUserLandscapeData);
    if (!pUser) {
        if (!c_bNoUserLoadReported) {
            c_bNoUserLoadReported = true;
            QelAssertFailed(__FILE__, __LINE__, "ScreenRandomLandscapeHandler : no user landscape data; a user landscape cannot be loaded");
        }
        return false;
    }
    char szPath[160];
    std::vector<uint8_t> bytes;
    // The player's own folder is tried first, then the subscribed one, so a name found in both
    // loads the player's file.
    std::snprintf(szPath, sizeof szPath, "%s/%s.gul", FeLoadSaveDialog::kUserFolder, Name.CStr());
    if (!ReadWholeFile(szPath, bytes)) {
        std::snprintf(szPath, sizeof szPath, "%s/%s.ugc", FeLoadSaveDialog::kSubscribedFolder, Name.CStr());
        if (!ReadWholeFile(szPath, bytes)) return false;
    }
    // Up to this point the working data is untouched, so a file that is missing or cannot be read
    // leaves the current landscape in place.
    if (!pUser->Read(bytes)) return false;

    DropCustomLandscape();
    // A theme this game does not have keeps the one shown: its bundles would not be found.
    ThemeInfo info;
    if (XSUCCEEDED(ThemeMan::GetThemeInfoByHash(pUser->GetThemeHash(), info))) m_WorkingData.m_ThemeHash = pUser->GetThemeHash();
    // These settings are in place before ConvertTo receives the working data, and PlaceAll runs
    // before ConvertTo, in the same order as in ApplyReceivedLand.
    m_WorkingData.m_bHasWater = false;
    m_WorkingData.m_bKeepLandscape = true;
    m_WorkingData.m_bCavern = pUser->IsCavern();
    pUser->PlaceAll();
    pUser->ConvertTo(m_WorkingData);
    m_RespawnMask = kRespawn_All;
    RefreshOptionButtons();
    // Must be set before RunChangeSteps, which sends the working data at once and adds the land
    // only if this flag is set.
    m_bLandNotSent = true;
    RunChangeSteps();
    return true;
}

// ---- The network match ------------------------------------------------------------------------

void ScreenRandomLandscapeHandler::JoinNetworkMatch()
{
    // Without an open match the player counts as the chooser and m_pMatch stays null; the rest of
    // the screen tells offline from network play by that pointer.
    m_bChooser = true;
    m_pMatch = nullptr;
    QelPtr<INetworkMatch> pMatch = FindGameService<INetworkMatch>(CLSID_NetworkMatch, IID_INetworkMatch);
    if (!pMatch || !pMatch->IsOpen()) return;
    m_pMatch = pMatch;
    m_bChooser = m_pMatch->IsOwner();
    // Kept so that ReceivePreview and TakeChosen can compare it with the sender of each message.
    m_OwnerCode = m_pMatch->GetOwnerCode();
    m_pMatch->JoinLandscapeExchange();
    // Only the chooser gets a time limit. When it runs out, Pump sends the choice on the chooser's
    // behalf.
    if (m_bChooser) {
        m_TimeOut = Now() + kChooseMilliseconds;
        // The one value that means "none" is never a time.
        if (m_TimeOut == kNoTimeOut) --m_TimeOut;
    }
}

// Works across the wrap as long as the two times are less than about 24 days apart. For a time of
// 0x10 and a clock at 0xFFFFFFF0 the signed difference is -32, so it has not passed; at 0x20 it is
// 16 and has.
bool ScreenRandomLandscapeHandler::HasPassed(uint32_t uTime)
{
    // The millisecond clock wraps after 49 days: the difference tells which side it is on.
    return static_cast<int32_t>(Now() - uTime) >= 0;
}

void ScreenRandomLandscapeHandler::SendWorkingData()
{
    // Players who do not choose stop here, so the RunChangeSteps that follows a received preview
    // does not send it out again.
    if (!m_pMatch || !m_bChooser) return;
    // A loaded landscape's land goes with the first transfer after the load only.
    RandomLandPreviewTransfer::Land land;
    // Stays null when there is no land to send; the transfer then carries the settings alone.
    const RandomLandPreviewTransfer::Land* pLand = nullptr;
    if (m_bLandNotSent) {
        m_bLandNotSent = false;
        const QelPtr<IUserLandscapeData> pUser = FindGameService<IUserLandscapeData>(CLSID_UserLandscapeData, IID_IUserLandscapeData);
        if (pUser && pUser->GetLand(land)) pLand = &land;
    }
    std::vector<uint8_t> transfer;
    if (!RandomLandPreviewTransfer::Build(m_WorkingData, pLand, m_RespawnMask, transfer)) {
        QelAssertFailed(__FILE__, __LINE__, "RandomLandPreviewTransfer::Build");
        return;
    }
    // The transfer is cut into chunks that go out in order, each as its own message; the receiver
    // collects them in m_Transfer.
    const uint32_t uChunks = RandomLandPreviewTransfer::CountChunks(transfer.size());
    for (uint32_t i = 0; i < uChunks; ++i)
        m_pMatch->SendToAll(RandomLandPreviewTransfer::kMessage, RandomLandPreviewTransfer::kField,
                            RandomLandPreviewTransfer::GetChunk(transfer, i));
}

void ScreenRandomLandscapeHandler::SendChosen()
{
    // The payload is empty because the arrival of the message is the whole signal.
    if (m_pMatch) m_pMatch->SendToAll(RandomLandPreviewTransfer::kChosenMessage, nullptr, {});
}

void ScreenRandomLandscapeHandler::ReceivePreview()
{
    std::vector<uint8_t> bytes;
    uint64_t uSender = 0;
    // Relies on m_pMatch being set, which Pump checks before calling. One message is taken per
    // call.
    if (!m_pMatch->TakeMessage(RandomLandPreviewTransfer::kMessage, bytes, uSender)) return;
    // Mended: only the owner's transfers count, and the owner's own come back to it.
    if (m_bChooser || uSender != m_OwnerCode) return;
    RandomLandPreviewTransfer::Land land;
    bool bHasLand = false;
    // Until the last chunk completes a transfer, the result is something other than kApplied and
    // nothing is rebuilt.
    if (m_Transfer.Receive(bytes, m_WorkingData, land, bHasLand) != RandomLandPreviewTransfer::Step::kApplied) return;
    // The land goes into the working data before RunChangeSteps, so settings and land reach the
    // preview in the same rebuild.
    if (bHasLand) ApplyReceivedLand(land);
    m_RespawnMask = m_Transfer.GetRespawnMask();
    RunChangeSteps();
}

void ScreenRandomLandscapeHandler::ApplyReceivedLand(const RandomLandPreviewTransfer::Land& Land)
{
    const QelPtr<IUserLandscapeData> pUser = FindGameService<IUserLandscapeData>(CLSID_UserLandscapeData, IID_IUserLandscapeData);
    if (!pUser) {
        // The settings still follow the owner's; the owner's landscape cannot be shown.
        if (!c_bNoUserLandReported) {
            c_bNoUserLandReported = true;
            QelAssertFailed(__FILE__, __LINE__, "ScreenRandomLandscapeHandler : no user landscape data; the land sent is not shown");
        }
        return;
    }
    if (!pUser->SetLand(Land)) return;
    pUser->PlaceAll();
    pUser->ConvertTo(m_WorkingData);
}

void ScreenRandomLandscapeHandler::TakeChosen()
{
    std::vector<uint8_t> bytes;
    uint64_t uSender = 0;
    // A message from anyone but the owner is taken off the queue and ignored.
    if (!m_pMatch->TakeMessage(RandomLandPreviewTransfer::kChosenMessage, bytes, uSender) || uSender != m_OwnerCode)
        return;
    if (!m_bChooser) SendAnalytics(static_cast<int32_t>(m_GuiUser));
    // Only the machine that loaded the landscape reports it as custom; the others clear the flag.
    c_bCustomLandscape = m_bChooser && m_bCustomLoaded;
    m_bChosen = true;
    QueueKill();
}

// ---- Pump -------------------------------------------------------------------------------------

bool ScreenRandomLandscapeHandler::IsGeneratorBusy() const
{
    return LandGen::IsGenerating(false);
}

void ScreenRandomLandscapeHandler::Pump()
{
    // A match that closes under the screen counts as a cancel. The test of c_bCancelled keeps
    // Leave from running again on later pumps.
    if (m_pMatch && !c_bCancelled && !m_pMatch->IsOpen()) Leave();
    if (s_AbortPreview) {
        // The request is cleared even when the screen is locked, so an abort that arrives after
        // the choice was sent is dropped, not kept for later.
        s_AbortPreview = false;
        if (!m_bLocked) Leave();
    }
    // A cancelled screen stops here once the generator is idle and queues no further pump. The
    // callback slot is empty if Leave already used it, so the callback is not called twice.
    if (c_bCancelled && !IsGeneratorBusy()) {
        CallCloseCallback();
        QueueKill();
        return;
    }

    // Runs ahead of the rebuild, so a landscape loaded in this pump is shown in the same pump.
    TakeLoadResult();

    RandomLandObjectMan* pObjects = RandomLandObjectMan::GetInstance();
    if (m_bRebuildPending) {
        m_bRebuildPending = false;
        PreviewLandData old;
        // The previous settings are saved before they are overwritten, because UpdatePreview is
        // given both the new and the old ones.
        old = m_CommittedData;
        m_CommittedData = m_WorkingData;
        LandGen::UpdatePreview(&m_CommittedData, &old);
        // If the change started no generation, the objects are placed right away. Otherwise the
        // mask keeps its value and they wait for the generator to finish, as they need the new
        // land.
        if (!IsGeneratorBusy() && m_RespawnMask != 0) {
            if (pObjects) pObjects->PreviewObjects(&m_CommittedData);
            m_RespawnMask = 0;
        }
    }

    // Read after the rebuild, so a generation just started counts in this pump: busy differs from
    // m_bGenerating and "Continue" is disabled. On the pump where it has ended they differ again,
    // "Continue" comes back, the waiting objects are placed and the land texture is refreshed.
    const bool bBusy = IsGeneratorBusy();
    if (bBusy != m_bGenerating) {
        SetSelectable("Continue", !bBusy);
        if (!bBusy) {
            if (m_RespawnMask != 0 && pObjects) pObjects->PreviewObjects(&m_CommittedData);
            m_RespawnMask = 0;
            if (g_pLodLand) g_pLodLand->UpdateWholeTexture();
        }
    }
    // A "LandscapeChosen" waits for every transfer before it, and for the rebuild of the last.
    if (!bBusy && m_pMatch) {
        if (m_pMatch->HasMessage(RandomLandPreviewTransfer::kMessage)) ReceivePreview();
        else if (!m_bRebuildPending && m_pMatch->HasMessage(RandomLandPreviewTransfer::kChosenMessage)) TakeChosen();
    }
    if (m_TimeOut != kNoTimeOut && m_pMatch && HasPassed(m_TimeOut)) {
        // Cleared first so that the choice is sent once. From here the path is that of Continue in
        // a match: locked until the message comes back.
        m_TimeOut = kNoTimeOut;
        SendChosen();
        m_bLocked = true;
    }

    // Stored only after the comparison above, which needs the state of the previous pump.
    m_bGenerating = bBusy;
    if (m_Screen && !m_Screen.AreAnyFlags(Gui::kBaseFlag_KillPending)) m_Screen.QueuePump();
}

// ---- Leaving and committing --------------------------------------------------------------------

void ScreenRandomLandscapeHandler::Leave()
{
    // Set before the callback runs, and it outranks m_bChosen in the destructor, so nothing is
    // committed once the screen has been left this way.
    c_bCancelled = true;
    CallCloseCallback();
    QueueKill();
}

void ScreenRandomLandscapeHandler::CallCloseCallback()
{
    // The slot is emptied before the call. The callback can thus register a new one without
    // raising the assert, and a second call here does nothing.
    const CloseCallback pfnCallback = c_CallbackFunc;
    void* pContext = c_CallbackArg;
    c_CallbackFunc = nullptr;
    c_CallbackArg = nullptr;
    if (pfnCallback) pfnCallback(pContext);
}

void ScreenRandomLandscapeHandler::QueueKill()
{
    m_Screen.QueueKill();
}

void ScreenRandomLandscapeHandler::Commit() const
{
    const PreviewLandData& data = m_CommittedData;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // A negative index means there is no current round to write to.
    if (nRound < 0) return;
    const uint32_t r = static_cast<uint32_t>(nRound);
    MatchSpec::SetLandSeed(r, data.m_Seed);
    MatchSpec::SetLandKind(r, data.m_LandType);
    MatchSpec::SetThemeHash(r, data.m_ThemeHash);
    MatchSpec::SetRoundFlag28(r, data.m_bCavern);
    MatchSpec::SetLandMask(r, static_cast<uint8_t>(data.m_MaskVariant));
    // The data holds levels from 0 to 3, while the match wants scheme values, so each quantity
    // goes through its own mapping.
    MatchSpec::SetMines(r, SchemeValueMapping::GetMapping<kSchemeValue_Mines>().GetValue(data.GetMineQuantity()));
    MatchSpec::SetBarrels(r, SchemeValueMapping::GetMapping<kSchemeValue_Barrels>().GetValue(data.GetBarrelQuantity()));
    MatchSpec::SetPhysicsObjects(
        r, SchemeValueMapping::GetMapping<kSchemeValue_PhysicsObjects>().GetValue(data.GetPhysicsObjectQuantity()));
    MatchSpec::SetMagnets(r, SchemeValueMapping::GetMapping<kSchemeValue_Magnets>().GetValue(data.GetMagnetQuantity()));
    MatchSpec::SetDynamicWater(r, data.m_bHasWater);
    // Teams and grubs are both capped at the per-round limits, whatever counts the match reports.
    const uint32_t uTeams = std::min(MatchSpec::GetNumTeams(), kMaxTeamsPerRound);
    for (uint32_t t = 0; t < uTeams; ++t) {
        const uint32_t uGrubs = std::min(MatchSpec::GetNumRoundTeamGrubs(r, t), kMaxGrubsPerRound);
        for (uint32_t u = 0; u < uGrubs; ++u) {
            // A grub with this flag gets mode 2 and no position, even if the landscape has a place
            // for it. Others take the landscape's places in order with mode 0, and those left over
            // get mode 1. With two places and four unflagged grubs, grubs 0 and 1 are placed and 2
            // and 3 are not.
            if (MatchSpec::GetGrubFlag6(r, t, u)) {
                MatchSpec::ClearGrubPosition(r, t, u);
                MatchSpec::SetPlacementMode(r, t, u, 2);
            } else if (data.m_bHasPlacedObjects && u < data.GetPlacedGrubCount(t)) {
                MatchSpec::SetGrubPosition(r, t, u, data.GetPlacedGrubPosition(t, u));
                MatchSpec::SetPlacementMode(r, t, u, 0);
            } else {
                MatchSpec::ClearGrubPosition(r, t, u);
                MatchSpec::SetPlacementMode(r, t, u, 1);
            }
        }
    }
    LandGen::KeepPreviewForMatch();
}

void ScreenRandomLandscapeHandler::SendAnalytics(int32_t nUser) const
{
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    if (!pAnalytics) return;
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(nUser).GetGamer();
    if (!gamer) {
        QelAssertFailed(__FILE__, __LINE__, "gamer.IsValid()");
        return;
    }
    // The mode ends each group name, so offline, crew and other online games are counted apart:
    // with water on, an offline game counts "Water_On" under "RandomLand_Water/Offline".
    std::string mode = "Offline";
    if (m_pMatch) mode = FeOnlineCache::IsCrewGame() ? "CrewMatch" : "Online";
    const PreviewLandData& data = m_CommittedData;
    const auto count = [&](const char* pszGroup, const std::string& stat) {
        pAnalytics->Count(gamer.GetGamerCode(), stat.c_str(), (std::string(pszGroup) + mode).c_str());
    };
    count("RandomLand_GenerationType/", m_bCustomLoaded ? "CustomLandscape" : "GeneratedLandscape");
    if (data.m_LandType <= kLastMaskType) count("RandomLand_Mask/", kMaskStats[data.m_LandType]);
    else QelAssertFailed(__FILE__, __LINE__, "unknown mask type encountered");
    ThemeInfo info;
    const bool bTheme = XSUCCEEDED(ThemeMan::GetThemeInfoByHash(data.m_ThemeHash, info)) && info.GroupName;
    count("RandomLand_Theme/", std::string("Theme_") + (bTheme ? info.GroupName : "Unknown"));
    count("RandomLand_Water/", std::string("Water_") + (data.m_bHasWater ? "On" : "Off"));
    // A level outside the four words is counted as "_None".
    const auto level = [](uint32_t u) { return kQuantityWords[u < 4 ? u : 0]; };
    count("RandomLand_Barrels/", std::string("Barrels") + level(data.GetBarrelQuantity()));
    count("RandomLand_Objects/", std::string("Objects") + level(data.GetPhysicsObjectQuantity()));
    count("RandomLand_Mines/", std::string("Mines") + level(data.GetMineQuantity()));
}
