/*
 * Shows a long list of data rows on a small fixed set of buttons and glides between scroll
 * positions. Setup runs in order: Initialise or Attach, BuildButtons, AddItem for the rows, then
 * Lock, which draws through Update. m_TargetHead is the whole row the list is heading for, m_Head
 * the fractional row now at the top. Scrolling moves the target and queues the pump item; each
 * pump brings m_Head closer and calls Update, which places and fades the buttons by it. Activation
 * goes by m_TargetHead, so a press during a glide counts for the row about to arrive.
 */
#include "Grubs/FrontEnd/FeListControl.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kListTextId = Gui::Hash::Of("TextDescriptive");

// The list's child of that id, or null for no list (no report: arrows may be plain items).
Gui::BaseItemImpl* ListChildOf(Gui::BaseItemImpl* Item, uint32_t Id)
{
    return Item && Item->IsKindOf(Gui::ListItemImpl::g_TypeId) ? static_cast<Gui::ListItemImpl*>(Item)->FindById(Id) : nullptr;
}

void ListSetShown(Gui::BaseItemImpl* Item, bool bShown)
{
    if (bShown) Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace

FeListControl::FeListControl(const Gui::Ref<Gui::ListItemImpl>& Root, int32_t NumButtons, uint32_t UpArrow,
                             uint32_t DownArrow, uint32_t Above, uint32_t Below)
    : m_NumButtons(NumButtons), m_UpArrow(UpArrow), m_DownArrow(DownArrow), m_Above(Above), m_Below(Below), m_Root(Root)
{
    // Runs in the body, when m_Root is already bound, because the arrows are looked up through it.
    Initialise();
}

FeListControl::FeListControl(uint32_t UpArrow, uint32_t DownArrow, uint32_t Above, uint32_t Below)
    : m_UpArrow(UpArrow), m_DownArrow(DownArrow), m_Above(Above), m_Below(Below)
{
}

FeListControl::~FeListControl()
{
    // The pump item may still be on the pump list: it must never call back into a control that
    // is gone.
    m_PumpItem.Kill();
}

void FeListControl::Initialise()
{
    // A second run would replace the pump item while the first could still be queued with this
    // control's address.
    if (m_Initialised) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Initialised");
        return;
    }
    // A missing arrow, or one without that text child, gives null and is passed over.
    for (const uint32_t uArrow : {m_UpArrow, m_DownArrow})
        if (Gui::BaseItemImpl* Text = ListChildOf(FindChild(uArrow), kListTextId)) ListSetShown(Text, false);
    m_PumpItem.Assign(new Gui::BaseItemImpl);
    m_PumpItem->SetHandler(&PumpHandler);
    // The handler gets the control back from this raw address, so the control must stay where it
    // is and kill the item before it goes; the deleted copy operations and the destructor see to
    // that.
    m_PumpItem->SetHandlerData(reinterpret_cast<uintptr_t>(this));
    // Rows and button ids are left alone: after Detach and Attach the old rows are still there
    // until Clear.
    m_Head = 0.0f;
    m_Velocity = 0.0f;
    m_TargetHead = 0;
    m_Locked = false;
    m_Page = 1;
    m_PageCount = 1;
    m_Initialised = true;
}

void FeListControl::Attach(const Gui::Ref<Gui::ListItemImpl>& Root)
{
    if (m_Initialised) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Initialised");
        return;
    }
    m_Root = Root;
    Initialise();
}

void FeListControl::Detach()
{
    if (!m_Initialised) {
        QelAssertFailed(__FILE__, __LINE__, "m_Initialised");
        return;
    }
    m_Root.Release();
    // Without this, a pump queued by a scroll could still arrive and call Update on a control that
    // has no root.
    m_PumpItem.Kill();
    m_Initialised = false;
}

Gui::BaseItemImpl* FeListControl::FindChild(uint32_t Id) const
{
    return m_Root ? m_Root->FindById(Id) : nullptr;
}

Gui::BaseItemImpl* FeListControl::Button(int32_t Index) const
{
    return Index >= 0 && Index < static_cast<int32_t>(m_ButtonList.size()) ? FindChild(m_ButtonList[static_cast<size_t>(Index)])
                                                                             : nullptr;
}

void FeListControl::BuildButtons(std::span<const uint32_t> ButtonIds)
{
    QELASSERT(m_Initialised);
    // One id more than the buttons visible at rest: with m_NumButtons 6 there are 7, the last one
    // fading in during a glide. A wrong count is reported but still stored.
    if (ButtonIds.size() != static_cast<size_t>(m_NumButtons + 1))
        QelAssertFailed(__FILE__, __LINE__, "ButtonList.GetTailSize() == (m_NumButtons + 1)");
    m_ButtonList.assign(ButtonIds.begin(), ButtonIds.end());
    // Has the same length as m_ButtonList, since ShowRow indexes it without a check. A missing
    // button keeps its slot with a zero layout, so later indices do not shift.
    m_ButtonLayouts.assign(ButtonIds.size(), {});
    for (size_t i = 0; i < ButtonIds.size(); ++i) {
        const Gui::Ref<Gui::BaseItemImpl> Item(FindChild(ButtonIds[i]));
        if (!Item.IsEmpty()) {
            // Taken once, while the buttons stand at rest: ShowRow moves them later, and places
            // read again during a glide would make the shifts add up.
            m_ButtonLayouts[i] = {m_Root.GetChildLayout(Item), {Item->GetWidth(), Item->GetHeight()}};
            continue;
        }
        QelAssertFailed(__FILE__, __LINE__, "Item.IsValid()");
    }
}

void FeListControl::AddItem(const Gui::Text& Text, RowCallback pfnCallback, uintptr_t First, uintptr_t Second)
{
    QELASSERT(m_Initialised);
    if (m_Locked) {
        QelAssertFailed(__FILE__, __LINE__, "!m_Locked");
        return;
    }
    m_DataList.push_back({Text, pfnCallback, First, Second});
}

void FeListControl::Lock()
{
    QELASSERT(m_Initialised);
    QELASSERT(!m_Locked && "Locking list twice - no problem, but possibly indicating a code mistake");
    m_Locked = true;
    // Comes before the focus test because it decides which buttons are shown.
    Update();
    // When both arrows are hidden, MoveFocusOff can merely hand the focus from one to the other;
    // this pass then brings such a user to button 0. It tests the focus item wherever it is, not
    // just in this list.
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        const Gui::Ref<Gui::BaseItemImpl> Focus = Gui::CoreImpl::GetFocusItem(u);
        if (Focus && !Focus->AreAnyFlags(Gui::kBaseFlag_Shown)) SelectFirstButton(u);
    }
}

void FeListControl::Clear()
{
    // Nothing is redrawn here: the buttons keep their old texts until the next Update, such as the
    // one in Lock.
    m_Locked = false;
    m_DataList.clear();
    m_Head = 0.0f;
    m_TargetHead = 0;
    m_Velocity = 0.0f;
}

// ---- Showing the rows --------------------------------------------------------------------------

void FeListControl::Update()
{
    const auto Rows = static_cast<int32_t>(m_DataList.size());
    const auto Buttons = static_cast<int32_t>(m_ButtonList.size());
    if (!(m_TargetHead < Rows || Rows == 0))
        QelAssertFailed(__FILE__, __LINE__,
                        "(m_TargetHead < static_cast<int32>(m_DataList.GetTailSize())) || (m_DataList.GetTailSize() == 0)");
    // Pages count from 1, so a later page keeps the up arrow even at row 0.
    UpdateUpArrow(m_Head > kSnap || m_Page > 1);
    // With 7 buttons (6 and the extra one) and 8 rows, head 1 gives 7 + 1 - 8 = 0 and the arrow
    // shows; head 2 gives 1 and it hides, rows 2 to 7 being on the six resting buttons.
    UpdateDownArrow(static_cast<float>(Buttons) + m_Head - static_cast<float>(Rows) < kSnap || m_Page < m_PageCount);

    // Head 2.25 splits into row 2 and fraction 0.25: button 0 shows row 2, button 1 row 3, and the
    // middle buttons stand a quarter of the way to the place above.
    const auto First = static_cast<int32_t>(m_Head);
    const float Fraction = m_Head - static_cast<float>(First);
    int32_t b = 0;
    for (; b < Buttons && First + b < Rows; ++b) ShowRow(b, First + b, Fraction);
    for (; b < Buttons; ++b)
        if (Gui::BaseItemImpl* Item = Button(b)) ListSetShown(Item, false);
}

// The buttons slide towards the place above as Fraction goes from 0 to 1. When the head passes a
// whole row, Fraction drops back to 0 and the texts move up one button in the same update, so the
// jump back to the resting places does not show. Row must lie within m_DataList, which the loop in
// Update ensures.
void FeListControl::ShowRow(int32_t Index, int32_t Row, float Fraction)
{
    Gui::BaseItemImpl* Item = Button(Index);
    if (!Item) return;
    const ButtonLayout& Here = m_ButtonLayouts[static_cast<size_t>(Index)];
    const ButtonLayout& Above = m_ButtonLayouts[static_cast<size_t>(std::max(Index - 1, 0))];
    float Alpha = 1.0f;
    Gui::Vector2 Position;
    if (Index == 0) {
        // The top button rises half its height as it fades out.
        Alpha = 1.0f - Fraction;
        Position = {Here.Position.x, Here.Position.y + Here.Size.y * Fraction * 0.5f};
    } else if (Index == m_NumButtons) {
        // The extra button rises into the last place as it fades in.
        if (Fraction < kSnap) {
            ListSetShown(Item, false);
            return;
        }
        Alpha = Fraction;
        // Starts half a height below the last place and ends on it: with that place at y 100 and a
        // height of 40, fraction 0.25 gives 100 - 40 * 0.75 * 0.5 = 85.
        Position = {Above.Position.x, Above.Position.y - Above.Size.y * (1.0f - Fraction) * 0.5f};
    } else {
        // A straight blend: from y 60 towards y 100, fraction 0.25 gives 45 + 25 = 70.
        Position = {Here.Position.x * (1.0f - Fraction) + Above.Position.x * Fraction,
                    Here.Position.y * (1.0f - Fraction) + Above.Position.y * Fraction};
    }
    ListSetShown(Item, true);
    m_Root.SetChildPosition(Gui::Ref<Gui::BaseItemImpl>(Item), Position);
    if (Item->IsKindOf(FeButtonItemImpl::g_TypeId)) static_cast<FeButtonItemImpl*>(Item)->SetFadeFactors(1.0f, Alpha);
    Gui::Ref<Gui::TextItemImpl>(ListChildOf(Item, kListTextId)).SetText(m_DataList[static_cast<size_t>(Row)].Text);
}

// ---- Arrows and their links ------------------------------------------------------------------

bool FeListControl::IsFormRoot() const
{
    return m_Root && m_Root->IsKindOf(Gui::FormItemImpl::g_TypeId);
}

// The cast is unchecked, so callers test IsFormRoot first. A target that is none is written as
// kSeed, so 0 and kSeed end up as the same value in the map.
void FeListControl::Link(Gui::NavLink eLink, uint32_t From, uint32_t To) const
{
    if (IsNone(From)) return;
    static_cast<Gui::FormItemImpl*>(m_Root.Get())->GetNavMap().SetLink(eLink, From, IsNone(To) ? Gui::Hash::kSeed : To);
}

void FeListControl::MoveFocusOff(const Gui::BaseItemImpl* From, const Gui::BaseItemImpl* To) const
{
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u)
        if (Gui::CoreImpl::GetFocusItem(u).Get() == From) m_Root.SelectChild(u, Gui::Ref<Gui::BaseItemImpl>(const_cast<Gui::BaseItemImpl*>(To)));
}

int32_t FeListControl::LastRowButton() const
{
    // Leaves out the extra button: with 6 resting buttons, 20 rows give 5, 3 rows give 2 and no
    // rows give -1.
    return std::min(static_cast<int32_t>(m_DataList.size()), m_NumButtons) - 1;
}

void FeListControl::UpdateUpArrow(bool bShown)
{
    Gui::BaseItemImpl* Arrow = FindChild(m_UpArrow);
    if (!IsFormRoot() || !Arrow) return;
    const uint32_t First = m_ButtonList.empty() ? 0 : m_ButtonList[0];
    ListSetShown(Arrow, bShown);
    if (bShown) {
        // The item above, the arrow and the first button form a chain in both directions. When the
        // arrow hides, the links further down join its two neighbours directly, so the pad's path
        // skips it.
        Link(Gui::kNavLink_Down, m_Above, m_UpArrow);
        Link(Gui::kNavLink_Down, m_UpArrow, First);
        Link(Gui::kNavLink_Up, First, m_UpArrow);
        Link(Gui::kNavLink_Up, m_UpArrow, m_Above);
        return;
    }
    Link(Gui::kNavLink_Down, m_Above, First);
    Link(Gui::kNavLink_Up, First, m_Above);
    MoveFocusOff(Arrow, FindChild(m_DownArrow));
}

void FeListControl::UpdateDownArrow(bool bShown)
{
    Gui::BaseItemImpl* Arrow = FindChild(m_DownArrow);
    if (!IsFormRoot() || !Arrow) return;
    ListSetShown(Arrow, bShown);
    // Links end at the last button that shows a row: a hidden button would take no focus.
    const int32_t Last = LastRowButton();
    const uint32_t LastId = Last >= 0 && Last < static_cast<int32_t>(m_ButtonList.size()) ? m_ButtonList[static_cast<size_t>(Last)] : 0;
    if (bShown) {
        Link(Gui::kNavLink_Down, LastId, m_DownArrow);
        Link(Gui::kNavLink_Up, m_DownArrow, LastId);
        return;
    }
    MoveFocusOff(Arrow, FindChild(m_UpArrow));
    if (!m_DataList.empty()) {
        Link(Gui::kNavLink_Down, LastId, m_Below);
        Link(Gui::kNavLink_Up, m_Below, LastId);
    } else if (!IsNone(m_Above)) {
        // With no rows the whole list is bypassed. UpdateUpArrow may have just linked m_Above to
        // the hidden first button; this overwrites that link, so Update has to run the up arrow
        // first.
        Link(Gui::kNavLink_Down, m_Above, m_Below);
        Link(Gui::kNavLink_Up, m_Below, m_Above);
    }
}

// ---- Scrolling and input -----------------------------------------------------------------------

bool FeListControl::PumpHandler(Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event)
{
    if (Event->GetKind() != Gui::kEvent_Pump) return false;
    reinterpret_cast<FeListControl*>(Item->GetHandlerData())->Pump();
    return true;
}

void FeListControl::QueuePump()
{
    m_PumpItem.QueuePump();
}

// One step of the glide, which queues its own successor until the head arrives. From rest towards
// the next row the speeds run 0.2, 0.24, 0.168 and the head goes to 0.2, 0.44, 0.608. Update runs
// on arrival too, so the resting position is drawn.
void FeListControl::Pump()
{
    const float Distance = static_cast<float>(m_TargetHead) - m_Head;
    if (std::fabs(Distance) < kSnap) {
        // Set exactly, so the fraction becomes 0 and the extra button hides.
        m_Head = static_cast<float>(m_TargetHead);
        m_Velocity = 0.0f;
    } else {
        // A target now behind the movement turns the speed around at once: 0.4 becomes -0.4
        // instead of braking through 0.
        if (m_Velocity * Distance < 0.0f) m_Velocity = -m_Velocity;
        // Five rows away gives 1.5, cut to 1; half a row gives 0.15, so the glide slows as it
        // nears the target.
        const float Wanted = std::clamp(kPull * Distance, -1.0f, 1.0f);
        if (Wanted - m_Velocity > kAcceleration) m_Velocity += kAcceleration;
        else if (Wanted - m_Velocity < -kAcceleration) m_Velocity -= kAcceleration;
        else m_Velocity = Wanted;
        m_Head += m_Velocity;
        QueuePump();
    }
    Update();
}

bool FeListControl::ScrollUp()
{
    if (m_TargetHead <= 0) return false;
    // The target moves now, the head on later pumps; another press before arrival just lengthens
    // the glide.
    --m_TargetHead;
    QueuePump();
    Update();
    return true;
}

bool FeListControl::ScrollDown()
{
    // The last target leaves the final row on the last resting button: 7 ids and 8 rows stop at 2,
    // as 2 + 7 - 1 = 8.
    if (m_TargetHead + static_cast<int32_t>(m_ButtonList.size()) - 1 >= static_cast<int32_t>(m_DataList.size())) return false;
    ++m_TargetHead;
    QueuePump();
    Update();
    return true;
}

bool FeListControl::HandleEvent(Gui::BaseEventImpl* Event)
{
    // A scroll refused at the end of the list still takes the event and adds the reject sound.
    const auto scroll = [](bool bMoved) {
        if (!bMoved) FePlaySoundCue(kFeCue_Reject);
        return true;
    };
    if (Event->GetKind() == kGuiEvent_Activated && Event->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* Item = static_cast<Gui::ItemEventImpl*>(Event)->GetItem();
        // Item is tested first because a missing arrow is null as well and would match an event
        // without an item.
        if (Item && Item == FindChild(m_UpArrow)) return scroll(ScrollUp());
        if (Item && Item == FindChild(m_DownArrow)) return scroll(ScrollDown());
        const int32_t Index = Item ? FindButton(Item->GetId()) : -1;
        // An id may recur elsewhere, so the item itself has to match too.
        if (Index >= 0 && Button(Index) == Item) {
            ActivateButton(Index);
            return true;
        }
    }
    if (Event->GetKind() == Gui::kEvent_InputPressed && Event->IsKindOf(Gui::InputEventImpl::g_TypeId) &&
        m_ButtonList.size() < m_DataList.size()) {
        const int32_t Channel = static_cast<Gui::InputEventImpl*>(Event)->GetChannel();
        if (Channel == FeGetNavigationChannel(kFeChannel_NavigateScrollUp)) return scroll(ScrollUp());
        if (Channel == FeGetNavigationChannel(kFeChannel_NavigateScrollDown)) return scroll(ScrollDown());
    }
    return false;
}

void FeListControl::ActivateButton(int32_t Index)
{
    const int32_t nRow = m_TargetHead + Index;
    if (nRow < 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_TargetHead + ButtonIndex >= 0");
        return;
    }
    if (nRow >= static_cast<int32_t>(m_DataList.size())) {
        QelAssertFailed(__FILE__, __LINE__, "m_TargetHead + ButtonIndex < static_cast<int32>(m_DataList.GetTailSize())");
        return;
    }
    // Nothing reads Data after the call, which matters because a callback that calls Clear
    // destroys the row.
    const Row& Data = m_DataList[static_cast<size_t>(nRow)];
    if (Data.pfnCallback) Data.pfnCallback(Data.First, Data.Second);
}

intptr_t FeListControl::GetButtonValue(int32_t Index) const
{
    // Reported but not stopped: the row test below decides the result. A row whose First has all
    // bits set also reads as -1.
    if (!(Index >= 0 && Index < static_cast<int32_t>(m_ButtonList.size())))
        QelAssertFailed(__FILE__, __LINE__, "Button < m_ButtonList.GetTailSize()");
    const int32_t Row = m_TargetHead + Index;
    if (Row < 0 || Row >= static_cast<int32_t>(m_DataList.size())) return -1;
    return static_cast<intptr_t>(m_DataList[static_cast<size_t>(Row)].First);
}

void FeListControl::SetPages(int32_t Page, int32_t PageCount)
{
    // Takes effect on the arrows at the next Update: page 2 of 3 shows both. ScrollUp and
    // ScrollDown ignore pages and still stop at the rows held here.
    m_Page = Page;
    m_PageCount = PageCount;
}

void FeListControl::JumpTo(int32_t Row)
{
    // Neither clamped nor drawn: the caller passes a row that exists and calls Update afterwards.
    m_TargetHead = Row;
    m_Head = static_cast<float>(Row);
    m_Velocity = 0.0f;
}

// ---- Buttons and selections --------------------------------------------------------------------

int32_t FeListControl::FindButton(uint32_t Id) const
{
    const auto it = std::find(m_ButtonList.begin(), m_ButtonList.end(), Id);
    return it == m_ButtonList.end() ? -1 : static_cast<int32_t>(it - m_ButtonList.begin());
}

int32_t FeListControl::GetVisibleRowCount() const
{
    // The extra button counts here, unlike in LastRowButton: 20 rows on 7 ids give 7.
    return static_cast<int32_t>(std::min(m_DataList.size(), m_ButtonList.size()));
}

void FeListControl::SelectFirstButton(int32_t User)
{
    if (m_ButtonList.empty()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(ButtonIndex >= 0) && (ButtonIndex < static_cast<int32>(m_ButtonList.GetTailSize()))");
        return;
    }
    // Takes button 0 even when it is hidden, unlike SelectFirstVisible.
    m_Root.SelectChild(User, Gui::Ref<Gui::BaseItemImpl>(Button(0)));
}

bool FeListControl::SelectFirstVisible(int32_t User)
{
    for (int32_t b = 0; b < static_cast<int32_t>(m_ButtonList.size()); ++b) {
        Gui::BaseItemImpl* Item = Button(b);
        if (!Item || !Item->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
        m_Root.SelectChild(User, Gui::Ref<Gui::BaseItemImpl>(Item));
        return true;
    }
    QelAssertFailed(__FILE__, __LINE__, "false && \"no visible items in list control\"");
    return false;
}

bool FeListControl::SelectLastVisible(int32_t User)
{
    // During a glide the extra button can be shown and is then the one found; at rest it is passed
    // over.
    for (auto b = static_cast<int32_t>(m_ButtonList.size()) - 1; b >= 0; --b) {
        Gui::BaseItemImpl* Item = Button(b);
        if (!Item || !Item->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
        m_Root.SelectChild(User, Gui::Ref<Gui::BaseItemImpl>(Item));
        return true;
    }
    QelAssertFailed(__FILE__, __LINE__, "false && \"no visible items in list control\"");
    return false;
}

bool FeListControl::IsLastVisible(int32_t Index) const
{
    for (int32_t b = Index + 1; b < static_cast<int32_t>(m_ButtonList.size()); ++b)
        if (const Gui::BaseItemImpl* Item = Button(b); Item && Item->AreAnyFlags(Gui::kBaseFlag_Shown)) return false;
    return true;
}
