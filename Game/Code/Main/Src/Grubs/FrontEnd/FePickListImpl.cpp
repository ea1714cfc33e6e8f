/*
 * Runs a pop-up menu on a fixed set of screen buttons that are refilled as the list scrolls.
 * Entries and observers are added first; Show then locks them, creates the pump item that drives
 * scrolling and sets the first focus. Navigation sets a target head, and each pump eases the
 * scroll position towards it and lays the rows out again. A choice or a back press ends in Finish,
 * which tells the observers and plays the pop-up out. The pop-up's final kill event deletes the
 * list, so it must be made with new.
 */
#include "Grubs/FrontEnd/FePickListImpl.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by kind: 0 is the full-width button, 1 and 2 are the halves used by an entry with two
// labels. The same order is used for the rectangle arrays.
constexpr const char* kPickListRowNames[3] = {"Button%d", "ButtonLeft%d", "ButtonRight%d"};
constexpr uint32_t kPickListArrowUp = Gui::Hash::Of("ArrowUp");
constexpr uint32_t kPickListArrowDown = Gui::Hash::Of("ArrowDown");
constexpr uint32_t kPickListTextId = Gui::Hash::Of("TextDescriptive");
constexpr uint32_t kPickListBoxId = Gui::Hash::Of("BoxButton");
constexpr uint32_t kPickListShadowFlag = 0x40;
// An item must have all three flags before the list gives it the focus.
constexpr uint32_t kPickListSelectable = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;
constexpr uint8_t kPickListHeadingSize = 35;
constexpr uint32_t kPickListGrey = 0x808080FF;
constexpr uint32_t kPickListWhite = 0xFFFFFFFF;
constexpr uint32_t kPickListChoiceShadow = 0x909199FF;
constexpr uint32_t kPickListCreateColour = 0xBE00D9FF;
constexpr uint32_t kPickListCreateShadow = 0x060606FF;
// Measured in rows. It ends a scroll that is this close to its target and hides the extra bottom
// row while less than this much of it would show.
constexpr float kPickListSnap = 0.01f;

// The name of row r's button of the kind, at most 31 characters.
uint32_t PickListRowId(uint32_t uKind, int32_t nRow)
{
    // Kind 1 and row 3 give "ButtonLeft3". The kind is not checked here, so callers must keep it
    // below 3.
    char szName[32];
    std::snprintf(szName, sizeof szName, kPickListRowNames[uKind], nRow);
    return Gui::Hash::Of(szName);
}

// The key's hash is looked up as a text id. When that finds nothing the key itself is shown, so
// callers can pass either an id or finished text.
Gui::Text PickListLocalised(const Gui::Text& Key)
{
    Gui::Text text;
    if (Key.IsEmpty() || !text.SetFromId(Gui::Hash(Key))) text = Key;
    return text;
}

void PickListShow(Gui::BaseItemImpl* pItem, bool bShown)
{
    if (!pItem) return;
    if (bShown) pItem->SetFlags(Gui::kBaseFlag_Shown, 0);
    else pItem->SetFlags(0, Gui::kBaseFlag_Shown);
}

const Gui::BaseItemImpl* PickListEventItem(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem()
                                                           : nullptr;
}

// An event that carries no user gives -1, which MoveSideways rejects.
int32_t PickListEventUser(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser() : -1;
}

}  // namespace

// One row more than the visible buttons is kept, numbered m_ScrollDownRow: it shows the entry that
// is coming in at the bottom during a scroll. The pop-up gets this object as its handler data,
// which is how the static handlers find their way back.
FePickListImpl::FePickListImpl(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser, Gui::ItemHandler pfnPopupHandler)
    : FeGlobalAnimImpl("PopupLocator", "PopupLocator"),
      m_NumButtons(std::min(uButtons, kMaxButtons)),
      m_ScrollDownRow(static_cast<int32_t>(m_NumButtons)),
      m_User(uUser)
{
    Gui::Ref<Gui::BaseItemImpl> item;
    FeGetGuiRootGrid().CreateChild(item, uPopupId, pfnPopupHandler, reinterpret_cast<uintptr_t>(this));
    m_Popup = item;
    // The item was created but is not of the type m_Popup holds, so it is killed here and the list
    // stays without a pop-up. The handle tests for that after construction.
    if (item && !m_Popup) item.Kill();
    if (!m_Popup) return;
    m_Popup.SetUserMask(1u << uUser);
    FePushScreenItem(FeGetGuiRootGrid(), uPopupId, nullptr);
    Play("In", m_Popup);
    // Starts the pump that advances the "In" animation; the pop-up's handler queues the next one
    // for as long as Update asks for it.
    m_Popup.QueuePump();

    for (bool bDown : {false, true}) {
        const Gui::Ref<FeButtonItemImpl> arrow = Arrow(bDown);
        if (!arrow) continue;
        arrow->SetHandler(&HandleItemEvent);
        arrow->SetHandlerData(reinterpret_cast<uintptr_t>(this));
        if (const Gui::Ref<Gui::BaseItemImpl> text = arrow.GetChildById(kPickListTextId)) PickListShow(text.Get(), false);
    }
    // The home places are read before any scroll has moved or scaled a button, since PlaceRow
    // works out every later position from them.
    std::vector<Rect>* rects[3] = {&m_MainRects, &m_LeftRects, &m_RightRects};
    for (int32_t nRow = 0; nRow <= m_ScrollDownRow; ++nRow) {
        for (uint32_t uKind = 0; uKind < 3; ++uKind) {
            const Gui::Ref<Gui::BaseItemImpl> button = m_Popup.GetChildById(PickListRowId(uKind, nRow));
            Rect rect;
            if (button) {
                button->SetHandler(&HandleItemEvent);
                button->SetHandlerData(reinterpret_cast<uintptr_t>(this));
                const Gui::Vector2 place = m_Popup.GetChildLayout(button);
                rect = {place.x, place.y, button->GetWidth(), button->GetHeight()};
            }
            // A button the screen lacks still adds an empty rectangle, so that the index stays
            // equal to the row number.
            rects[uKind]->push_back(rect);
        }
    }
    // Row 0's own text supplies the size and colour for choices. It has to be read now, because
    // headings later write their own size into the same buttons.
    if (const Gui::Ref<Gui::TextItemImpl> text(m_Popup.FindPath("Button0.TextDescriptive")); text) {
        m_DefaultTextSize = static_cast<uint8_t>(std::clamp(std::trunc(text->GetFontSize()), 0.0f, 255.0f));
        m_DefaultTextColour = text->GetColour();
    }
}

// Usually reached from the pop-up's final kill event. The handle is told first, so it cannot keep
// a pointer to a deleted list.
FePickListImpl::~FePickListImpl()
{
    if (m_pHandle) m_pHandle->ForgetImpl();
    // The id alone is not enough, as another pop-up may have been opened from the same screen id;
    // the stack is popped only when its top is this very item.
    if (m_Popup && FeGetTopScreenId() == m_Popup.GetId() && FeGetScreenEntry(FeGetScreenDepth()).m_Screen.Get() == m_Popup.Get())
        FePopTopScreen(m_Popup.GetId());
    m_PumpItem.QueueKill();
    m_Popup.Kill();
    Stop();
}

FePickListImpl* FePickListImpl::ListOf(const Gui::BaseItemImpl* pItem)
{
    return pItem ? reinterpret_cast<FePickListImpl*>(pItem->GetHandlerData()) : nullptr;
}

bool FePickListImpl::IsShownAndSelectable(const Gui::BaseItemImpl* pItem)
{
    return pItem && pItem->AreAllFlags(kPickListSelectable);
}

// Gives an empty reference when the row has no such button or the item found is not a button, so
// callers test the result.
Gui::Ref<FeButtonItemImpl> FePickListImpl::RowButton(int32_t nRow, uint32_t uKind) const
{
    if (!m_Popup || uKind > 2) return Gui::Ref<FeButtonItemImpl>();
    Gui::BaseItemImpl* pItem = m_Popup->FindById(PickListRowId(uKind, nRow));
    return Gui::Ref<FeButtonItemImpl>(pItem && pItem->IsKindOf(FeButtonItemImpl::g_TypeId) ? pItem : nullptr);
}

Gui::Ref<FeButtonItemImpl> FePickListImpl::Arrow(bool bDown) const
{
    return Gui::Ref<FeButtonItemImpl>(m_Popup ? m_Popup->FindById(bDown ? kPickListArrowDown : kPickListArrowUp) : nullptr);
}

// Answers for what is drawn now, from the current scroll position, whereas RowOfEntry answers for
// where the scroll will end. With no offset, position 1.6 and target head 2, row 2 holds entry 3
// now, but entry 3 will rest in row 1.
int32_t FePickListImpl::EntryOfRow(int32_t nRow) const
{
    return nRow - static_cast<int32_t>(m_RowOffset) + static_cast<int32_t>(std::floor(m_ScrollPosition));
}

int32_t FePickListImpl::RowOfEntry(int32_t nEntry) const
{
    return nEntry - m_TargetHead + static_cast<int32_t>(m_RowOffset);
}

// Out-of-range numbers answer false, so callers may probe past either end. A disabled choice still
// counts as selectable; only headings do not.
bool FePickListImpl::IsSelectable(int32_t nEntry) const
{
    return nEntry >= 0 && nEntry < static_cast<int32_t>(m_Data.size()) && m_Data[static_cast<size_t>(nEntry)].bSelectable;
}

void FePickListImpl::AddEntry(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2,
                              bool bSelectable, bool bEnabled, const Gui::Colour* pColour)
{
    // Once shown, the entry count has already fixed the row offset, so later additions are
    // refused.
    if (m_Lock) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Lock");
        return;
    }
    Entry entry;
    entry.Label = PickListLocalised(Label);
    entry.Second = PickListLocalised(Second);
    entry.nValue1 = nValue1;
    entry.nValue2 = nValue2;
    entry.bSelectable = bSelectable;
    entry.bEnabled = bEnabled;
    if (pColour) {
        entry.uColour = pColour->GetValue();
        entry.bHasColour = true;
    }
    m_Data.push_back(entry);
}

void FePickListImpl::AddObserver(Observer pfnObserver, void* pContext)
{
    if (m_Lock) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Lock");
        return;
    }
    // The same function may be added again with a different context; only an identical pair is
    // refused, as it would be told twice.
    for (const ObserverEntry& observer : m_Observers) {
        if (observer.pfnCallback == pfnObserver && observer.pContext == pContext) {
            QelAssertFailed(__FILE__, __LINE__,
                            "((it->m_Callback != Observer) || (it->m_Context != Context)) && \"Same observer function added to picklist twice\"");
            return;
        }
    }
    m_Observers.push_back({pfnObserver, pContext});
}

// Can be done once only, because the lock it sets is also what refuses a second call. The lock
// must be set before Refresh, which does nothing without it.
void FePickListImpl::Show()
{
    if (m_Data.empty()) QelAssertFailed(__FILE__, __LINE__, "m_Data.GetTailSize() > 0");
    if (m_Lock) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Lock");
        return;
    }
    m_Lock = true;
    Gui::BaseItem::Create(&HandlePumpEvent, m_PumpItem, Gui::Hash::Of("Pump"), reinterpret_cast<uintptr_t>(this));
    m_ScrollPosition = 0.0f;
    m_ScrollSpeed = 0.0f;
    m_TargetHead = 0;
    const uint32_t uCount = GetEntryCount();
    // A short list is centred: two entries on four buttons start at row (4 - 2) / 2 = 1. An odd
    // remainder rounds down, so three entries start at row 0.
    m_RowOffset = uCount >= m_NumButtons ? 0 : (m_NumButtons - uCount) / 2;
    Refresh();
    FocusFirst();
}

// ---- Rows ---------------------------------------------------------------------------------------

void FePickListImpl::Refresh()
{
    if (!m_Lock) {
        QelAssertFailed(__FILE__, __LINE__, "m_Lock");
        return;
    }
    if (!m_Popup) return;
    for (int32_t nRow = 0; nRow < static_cast<int32_t>(m_RowOffset); ++nRow)
        for (uint32_t uKind = 0; uKind < 3; ++uKind) PickListShow(RowButton(nRow, uKind).Get(), false);
    const float fWhole = std::floor(m_ScrollPosition);
    const float fFraction = m_ScrollPosition - fWhole;
    // The extra bottom row is included. In a short list, rows past the last entry get a number out
    // of range and are hidden by SetUpRow. PlaceRow must come second, as it skips buttons that are
    // not shown.
    for (int32_t nRow = static_cast<int32_t>(m_RowOffset); nRow <= m_ScrollDownRow; ++nRow) {
        SetUpRow(nRow, EntryOfRow(nRow));
        PlaceRow(nRow, fFraction);
    }
    const int32_t nWhole = static_cast<int32_t>(fWhole);
    ShowArrow(false, nWhole > 0);
    // With ten entries and four buttons the down arrow still shows at position 5.5, since 5 + 4 is
    // below 10, and goes at position 6.
    ShowArrow(true, nWhole + static_cast<int32_t>(m_NumButtons) < static_cast<int32_t>(GetEntryCount()));
}

// Fills one row from an entry. The button may have held any other kind of entry a moment ago, so
// each branch writes its colours and sizes again instead of relying on what is there.
void FePickListImpl::SetUpRow(int32_t nRow, int32_t nEntry)
{
    const Gui::Ref<FeButtonItemImpl> main = RowButton(nRow, 0);
    const Gui::Ref<FeButtonItemImpl> left = RowButton(nRow, 1);
    const Gui::Ref<FeButtonItemImpl> right = RowButton(nRow, 2);
    const bool bEntry = nEntry >= 0 && nEntry < static_cast<int32_t>(GetEntryCount());
    const Entry* pEntry = bEntry ? &m_Data[static_cast<size_t>(nEntry)] : nullptr;
    // A heading never splits in two, even if it has a second text.
    const bool bTwoLabels = pEntry && pEntry->bSelectable && !pEntry->Second.IsEmpty();
    PickListShow(main.Get(), pEntry && !bTwoLabels);
    PickListShow(left.Get(), bTwoLabels);
    PickListShow(right.Get(), bTwoLabels);
    if (!pEntry) return;

    const Gui::Colour white = Gui::Colour::FromValue(kPickListWhite);
    const Gui::Colour text = pEntry->bHasColour ? Gui::Colour::FromValue(pEntry->uColour) : m_DefaultTextColour;
    const auto SetText = [](const Gui::Ref<FeButtonItemImpl>& button, const Gui::Text& label, uint8_t uSize) {
        const Gui::Ref<Gui::TextItemImpl> item(button.GetChildById(kPickListTextId));
        if (!item) return Gui::Ref<Gui::TextItemImpl>();
        item->SetText(label);
        item->SetFontSize(uSize);
        return item;
    };
    const auto SetMesh = [](const Gui::Ref<FeButtonItemImpl>& button, const char* pszMesh) {
        const Gui::Ref<Gui::MeshItemImpl> box(button.GetChildById(kPickListBoxId));
        // Compared first: a row keeps its mesh while it scrolls, and naming one allocates.
        if (!box || box->GetMeshName() == pszMesh) return;
        Gui::Text mesh;
        mesh.FromString(pszMesh);
        box->SetMeshName(mesh);
        button->BindBoxButton();
    };
    const auto Apply = [&](const Gui::Ref<FeButtonItemImpl>& button) {
        button.SetEnabled(pEntry->bEnabled);
        button->SetStateFlag(true);
    };

    if (!pEntry->bSelectable) {
        if (!main) return;
        // The heading is visible but cannot take the focus, which makes FocusTarget pass it over.
        main->SetFlags(Gui::kBaseFlag_Shown, Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable);
        SetMesh(main, "FE_Button_004");
        SetText(main, pEntry->Label, kPickListHeadingSize);
        const Gui::Colour grey = Gui::Colour::FromValue(kPickListGrey);
        for (int32_t nState = 0; nState < 2; ++nState)
            main->SetStateLookColours(nState, grey, main->GetStateLook(nState).Shadow);
        main->SetStateLookColours(2, white, main->GetStateLook(2).Shadow);
        Apply(main);
    } else if (!bTwoLabels) {
        if (!main) return;
        main->SetFlags(kPickListSelectable, 0);
        SetMesh(main, "FE_Button_001");
        const Gui::Ref<Gui::TextItemImpl> item = SetText(main, pEntry->Label, m_DefaultTextSize);
        Gui::Text create;
        // The label was localised when it was added, so it is compared with the localised text and
        // not with the id. A match takes its own fixed colours and ignores any colour given with
        // the entry.
        const bool bCreate = create.SetFromId(Gui::Hash::Of("Gui.Scheme.CreateScheme")) && pEntry->Label == create;
        if (bCreate) {
            const Gui::Colour colour = Gui::Colour::FromValue(kPickListCreateColour);
            const Gui::Colour shadow = Gui::Colour::FromValue(kPickListCreateShadow);
            for (int32_t nState = 0; nState < 3; ++nState) main->SetStateLookColours(nState, colour, shadow);
            if (item) {
                item->SetColour(colour);
                item->SetShadowColour(shadow);
                item->SetFlags(kPickListShadowFlag, 0);
            }
        } else {
            const Gui::Colour shadow = Gui::Colour::FromValue(kPickListChoiceShadow);
            for (int32_t nState = 0; nState < 2; ++nState) main->SetStateLookColours(nState, text, shadow);
            const FeButtonStyle* pStyle = main->GetStyle();
            main->SetStateLookColours(2, white, pStyle ? Gui::Colour::FromValue(pStyle->uFocusShadow) : main->GetStateLook(2).Shadow);
            if (item) {
                item->SetColour(text);
                // Clears the shadow that the create entry may have left on this button when it was
                // scrolled through the row.
                item->SetFlags(0, kPickListShadowFlag);
            }
        }
        Apply(main);
    } else {
        if (!left) QelAssertFailed(__FILE__, __LINE__, "Left.IsValid()");
        if (!right) QelAssertFailed(__FILE__, __LINE__, "Right.IsValid()");
        // Both halves show the same entry and share its two values; the observer tells them apart
        // only by the left or right result.
        for (const auto& [button, label] : {std::pair{left, &pEntry->Label}, std::pair{right, &pEntry->Second}}) {
            if (!button) continue;
            SetText(button, *label, m_DefaultTextSize);
            for (int32_t nState = 0; nState < 2; ++nState)
                button->SetStateLookColours(nState, text, button->GetStateLook(nState).Shadow);
            button->SetStateLookColours(2, white, button->GetStateLook(2).Shadow);
            Apply(button);
        }
    }
}

// Slides the row towards the home of the row above as the fraction grows. As the fraction nears 1,
// row 1 reaches row 0's place; then the whole part steps up, row 0 takes over that entry at
// fraction 0, and the change of buttons does not show.
void FePickListImpl::PlaceRow(int32_t nRow, float fFraction)
{
    const std::vector<Rect>* rects[3] = {&m_MainRects, &m_LeftRects, &m_RightRects};
    for (uint32_t uKind = 0; uKind < 3; ++uKind) {
        const Gui::Ref<FeButtonItemImpl> button = RowButton(nRow, uKind);
        if (!button || !button->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
        const std::vector<Rect>& R = *rects[uKind];
        const size_t r = static_cast<size_t>(nRow);
        Gui::Vector2 place;
        float fScale = 1.0f;
        if (nRow == 0) {
            // The top row shrinks as it leaves: with height 40 and fraction 0.25 it is scaled to
            // 0.75 and its y grows by 40 * 0.25 / 2 = 5.
            fScale = 1.0f - fFraction;
            place = {R[0].x, R[0].y + R[0].fHeight * fFraction * 0.5f};
        } else if (nRow == m_ScrollDownRow) {
            // At rest there is nothing coming in, so the extra row is hidden rather than drawn at
            // almost no height.
            if (fFraction < kPickListSnap) {
                PickListShow(button.Get(), false);
                continue;
            }
            fScale = fFraction;
            // The incoming row grows at the home of the last visible row. At fraction 1 it would
            // have full size and exactly that place, ready for the row above to take the entry
            // over.
            place = {R[r - 1].x, R[r - 1].y - R[r - 1].fHeight * (1.0f - fFraction) * 0.5f};
        } else {
            place = {R[r].x * (1.0f - fFraction) + R[r - 1].x * fFraction, R[r].y * (1.0f - fFraction) + R[r - 1].y * fFraction};
        }
        button->SetContentScale(1.0f, fScale);
        m_Popup.SetChildPosition(button, place);
    }
}

void FePickListImpl::ShowArrow(bool bDown, bool bShown)
{
    const Gui::Ref<FeButtonItemImpl> arrow = Arrow(bDown);
    if (!arrow) return;
    PickListShow(arrow.Get(), bShown);
    if (bShown) return;
    // A user whose focus is on the arrow being hidden is moved to the opposite arrow, so the focus
    // does not stay on a hidden item.
    const Gui::Ref<Gui::BaseItemImpl> other(Arrow(!bDown));
    for (int32_t nUser = 0; nUser < Gui::kMaxUsers; ++nUser)
        if (Gui::CoreImpl::GetFocusItem(nUser).Get() == arrow.Get()) m_Popup.SelectChild(nUser, other);
}

// The down arrow and the extra bottom row share the number m_ScrollDownRow. An item that belongs
// to neither the arrows nor the rows is reported and gives kInvalidRow.
int32_t FePickListImpl::RowOfItem(const Gui::BaseItemImpl* pItem) const
{
    const uint32_t uId = pItem ? pItem->GetId() : 0;
    if (uId == kPickListArrowUp) return kScrollUpRow;
    if (uId == kPickListArrowDown) return m_ScrollDownRow;
    for (int32_t nRow = 0; nRow <= m_ScrollDownRow; ++nRow)
        for (uint32_t uKind = 0; uKind < 3; ++uKind)
            if (uId == PickListRowId(uKind, nRow)) return nRow;
    QelAssertFailed(__FILE__, __LINE__, "false && \"picklist focus is somewhere unexpected\"");
    return kInvalidRow;
}

// The two scroll row numbers stand for the arrows here, so the half-visible bottom row never gets
// the focus. In a split row the left half is tried before the right.
Gui::Ref<Gui::BaseItemImpl> FePickListImpl::FocusTarget(int32_t nRow) const
{
    if (nRow < kScrollUpRow || !m_Popup) return Gui::Ref<Gui::BaseItemImpl>();
    if (nRow == kScrollUpRow || nRow == m_ScrollDownRow) {
        Gui::Ref<Gui::BaseItemImpl> arrow(Arrow(nRow == m_ScrollDownRow));
        return IsShownAndSelectable(arrow.Get()) ? arrow : Gui::Ref<Gui::BaseItemImpl>();
    }
    for (uint32_t uKind = 0; uKind < 3; ++uKind) {
        Gui::Ref<Gui::BaseItemImpl> button(RowButton(nRow, uKind));
        if (IsShownAndSelectable(button.Get())) return button;
    }
    return Gui::Ref<Gui::BaseItemImpl>();
}

// Returns false and leaves the focus alone when the row holds a heading, is hidden or does not
// exist.
bool FePickListImpl::FocusRow(int32_t nUser, int32_t nRow)
{
    const Gui::Ref<Gui::BaseItemImpl> target = FocusTarget(nRow);
    if (!target) return false;
    m_Popup.SelectChild(nUser, target);
    return true;
}

// ---- Scrolling and the end ----------------------------------------------------------------------

void FePickListImpl::QueueScroll()
{
    // There is no pump item before Show, and scrolling stops for good once the list is closing.
    if (!m_bClosing && m_PumpItem) m_PumpItem.QueuePump();
}

// Aims the scroll at the first choice with both values and returns its entry, or -1 with the
// target head unchanged. It does not move the scroll itself; the caller has to step or queue it.
int32_t FePickListImpl::TargetSelection(int32_t nValue1, int32_t nValue2)
{
    const int32_t nCount = static_cast<int32_t>(GetEntryCount());
    int32_t nTop = -1;
    int32_t nFound = -1;
    for (int32_t i = 0; i < nCount && nFound < 0; ++i) {
        const Entry& entry = m_Data[static_cast<size_t>(i)];
        // nTop remembers a heading only while it directly precedes the entry being tested; any
        // other choice in between clears it.
        if (!entry.bSelectable) nTop = i;
        else if (entry.nValue1 == nValue1 && entry.nValue2 == nValue2) nFound = i;
        else nTop = -1;
    }
    if (nFound < 0) return -1;
    if (nTop < 0) nTop = nFound;
    const int32_t nButtons = static_cast<int32_t>(m_NumButtons);
    // The heading above the choice goes to the top, but not past the last full page. With four
    // buttons and a heading at entry 3, ten entries give head min(3, 6) = 3, while six give min(3,
    // 2) = 2.
    m_TargetHead = nCount <= nButtons ? 0 : std::min(nTop, nCount - nButtons);
    return nFound;
}

int32_t FePickListImpl::TargetFirstSelectable()
{
    int32_t nEntry = 0;
    while (nEntry < static_cast<int32_t>(GetEntryCount()) && !IsSelectable(nEntry)) ++nEntry;
    // Scrolls only if the entry lies below the visible rows: entry 5 of ten with head 0 and four
    // buttons gives head min(2, 6) = 2.
    const int32_t nButtons = static_cast<int32_t>(m_NumButtons);
    // A list of headings only (nEntry is the count) stops at its last full page.
    if (nEntry >= m_TargetHead + nButtons)
        m_TargetHead = std::min(nEntry - nButtons + 1, std::max(0, static_cast<int32_t>(GetEntryCount()) - nButtons));
    return nEntry;
}

// One step per pump, with another queued only while there is distance left, so a resting list
// costs no pumps.
void FePickListImpl::ScrollStep()
{
    const float fTarget = static_cast<float>(m_TargetHead);
    const float fDistance = fTarget - m_ScrollPosition;
    bool bArrived = false;
    if (std::fabs(fDistance) < kPickListSnap) {
        // True only if this step changed something. A step on a list already at rest therefore
        // does not report a second arrival.
        bArrived = m_ScrollPosition != fTarget || m_ScrollSpeed != 0.0f;
        m_ScrollPosition = fTarget;
        m_ScrollSpeed = 0.0f;
    } else {
        // When the target has moved to the other side, the speed is turned round at once instead
        // of being braked through zero.
        if (m_ScrollSpeed * fDistance < 0.0f) m_ScrollSpeed = -m_ScrollSpeed;
        const float fWanted = std::clamp(fDistance * 0.3f, -1.0f, 1.0f);
        // The speed changes by at most 0.2 a step. From rest with 3 rows to go, 0.9 is wanted but
        // 0.2 is used; the next step wants 0.84 and reaches 0.4, leaving the position at 0.6.
        m_ScrollSpeed = std::clamp(fWanted, m_ScrollSpeed - 0.2f, m_ScrollSpeed + 0.2f);
        m_ScrollPosition += m_ScrollSpeed;
        QueueScroll();
    }
    Refresh();
    if (bArrived) OnScrollSettled();
}

// Callers must check m_bClosing first, as nothing here stops a second call from telling the
// observers again.
void FePickListImpl::Finish(int32_t nRow, int32_t nResult)
{
    int32_t nValue1 = -1, nValue2 = -1;
    if (nResult != FePickList::kButtonNone) {
        // Uses the position as drawn, so a press during a scroll picks the entry the player sees
        // in that row, not the one that will end up there.
        const int32_t nEntry = EntryOfRow(nRow);
        if (nEntry >= 0 && nEntry < static_cast<int32_t>(GetEntryCount())) {
            nValue1 = m_Data[static_cast<size_t>(nEntry)].nValue1;
            nValue2 = m_Data[static_cast<size_t>(nEntry)].nValue2;
        }
    }
    // Closing before anyone hears, and the observers from a copy: an observer may let go of the
    // handle or close its own screen. The list itself goes only with its pop-up's kill, at a
    // later pump, so it is still here after the last call.
    m_bClosing = true;
    const std::vector<ObserverEntry> observers = m_Observers;
    for (const ObserverEntry& observer : observers) observer.pfnCallback(nValue1, nValue2, nResult, observer.pContext);
    if (!m_Popup) return;
    // If the animation starts, the pop-up's pump kills it when the animation ends. If there is
    // none to play, no pump would come to do that, so the kill is queued here.
    if (Play("Out", m_Popup)) {
        m_Popup.QueuePump();
    } else {
        m_Popup.QueueKill();
    }
}

// ---- Events -------------------------------------------------------------------------------------

bool FePickListImpl::HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Only presses are taken, and false is returned for every other event or channel so that it
    // can be handled elsewhere.
    if (pEvent->GetKind() != Gui::kEvent_InputPressed || !pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
    FePickListImpl* pList = ListOf(pItem);
    if (!pList) return false;
    const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
    const int32_t nUser = PickListEventUser(pEvent);
    if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateUp)) {
        pList->NavigateUp(nUser);
    } else if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateDown)) {
        pList->NavigateDown(nUser);
    } else if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateLeft)) {
        pList->MoveSideways(nUser, false);
    } else if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateRight)) {
        pList->MoveSideways(nUser, true);
    } else {
        return false;
    }
    return true;
}

// Works only from a half button: moving right needs the focus on the left half, moving left needs
// it on the right half. A full-width row matches neither and keeps its focus.
void FePickListImpl::MoveSideways(int32_t nUser, bool bRight)
{
    if (nUser < 0 || nUser >= Gui::kMaxUsers || !m_Popup) return;
    const Gui::BaseItemImpl* pFocus = Gui::CoreImpl::GetFocusItem(nUser).Get();
    for (int32_t nRow = 0; nRow < m_ScrollDownRow; ++nRow) {
        if (!pFocus || pFocus->GetId() != PickListRowId(bRight ? 1 : 2, nRow)) continue;
        const Gui::Ref<FeButtonItemImpl> other = RowButton(nRow, bRight ? 2 : 1);
        if (IsShownAndSelectable(other.Get())) m_Popup.SelectChild(nUser, Gui::Ref<Gui::BaseItemImpl>(other));
        return;
    }
}

bool FePickListImpl::HandlePumpEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() != Gui::kEvent_Pump) return false;
    FePickListImpl* pList = ListOf(pItem);
    // A pump queued before the choice may still arrive while the list is closing; it is consumed
    // without moving the rows.
    if (pList && !pList->m_bClosing) pList->ScrollStep();
    return true;
}

bool FePickListImpl::HandlePopupEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    FePickListImpl* pList = ListOf(pItem);
    if (!pList) return false;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_KillFinal) {
        // The list is gone after this, so the handler returns without touching it again.
        delete pList;
        return false;
    }
    if (!pList->m_Lock && (nKind == kGuiEvent_Activated || nKind == kGuiEvent_BackActivated))
        QelAssertFailed(__FILE__, __LINE__, "m_Lock");
    switch (nKind) {
    case Gui::kEvent_Pump:
        if (pList->Update(pList->m_Popup)) {
            pList->m_Popup.QueuePump();
        } else if (pList->m_bClosing) {
            // The closing flag stays: no second choice reaches the list before its pop-up goes.
            pList->m_Popup.QueueKill();
        }
        return true;
    case kGuiEvent_Activated: {
        if (pList->m_bClosing || !pList->m_Lock) return true;
        const Gui::BaseItemImpl* pClicked = PickListEventItem(pEvent);
        const uint32_t uId = pClicked ? pClicked->GetId() : 0;
        // A full-width button counts as left. The arrows and the half-visible bottom row match
        // nothing here, so pressing them is consumed without ending the list.
        for (int32_t nRow = 0; nRow < pList->m_ScrollDownRow; ++nRow) {
            if (uId == PickListRowId(0, nRow) || uId == PickListRowId(1, nRow)) {
                pList->Finish(nRow, FePickList::kButtonLeft);
                return true;
            }
            if (uId == PickListRowId(2, nRow)) {
                pList->Finish(nRow, FePickList::kButtonRight);
                return true;
            }
        }
        return true;
    }
    case kGuiEvent_BackActivated:
        // The row is not used for this result, and the observers get -1 for both values.
        if (!pList->m_bClosing && pList->m_Lock) pList->Finish(0, FePickList::kButtonNone);
        return true;
    default:
        return false;
    }
}
