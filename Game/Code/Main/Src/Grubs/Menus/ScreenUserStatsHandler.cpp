/*
 * Fetches a user's statistics documents one after another and shows them as two scrolling panes of
 * rows, with a second page that shows counters for the focused weapon. Control runs on two pumps:
 * the screen root's pump polls the open request, whose answer builds rows and starts the next
 * request, while a separate pump item eases the panes towards their row offsets. The integer
 * offsets are targets and the float scroll positions follow them; RefreshPanes turns both into
 * arrows and row placement. A page change swaps the root under the same handler, so rows, offsets
 * and recorded anchors outlive it.
 */
#include "Grubs/Menus/ScreenUserStatsHandler.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Match/BattlegroundSection.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Online/IServerDocuments.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace UserStats {

constexpr float kBackSeconds = 0.3f;
// Measured in rows and used for two tests that belong together: ScrollStep snaps a pane to its
// target within this distance, and LayOutPane hides the last row item while the scrolled fraction
// is below it.
constexpr float kScrollSnap = 0.01f;
// These are the names the documents are requested by; this one is also the key looked up inside
// its own document.
constexpr const char* kPlayerStats = "PlayerStats";
constexpr const char* kLevelStats = "LevelStats";
constexpr const char* kWeaponStats = "WeaponStats";
constexpr const char* kBackingPanel = "FE_BackingPanel_001";
// The equipment panel's first layout gives each item its button.
constexpr int32_t kWeaponLayout = 0;

}  // namespace UserStats

// The arrow names are used both as paths below the screen root and, hashed, as item ids for the
// navigation links, so a name has to work as both.
struct UserStatsPane
{
    const char* pszRowFormat;
    const char* pszArrowUp;
    const char* pszArrowDown;
    const char* pszPageArrow;
};

namespace UserStats {

// The page arrow given here only decides where the pane's up and down links lead; either page
// arrow toggles the page in the same way.
constexpr UserStatsPane kGeneralPane{"GeneralStats%d", "ArrowUpGeneral", "ArrowDownGeneral", "ArrowLeft"};
constexpr UserStatsPane kGamePane{"GameStats%d", "ArrowUpGame", "ArrowDownGame", "ArrowRight"};

// Entry i labels counter i of UserStatRows::WeaponCounters, so the order here has to follow the
// order of the counters. Raising kDetailRows without adding texts would leave null entries at the
// end.
constexpr const char* kWeaponCounterTexts[ScreenUserStatsHandler::kDetailRows] = {
    "Gui.Battleground.WeaponStats.TimesUsed",          "Gui.Battleground.WeaponStats.TimesMissed",
    "Gui.Battleground.WeaponStats.TotalEnemyDamage",   "Gui.Battleground.WeaponStats.TotalAlliedDamage",
    "Gui.Battleground.WeaponStats.TotalEnemyKills",    "Gui.Battleground.WeaponStats.TotalAlliedKills",
    "Gui.Battleground.WeaponStats.CollectedFromCrate", "Gui.Battleground.WeaponStats.RoundWinner",
    "Gui.Battleground.WeaponStats.RoundLoser",
};

// Built on first use and kept for the rest of the run, so the mapping is not made again each time
// the weapon page opens.
const HudEquipMapping& WeaponPlaces()
{
    static const HudEquipMapping s_Places;
    return s_Places;
}

uint32_t H(const char* pszName)
{
    return Gui::Hash::Of(pszName);
}

// SetFlags takes the flags to set first and the flags to clear second. A null item is accepted, so
// callers can pass the result of a lookup without testing it.
void ShowItem(Gui::BaseItemImpl* pItem, bool bShown)
{
    if (!pItem) return;
    if (bShown) pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
    else pItem->SetFlags(0, Gui::kBaseFlag_Shown);
}

// The type is tested before the downcast. An event that carries no item gives null, which IsItem
// takes as no match and ShowWeaponDetails as nothing focused.
const Gui::BaseItemImpl* EventItem(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
}

bool IsItem(const Gui::BaseEventImpl* pEvent, const char* pszName)
{
    const Gui::BaseItemImpl* pItem = EventItem(pEvent);
    return pItem && pItem->GetId() == H(pszName);
}

bool IsInput(const Gui::BaseEventImpl* pEvent, FeNavigationChannel eChannel)
{
    if (pEvent->GetKind() != Gui::kEvent_InputPressed || !pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
    return static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel() == FeGetNavigationChannel(eChannel);
}

// The handler data is an integer holding a FeBaseScreenHandler pointer. It has to be stored as
// that base type, as BindPump and ReplaceRoot do with their static_cast, because reinterpret_cast
// makes no adjustment between base and derived addresses. Zero data, as left by Unbind, gives a
// null handler.
ScreenUserStatsHandler* HandlerOf(const Gui::BaseItemImpl* pItem)
{
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    return static_cast<ScreenUserStatsHandler*>(pBase);
}

// The item no longer reaches the handler.
void Unbind(Gui::BaseItemImpl* pItem)
{
    if (!pItem) return;
    pItem->SetHandler(nullptr);
    pItem->SetHandlerData(0);
}

}  // namespace UserStats

using namespace UserStats;

ScreenUserStatsHandler::ScreenUserStatsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName), m_Parent(Parent)
{
    // The general page is the first root; ReplaceRoot later installs the event function that goes
    // with the page it creates.
    if (m_Screen) m_Screen->SetHandler(&GeneralEventFunction);
    SetBackingPanels();
}

ScreenUserStatsHandler::~ScreenUserStatsHandler()
{
    // The pump item belongs to the GUI tree and may outlive this object; a later pump would then
    // follow its handler data to freed memory.
    Unbind(m_PumpItem.Get());
}

FeBaseScreenHandler* ScreenUserStatsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                    const FeScreenArgs&)
{
    return new ScreenUserStatsHandler(Parent, uName);
}

void ScreenUserStatsHandler::Initialise()
{
    BindPump();
    m_GeneralOffset = m_GameOffset = 0;
    m_GeneralScroll = m_GameScroll = 0.0f;
    m_GeneralVelocity = m_GameVelocity = 0.0f;
    // The anchors have to be taken before the first RefreshPanes, because LayOutPane moves the row
    // items and their resting places could no longer be read from them.
    RecordAnchors();
    HideArrowTexts();
    // Fetched anew each visit.
    if (const QelPtr<IServerDocuments> pDocuments = FindGameService<IServerDocuments>(CLSID_ServerDocuments, IID_IServerDocuments)) {
        for (const char* pszName : {kPlayerStats, kWeaponStats, kLevelStats}) pDocuments->Forget(pszName);
    }
    m_RequestStage = kStage_PlayerStats;
    Fetch(kPlayerStats);
    m_Page = kPage_General;
    // While there are no rows this hides the row items and the scroll arrows, so the panes stay
    // empty until the player document arrives.
    RefreshPanes();
    if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Hide();
}

// ---- The server documents -------------------------------------------------------------------------

void ScreenUserStatsHandler::Fetch(const char* pszName)
{
    // Only notes the name and asks for a pump; the service is first asked in PollRequest, when the
    // root's pump event arrives. One name is held at a time, so the requests run strictly in turn.
    m_pszFetching = pszName;
    m_Screen.QueuePump();
}

// Runs on the root's pump. While the answer is on its way it keeps the name and queues another
// pump, so polling goes on. A ready or failed answer closes the request; a failure, like an absent
// service, is passed on as a null document.
void ScreenUserStatsHandler::PollRequest()
{
    if (!m_pszFetching) return;
    const QelPtr<IServerDocuments> pDocuments = FindGameService<IServerDocuments>(CLSID_ServerDocuments, IID_IServerDocuments);
    QelPtr<QelScript::Datum> answer;
    if (!pDocuments) {
        // The flag is static, so a missing service is reported once per run of the program and not
        // on each visit.
        static bool s_bReported = false;
        if (!s_bReported) QelAssertFailed(__FILE__, __LINE__, "no server documents: the statistics screen has nothing to show");
        s_bReported = true;
    } else {
        const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
        const int32_t nState = pDocuments->Fetch(gamer, m_pszFetching, answer);
        if (nState != IServerDocuments::kFetch_Ready && nState != IServerDocuments::kFetch_Failed) {
            m_Screen.QueuePump();
            return;
        }
        if (nState == IServerDocuments::kFetch_Failed) answer = nullptr;
    }
    // Cleared before the answer is handled, because OnServerResponse may call Fetch for the next
    // document; clearing it afterwards would wipe out the new name and break the chain.
    m_pszFetching = nullptr;
    OnServerResponse(answer);
}

// Takes one link of the chain per call. The stage moves on before the next Fetch, so the next
// answer lands in the matching case. A null document at any stage leaves the screen, and rows are
// built for the view that is set when the answer arrives.
void ScreenUserStatsHandler::OnServerResponse(const QelPtr<QelScript::Datum>& Answer)
{
    switch (m_RequestStage) {
    case kStage_PlayerStats: {
        m_PlayerData = Answer;
        if (!m_PlayerData) return LeaveWithoutAnswer();
        const QelScript::Datum* pEntries = m_PlayerData->FindNext(kPlayerStats);
        m_Rows.BuildGeneralRows(m_StatsView, pEntries);
        m_Rows.BuildGameRows(m_StatsView, pEntries);
        QELASSERT(!m_LevelData);
        m_RequestStage = kStage_LevelStats;
        Fetch(kLevelStats);
        break;
    }
    case kStage_LevelStats:
        m_LevelData = Answer;
        if (!m_LevelData) return LeaveWithoutAnswer();
        // Only the player view gets level rows. The crew view still waits for this document, since
        // its arrival is what starts the weapon request.
        if (m_StatsView == UserStatRows::kView_Player) m_Rows.BuildLevelRows(m_LevelData);
        QELASSERT(!m_WeaponData);
        m_RequestStage = kStage_WeaponStats;
        Fetch(kWeaponStats);
        break;
    case kStage_WeaponStats:
        m_WeaponData = Answer;
        if (!m_WeaponData) return LeaveWithoutAnswer();
        // The last stage starts no further request, so m_pszFetching stays null and later polls
        // return at once.
        m_Rows.BuildWeaponRows(m_StatsView, m_WeaponData);
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Unhandled request type\"");
        break;
    }
    // The panes belong to the general page's root. Rows that arrive while the weapon page is up
    // are shown when TogglePage refreshes the panes on return.
    if (m_Page == kPage_General) RefreshPanes();
}

void ScreenUserStatsHandler::LeaveWithoutAnswer()
{
    FeGoBack(kBackSeconds, m_GuiUser);
}

// ---- The panes ------------------------------------------------------------------------------------

void ScreenUserStatsHandler::BindPump()
{
    // The former pump item is let go first, so that a single item drives the scroll. Its pump goes
    // to PumpTick and stays apart from the root's pump, which polls the server.
    Unbind(m_PumpItem.Get());
    m_PumpItem = m_Screen.FindPath("Pump");
    if (!m_PumpItem) return;
    m_PumpItem->SetHandler(&PumpTick);
    m_PumpItem->SetHandlerData(reinterpret_cast<uintptr_t>(static_cast<FeBaseScreenHandler*>(this)));
}

// Notes the resting place and size of the row items in both panes. LayOutPane works from these and
// not from the current positions, so errors cannot build up from one layout to the next. An item
// that is not found keeps its former anchor, which is all zeros at first.
void ScreenUserStatsHandler::RecordAnchors()
{
    for (int32_t n = 0; n < kRowItems; ++n) {
        const Gui::Ref<Gui::BaseItemImpl> general = m_Screen.FindPathF(kGeneralPane.pszRowFormat, n);
        const Gui::Ref<Gui::BaseItemImpl> game = m_Screen.FindPathF(kGamePane.pszRowFormat, n);
        for (const auto& [item, anchors] : {std::pair{general, &m_GeneralAnchors}, std::pair{game, &m_GameAnchors}}) {
            if (!item) {
                QelAssertFailed(__FILE__, __LINE__, "Item.IsValid()");
                continue;
            }
            const Gui::Vector2 place = m_Screen.GetChildLayout(item);
            (*anchors)[static_cast<size_t>(n)] = {place.x, place.y, item->GetWidth(), item->GetHeight()};
        }
    }
}

void ScreenUserStatsHandler::HideArrowTexts()
{
    for (const char* pszArrow : {"ArrowUpGame", "ArrowDownGame", "ArrowUpGeneral", "ArrowDownGeneral"}) {
        const Gui::Ref<Gui::GridItemImpl> arrow(m_Screen.FindPath(pszArrow));
        if (arrow) ShowItem(arrow.GetChildById(H("TextDescriptive")).Get(), false);
    }
}

// The arrows follow the integer offsets, which change at once, while the rows follow the float
// scroll positions, which catch up over several pumps.
void ScreenUserStatsHandler::RefreshPanes()
{
    if (!m_Screen) return;
    RefreshArrows(kGeneralPane, m_GeneralOffset, static_cast<int32_t>(m_Rows.GetGeneralRows().size()));
    RefreshArrows(kGamePane, m_GameOffset, static_cast<int32_t>(m_Rows.GetGameRows().size()));
    Show("CrewEmblem", m_StatsView == UserStatRows::kView_Crew);
    LayOutPane(kGeneralPane, m_GeneralAnchors, m_GeneralScroll, m_Rows.GetGeneralRows());
    LayOutPane(kGamePane, m_GameAnchors, m_GameScroll, m_Rows.GetGameRows());
}

// Hides an arrow that has nowhere to go and links the navigation round it. At offset 0 the page
// arrow links straight to the down arrow; otherwise the chain is page arrow, up arrow, down arrow.
// With 10 rows, offset 3 still shows the down arrow (3 + 6 < 10) and offset 4 hides it.
void ScreenUserStatsHandler::RefreshArrows(const UserStatsPane& pane, int32_t nOffset, int32_t nRows)
{
    const Gui::Ref<Gui::FormItemImpl> form(m_Screen);
    const uint32_t uPage = H(pane.pszPageArrow);
    const uint32_t uUp = H(pane.pszArrowUp);
    const uint32_t uDown = H(pane.pszArrowDown);
    if (nOffset < 1) {
        Show(pane.pszArrowUp, false);
        form.SetLink(Gui::kNavLink_Down, uPage, uDown);
        form.SetLink(Gui::kNavLink_Up, uDown, uPage);
        // A hidden arrow should not hold the focus, so users who are on it are sent to its
        // partner.
        MoveFocus(pane.pszArrowUp, pane.pszArrowDown);
    } else {
        Show(pane.pszArrowUp, true);
        form.LinkUpDown(uPage, uUp);
        form.LinkUpDown(uUp, uDown);
    }
    const bool bMore = nOffset + kRowsAtRest < nRows;
    Show(pane.pszArrowDown, bMore);
    if (!bMore) MoveFocus(pane.pszArrowDown, pane.pszArrowUp);
}

// Splits the scroll into a whole row and a fraction f. With fScroll 2.25 the first item shows row
// 2, the last row 8, and f is 0.25: the first item shrinks to a scale of 0.75, the middle ones
// move a quarter of the way to the anchor above, and the last one grows in at 0.25.
void ScreenUserStatsHandler::LayOutPane(const UserStatsPane& pane, const std::array<Anchor, kRowItems>& anchors, float fScroll,
                                        const std::vector<StatRow>& rows)
{
    const float fWhole = std::floor(fScroll);
    const float f = fScroll - fWhole;
    const auto nFirst = static_cast<int64_t>(fWhole);
    for (int32_t J = 0; J < kRowItems; ++J) {
        const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPathF(pane.pszRowFormat, J);
        const int64_t m = nFirst + J;
        // Once the rows have run out, the items that follow have none either, so they are hidden
        // together. At rest with 4 rows, items 4 to 6 are hidden.
        if (m < 0 || m >= static_cast<int64_t>(rows.size())) {
            for (int32_t K = J; K < kRowItems; ++K) ShowItem(m_Screen.FindPathF(pane.pszRowFormat, K).Get(), false);
            return;
        }
        if (!item) continue;
        float fFactor = 1.0f;
        Gui::Vector2 place;
        const Anchor& A = anchors[static_cast<size_t>(J)];
        if (J == 0) {
            // The shift goes with the scale: at f 0.25 an item 40 high loses 10 of its height and
            // moves by half of that, 5.
            fFactor = 1.0f - f;
            place = {A.x, A.y + A.fHeight * f * 0.5f};
        } else if (J == kRowItems - 1) {
            // At rest this item's scale would be close to zero, so it is hidden instead of drawn
            // flat.
            if (f < kScrollSnap) {
                ShowItem(item.Get(), false);
                continue;
            }
            // Placed from the row above's anchor, as the row fades in beneath it.
            const Anchor& above = anchors[static_cast<size_t>(J - 1)];
            fFactor = f;
            place = {above.x, above.y - (1.0f - f) * above.fHeight * 0.5f};
        } else {
            const Anchor& above = anchors[static_cast<size_t>(J - 1)];
            // At f 0 this is the item's own anchor, and as f nears 1 it reaches the anchor above.
            // When the whole part then steps up, the row passes to the item above at the place it
            // had already reached, so nothing jumps.
            place = {(1.0f - f) * A.x + f * above.x, (1.0f - f) * A.y + f * above.y};
        }
        ShowItem(item.Get(), true);
        m_Screen.SetChildPosition(item, place);
        if (item->IsKindOf(FeButtonItemImpl::g_TypeId)) static_cast<FeButtonItemImpl*>(item.Get())->SetContentScale(1.0f, fFactor);
        const StatRow& row = rows[static_cast<size_t>(m)];
        const Gui::Ref<Gui::GridItemImpl> grid(item);
        Gui::Ref<Gui::TextItemImpl>(grid.GetChildById(H("TextDescriptive"))).SetTextString(row.label.c_str());
        Gui::Ref<Gui::TextItemImpl>(grid.GetChildById(H("ValueDescriptive"))).SetTextString(row.value.c_str());
    }
}

// Eases the position towards the target by at most one row per pump, with the speed changing by up
// to 0.2 each time. From rest at 0 with target 1 the wanted speed is 0.3, but 0.2 is allowed,
// which gives 0.2; next 0.8 * 0.3 = 0.24 gives 0.44, then 0.168 gives 0.608.
void ScreenUserStatsHandler::ScrollStep(int32_t nTarget, float& fPosition, float& fVelocity)
{
    const float fTarget = static_cast<float>(nTarget);
    const float d = fTarget - fPosition;
    if (std::fabs(d) < kScrollSnap) {
        fPosition = fTarget;
        fVelocity = 0.0f;
        return;
    }
    // A velocity that points away from the target, as after a change of direction, is turned round
    // at once, so the pane does not first run on the wrong way.
    if (fVelocity * d < 0.0f) fVelocity = -fVelocity;
    const float fWanted = std::clamp(d * 0.3f, -1.0f, 1.0f);
    fVelocity = std::clamp(fWanted, fVelocity - 0.2f, fVelocity + 0.2f);
    fPosition += fVelocity;
    // The next pump is asked for only while the pane is moving; after the snap above it asks for
    // none, so the pumping ends by itself.
    QueuePanePump();
}

// Moves only the target offset; the visible movement follows in ScrollStep. The limits match the
// arrows: with 10 rows the offset stays within 0 to 4, and with 6 rows or fewer it cannot leave 0.
// A blocked step plays the reject cue and changes nothing.
void ScreenUserStatsHandler::Scroll(int32_t& nOffset, int32_t nRows, int32_t nStep)
{
    const bool bBlocked = nStep < 0 ? nOffset < 1 : nOffset + kRowsAtRest >= nRows;
    if (bBlocked) {
        FePlaySoundCue(kFeCue_Reject);
        return;
    }
    nOffset += nStep;
    QueuePanePump();
    // Done at once so that the arrows and the focus fit the new offset without waiting for the
    // pump.
    RefreshPanes();
}

void ScreenUserStatsHandler::QueuePanePump() const
{
    m_PumpItem.QueuePump();
}

// ---- The pages ------------------------------------------------------------------------------------

void ScreenUserStatsHandler::TogglePage()
{
    switch (m_Page) {
    case kPage_General: ShowWeaponPage(); break;
    case kPage_Weapons: ShowGeneralPage(); break;
    default: QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled sub screen in ScreenUserStatsHandler\""); return;
    }
    // The page functions have already updated m_Page, so this tests the page now shown.
    if (m_Page == kPage_General) RefreshPanes();
}

void ScreenUserStatsHandler::ShowWeaponPage()
{
    // A call from any other page is reported and only corrects m_Page; the root stays as it is.
    if (m_Page != kPage_General) {
        QelAssertFailed(__FILE__, __LINE__, m_Page == kPage_Weapons ? "false && \"shouldn't get here (harmless if it does)\""
                                                                    : "false && \"unhandled sub screen in ScreenUserStatsHandler\"");
        m_Page = kPage_Weapons;
        return;
    }
    ReplaceRoot(kWeaponScreen, &WeaponEventFunction, kGeneralScreen);
    // Has to follow ReplaceRoot, as the buttons are looked up below the new root.
    SetupWeaponButtons();
    m_Page = kPage_Weapons;
}

void ScreenUserStatsHandler::ShowGeneralPage()
{
    if (m_Page != kPage_Weapons) {
        QelAssertFailed(__FILE__, __LINE__, m_Page == kPage_General ? "false && \"shouldn't get here (harmless if it does)\""
                                                                    : "false && \"unhandled sub screen in ScreenUserStatsHandler\"");
        m_Page = kPage_General;
        return;
    }
    ReplaceRoot(kGeneralScreen, &GeneralEventFunction, kWeaponScreen);
    // The new page's rows stand where the first page's did; its pump item carries on the scroll.
    BindPump();
    // The new root is a fresh item, so what was done to the first one, here and in
    // SetBackingPanels, has to be done again.
    HideArrowTexts();
    SetBackingPanels();
    m_Page = kPage_General;
}

// Swaps the GUI root under a handler that lives on. The old root is hidden, unbound and queued for
// its kill before the new one is created and taken into m_Screen; last, the screen stack exchanges
// its top entry.
void ScreenUserStatsHandler::ReplaceRoot(const char* pszScreen, Gui::ItemHandler pfnHandler, const char* pszOldScreen)
{
    if (Gui::GridItemImpl* pOld = m_Screen.Get()) {
        ShowItem(pOld, false);
        // The old root and its pump item reach this handler no more: their kill must not end it.
        Unbind(pOld);
        // Dropped only when it sits directly below the old root. After that no pane is pumped
        // until BindPump finds the pump item of a new general page.
        if (m_PumpItem && m_PumpItem->GetParent() == pOld) {
            Unbind(m_PumpItem.Get());
            m_PumpItem.Release();
        }
        if (!pOld->AreAnyFlags(Gui::kBaseFlag_KillPending)) m_Screen.QueueKill();
    }
    Gui::Ref<Gui::BaseItemImpl> item;
    Gui::BaseItem::Create(pfnHandler, item, H(pszScreen), reinterpret_cast<uintptr_t>(static_cast<FeBaseScreenHandler*>(this)));
    if (item) m_Parent.AddChild(item);
    m_Screen.Assign(item.Get());
    // The pop depends on the old screen being on top, so another screen lying there is left alone.
    // The push then hands this same handler to the new entry.
    if (FeGetTopScreenId() == H(pszOldScreen)) FePopTopScreen(H(pszOldScreen));
    if (m_Screen) FePushScreenItem(m_Parent, H(pszScreen), this);
}

// Walks the equipment, not the buttons: the mapping gives each item its slot, and slot 7 leads to
// "WeaponButton07". Equipment whose slot is out of range, or whose button is absent or of another
// type, is passed over.
void ScreenUserStatsHandler::SetupWeaponButtons()
{
    if (!m_Screen) return;
    for (int32_t nEquip = 0; nEquip < static_cast<int32_t>(kEquip_Max); ++nEquip) {
        const int32_t nSlot = WeaponPlaces().GetEntry(kWeaponLayout, nEquip).Slot;
        if (nSlot < 0 || nSlot >= static_cast<int32_t>(HudEquipMapping::kButtons)) continue;
        const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPathF("WeaponButton%02d", nSlot);
        if (!item || !item->IsKindOf(GadgetButton::g_TypeId)) continue;
        auto* pButton = static_cast<GadgetButton*>(item.Get());
        const auto uEquip = static_cast<uint32_t>(nEquip);
        // Disabled equipment still claims its button but shows it empty. ShowWeaponDetails makes
        // the same test, so focusing such a button shows no counters.
        if (!EquipData::IsEquipEnabled(EquipTable::GetName(nEquip))) {
            pButton->SetEquipment(false, uEquip, 0, 0);
            pButton->SetViewMode(GadgetButton::kView_Empty, false);
            continue;
        }
        pButton->SetEquipment(false, uEquip, GadgetButton::kUnlimitedAmmo, 0);
        pButton->SetNameOnly(false);
        ShowItem(pButton->FindById(H("BoxItem")), true);
        if (!pButton->AreNumbersHidden()) {
            ShowItem(pButton->FindById(H("TextAmmo")), false);
            ShowItem(pButton->FindById(H("TextDelay")), false);
        }
        pButton->SetAmmoText(true);
        pButton->SetShading(0.0f, 0.0f);
        // A button that already has the focus keeps its focused look, which the normal state would
        // replace.
        if (pButton->GetVisualState() != FeButtonItemImpl::kVisual_Focused) pButton->SetVisualState(FeButtonItemImpl::kVisual_Normal);
        pButton->SetViewModeField(GadgetButton::kView_Usable);
    }
}

// Finds all the texts before it changes one, so a page that lacks any of them is left as it was.
// Focus on something other than a gadget button gives equipment -1, which hides the whole block.
void ScreenUserStatsHandler::ShowWeaponDetails(const Gui::BaseItemImpl* pFocused)
{
    if (!m_Screen) return;
    const Gui::Ref<Gui::TextItemImpl> name(m_Screen.FindPath("TextWeaponName"));
    std::array<Gui::Ref<Gui::TextItemImpl>, kDetailRows> names;
    std::array<Gui::Ref<Gui::TextItemImpl>, kDetailRows> values;
    if (!name) return;
    for (int32_t i = 0; i < kDetailRows; ++i) {
        names[static_cast<size_t>(i)] = Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPathF("%s%d", "StatName", i));
        values[static_cast<size_t>(i)] = Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPathF("%s%d", "StatValue", i));
        if (!names[static_cast<size_t>(i)] || !values[static_cast<size_t>(i)]) return;
    }
    const GadgetButton* pButton =
        pFocused && pFocused->IsKindOf(GadgetButton::g_TypeId) ? static_cast<const GadgetButton*>(pFocused) : nullptr;
    const int32_t nEquip = pButton ? static_cast<int32_t>(pButton->GetEquipment()) : -1;
    const bool bShown = nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max) && EquipData::IsEquipEnabled(EquipTable::GetName(nEquip));
    ShowItem(name.Get(), bShown);
    for (int32_t i = 0; i < kDetailRows; ++i) {
        ShowItem(names[static_cast<size_t>(i)].Get(), bShown);
        ShowItem(values[static_cast<size_t>(i)].Get(), bShown);
    }
    if (!bShown) return;
    name.SetTextId(H(EquipTable::GetPromptKey(nEquip)));
    const UserStatRows::WeaponCounters& counters = m_Rows.GetWeaponCounters(nEquip);
    for (int32_t i = 0; i < kDetailRows; ++i)
        UserStatRows::SetStatRow(names[static_cast<size_t>(i)], values[static_cast<size_t>(i)], kWeaponCounterTexts[i],
                                 counters[static_cast<size_t>(i)]);
}

// Changes the panels' mesh only outside an active battleground section; during one they keep the
// mesh they came with.
void ScreenUserStatsHandler::SetBackingPanels()
{
    if (BattlegroundSection::IsActive() || !m_Screen) return;
    for (const char* pszPanel : {"BoxBackgroundGeneral", "BoxBackgroundGame"}) {
        const Gui::Ref<Gui::MeshItemImpl> panel(m_Screen.FindPath(pszPanel));
        if (!panel) continue;
        Gui::Text mesh;
        mesh.FromString(kBackingPanel);
        panel.SetMeshName(mesh);
    }
}

void ScreenUserStatsHandler::Show(const char* pszPath, bool bShown) const
{
    ShowItem(m_Screen.FindPath(pszPath).Get(), bShown);
}

void ScreenUserStatsHandler::MoveFocus(const char* pszFrom, const char* pszTo) const
{
    const Gui::Ref<Gui::BaseItemImpl> from = m_Screen.FindPath(pszFrom);
    const Gui::Ref<Gui::BaseItemImpl> to = m_Screen.FindPath(pszTo);
    // A null item here would compare equal to the null focus of a user who has nothing focused,
    // and that user would be moved by mistake.
    if (!from) return;
    for (int32_t nUser = 0; nUser < Gui::kMaxUsers; ++nUser)
        if (Gui::CoreImpl::GetFocusItem(nUser).Get() == from.Get()) m_Screen.SelectChild(nUser, to);
}

// ---- Events ---------------------------------------------------------------------------------------

bool ScreenUserStatsHandler::GeneralEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    ScreenUserStatsHandler* pThis = HandlerOf(pItem);
    return pThis ? pThis->OnGeneralEvent(pItem, pEvent) : FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}

bool ScreenUserStatsHandler::WeaponEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    ScreenUserStatsHandler* pThis = HandlerOf(pItem);
    return pThis ? pThis->OnWeaponEvent(pItem, pEvent) : FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}

// Advances both panes and then lays them out once. The step that snaps a pane to its target is
// laid out too, so the final picture uses the exact whole offset.
bool ScreenUserStatsHandler::PumpTick(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    ScreenUserStatsHandler* pThis = HandlerOf(pItem);
    if (!pThis || pEvent->GetKind() != Gui::kEvent_Pump) return false;
    pThis->ScrollStep(pThis->m_GameOffset, pThis->m_GameScroll, pThis->m_GameVelocity);
    pThis->ScrollStep(pThis->m_GeneralOffset, pThis->m_GeneralScroll, pThis->m_GeneralVelocity);
    if (pThis->m_Page == kPage_General) pThis->RefreshPanes();
    return true;
}

bool ScreenUserStatsHandler::OnGeneralEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Counted anew at each event, because the rows grow as the documents arrive.
    const int32_t nGeneralRows = static_cast<int32_t>(m_Rows.GetGeneralRows().size());
    const int32_t nGameRows = static_cast<int32_t>(m_Rows.GetGameRows().size());
    if (pEvent->GetKind() == kGuiEvent_Activated) {
        if (IsItem(pEvent, "ArrowDownGeneral")) Scroll(m_GeneralOffset, nGeneralRows, +1);
        else if (IsItem(pEvent, "ArrowUpGeneral")) Scroll(m_GeneralOffset, nGeneralRows, -1);
        else if (IsItem(pEvent, "ArrowDownGame")) Scroll(m_GameOffset, nGameRows, +1);
        else if (IsItem(pEvent, "ArrowUpGame")) Scroll(m_GameOffset, nGameRows, -1);
        else return OnCommonEvent(pItem, pEvent);
        return true;
    }
    // The scroll channels drive both panes together, but each pane checks its own limits: the
    // shorter one can stop with its reject cue while the other goes on.
    if (IsInput(pEvent, kFeChannel_NavigateScrollUp)) {
        Scroll(m_GeneralOffset, nGeneralRows, -1);
        Scroll(m_GameOffset, nGameRows, -1);
        return true;
    }
    if (IsInput(pEvent, kFeChannel_NavigateScrollDown)) {
        Scroll(m_GeneralOffset, nGeneralRows, +1);
        Scroll(m_GameOffset, nGameRows, +1);
        return true;
    }
    return OnCommonEvent(pItem, pEvent);
}

bool ScreenUserStatsHandler::OnWeaponEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The event is still passed on afterwards, so the shared and base handling see the focus
    // change too.
    if (pEvent->GetKind() == Gui::kEvent_FocusGained) ShowWeaponDetails(EventItem(pEvent));
    return OnCommonEvent(pItem, pEvent);
}

bool ScreenUserStatsHandler::OnCommonEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated && (IsItem(pEvent, "ArrowRight") || IsItem(pEvent, "ArrowLeft"))) {
        TogglePage();
        return true;
    }
    // With two pages, previous and next both come down to the same toggle.
    if (IsInput(pEvent, kFeChannel_Prior) || IsInput(pEvent, kFeChannel_Next)) {
        FePlaySoundCue(kFeCue_HighlightShift);
        TogglePage();
        return true;
    }
    // Only the current root's pump polls the open request.
    if (nKind == Gui::kEvent_Pump && pItem == m_Screen.Get()) {
        PollRequest();
        return true;
    }
    if (nKind == Gui::kEvent_KillFinal) {
        // Only the current root's kill (the stack's, or after the out animation) ends the handler.
        if (pItem != m_Screen.Get()) return true;
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    // Only marks the handler as closing, which IsClosing reports; the base behaviour still gets
    // the event.
    if (nKind == kGuiEvent_OutStart) m_bClosing = true;
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
