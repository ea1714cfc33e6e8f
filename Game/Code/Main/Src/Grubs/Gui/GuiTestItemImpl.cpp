/*
 * Builds a tree of menu entries from dotted paths, and lays it out, draws it and steers it by
 * input channels. Opening an entry shows its children; measuring an open entry then places them,
 * and drawing clears the layout-valid flag so that the next pump measures again and moves the
 * opening swing on. Selecting an entry moves it to the end of its parent's list, so list indices
 * change. Each entry therefore carries an ordinal, and layout and navigation go by that.
 */
#include "Grubs/Gui/GuiTestItemImpl.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>

namespace {

constexpr XColor4ub kGuiTestWhite = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr XColor4ub kGuiTestLabel = {0xA0, 0xA0, 0xC4, 0xFF};
constexpr XColor4ub kGuiTestClosed = {0x00, 0x80, 0x80, 0xFF};
constexpr XColor4ub kGuiTestOpen = {0x40, 0x40, 0x80, 0xFF};
constexpr XColor4ub kGuiTestBackgroundStart = {0x40, 0x40, 0x60, 0xFF};

// One segment of a dotted path: its id and where the rest starts (null after the last).
struct GuiTestSegment
{
    uint32_t Id;
    const char* pszRest;
};

// For "A.B.C" the id is that of "A" and the rest is "B.C"; the callers recurse with the rest until
// it is null.
GuiTestSegment GuiTestSplit(const char* pszPath)
{
    const char* pDot = std::strchr(pszPath, '.');
    if (!pDot) return {Gui::Hash::Of(pszPath), nullptr};
    return {Gui::Hash::Of(pszPath, static_cast<size_t>(pDot - pszPath)), pDot + 1};
}

// A text instance of the test menu's font, aligned and scaled; null headless or when the font
// cannot be made.
QelPtr<IXTextInstance> GuiTestMakeText(uint32_t Alignment, const Gui::Text& Chars)
{
    QelPtr<IXTextInstance> pText;
    if (Gui::RenderAccess::CreateInstance("Font", IID_IXTextInstance, pText) != Gui::RenderResult::kMade) return nullptr;
    if (pText->GetAlignment() != Alignment) {
        pText->SetAlignment(Alignment);
        pText->LayoutGlyphs();
    }
    pText->SetActive(true);
    // The text size scales the instance's matrix as it is drawn (after the screen mode's).
    pText->SetText(Chars.GetChars());
    return pText;
}

float GuiTestWidth(const QelPtr<IXTextInstance>& pText)
{
    return pText ? pText->GetTextWidth() : 0.0f;
}

}  // namespace

namespace Gui {

TestItemImpl::TestItemImpl()
{
    SetFlags(kBaseFlag_Active | kBaseFlag_Focusable, 0);
    SetHandlerData(reinterpret_cast<uintptr_t>(this));
}

TestItemImpl::~TestItemImpl()
{
    // In a destructor the call resolves to this class's Unload, which drops the texts and the
    // background before the list's own Unload runs.
    Unload();
}

bool TestItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ListItemImpl::IsKindOf(TypeId);
}

void TestItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

TestItemImpl::Channels& TestItemImpl::GetChannels()
{
    // One set of channels serves all test items, so SetChannels changes the steering of every menu
    // at once.
    static Channels channels;
    return channels;
}

void TestItemImpl::SetChannels(int32_t Up, int32_t Down, int32_t Left, int32_t Right, int32_t Select, int32_t Cancel)
{
    GetChannels() = {Up, Down, Left, Right, Select, Cancel};
}

// Searches direct children only; AddEntry and RemoveEntry reach deeper levels by calling
// themselves on the entry found.
TestItemImpl* TestItemImpl::FindEntry(uint32_t Id) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetChild(i)->GetId() == Id) return Ref<TestItemImpl>::CheckType(GetChild(i));
    return nullptr;
}

// Turns a lasting ordinal into the present list index, good only until the list is next reordered.
// The -1 for an ordinal nobody holds is what stops a selection stepping past either end.
int32_t TestItemImpl::IndexOfOrdinal(int32_t Ordinal) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TestItemImpl* Entry = Ref<TestItemImpl>::CheckType(GetChild(i));
        if (Entry && Entry->m_Ordinal == Ordinal) return i;
    }
    return -1;
}

// Finds or makes one entry per path segment, so "A.B" makes A first if it is not there. Label,
// value and action go to the last segment alone. Adding an existing path again replaces those
// three and keeps the entry's ordinal.
TestItemImpl* TestItemImpl::AddEntry(TestItemImpl* Menu, const char* pszPath, const Text& Label, const Text& Value,
                                     TestAction pfnAction)
{
    if (!Menu || !pszPath) return nullptr;
    const GuiTestSegment Segment = GuiTestSplit(pszPath);
    TestItemImpl* Entry = Menu->FindEntry(Segment.Id);
    if (!Entry) {
        Entry = new TestItemImpl;
        Entry->SetId(Segment.Id);
        Menu->Add(Entry);
        // Read after the Add, so ordinals count from 1, the one SetOpen selects first.
        Entry->m_Ordinal = Menu->GetCount();
    }
    if (Segment.pszRest) return AddEntry(Entry, Segment.pszRest, Label, Value, pfnAction);
    Entry->m_Label = Label;
    Entry->m_Value = Value;
    Entry->m_pfnAction = pfnAction;
    return Entry;
}

// Takes out only the entry the whole path names; the levels above it stay, even when left with no
// children.
void TestItemImpl::RemoveEntry(TestItemImpl* Menu, const char* pszPath)
{
    if (!Menu || !pszPath) return;
    const GuiTestSegment Segment = GuiTestSplit(pszPath);
    TestItemImpl* Entry = Menu->FindEntry(Segment.Id);
    if (!Entry) return;
    if (Segment.pszRest) {
        RemoveEntry(Entry, Segment.pszRest);
        return;
    }
    // Read before the removal, after which the entry may no longer exist. The loop then closes the
    // gap: with ordinals 1, 2, 3, 4, removing 2 turns 3 into 2 and 4 into 3, so stepping by one
    // still finds a neighbour.
    const int32_t Ordinal = Entry->m_Ordinal;
    Menu->RemoveAt(Menu->IndexOf(Entry));
    for (int32_t i = 0; i < Menu->GetCount(); ++i) {
        TestItemImpl* Other = Ref<TestItemImpl>::CheckType(Menu->GetChild(i));
        if (Other && Other->m_Ordinal > Ordinal) --Other->m_Ordinal;
    }
}

// Opening does nothing for a leaf or an entry already open. Closing depends on the state: an open
// entry loses its open flag but stays shown unless it is a bar, while one already closed is
// hidden. The recursion relies on this to hide the closed children of a menu being closed.
void TestItemImpl::SetOpen(TestItemImpl* Item, int32_t UserIndex, bool bOpen)
{
    if (!Item) return;
    if (bOpen) {
        if (Item->AreAnyFlags(kTestFlag_Open) || Item->GetCount() == 0) return;
        Item->SetFlags(kBaseFlag_Shown | kTestFlag_Open, 0);
        for (int32_t i = 0; i < Item->GetCount(); ++i) Item->GetChild(i)->SetFlags(kBaseFlag_Shown, kTestFlag_Open);
        SelectByOrdinal(Item, UserIndex, 1);
        // Restarts the swing. At angle 0 the sine is 0, so the first layout has no bend, and scale
        // 1 gives the tightest row spacing.
        Item->m_SwingAngle = 0.0f;
        Item->m_SwingScale = 1.0f;
        ScreenImpl::InvalidateLayout();
        return;
    }
    if (!Item->AreAnyFlags(kTestFlag_Open)) {
        Item->SetFlags(0, kBaseFlag_Shown);
        return;
    }
    Item->SetFlags(0, kTestFlag_Open);
    if (Item->AreAnyFlags(kTestFlag_Bar)) Item->SetFlags(0, kBaseFlag_Shown);
    for (int32_t i = 0; i < Item->GetCount(); ++i) SetOpen(Ref<TestItemImpl>::CheckType(Item->GetChild(i)), UserIndex, false);
    ScreenImpl::InvalidateLayout();
}

void TestItemImpl::SelectByOrdinal(TestItemImpl* Menu, int32_t UserIndex, int32_t Ordinal)
{
    if (!Menu) return;
    const int32_t Index = Menu->IndexOfOrdinal(Ordinal);
    if (Index < 0) return;
    // Must come before the move, which puts another child at this index unless it was already the
    // last.
    Menu->SetUserIndex(UserIndex, Index);
    Menu->MoveToLast(Index);
}

bool TestItemImpl::RunAction(BaseItemImpl* Item, BaseEventImpl*)
{
    TestItemImpl* Entry = Ref<TestItemImpl>::CheckType(Item);
    if (Entry && Entry->m_pfnAction) Entry->m_pfnAction(Ref<TestItemImpl>(Entry));
    return true;
}

void TestItemImpl::GetSize(Vector2& Size)
{
    // A hidden item lets its instances go as it is drawn: made only to be measured, they were
    // made and dropped again on every pump, the closed menu's three on every frame of a match.
    // Shown, it is measured as it is drawn, in the same layout.
    if (AreAnyFlags(kBaseFlag_Shown)) Load();
    float Width = GetWidth();
    if (!AreAnyFlags(kTestFlag_Bar)) {
        // Draw insets each text by 2 units from its end, so of these 20 units 16 remain between
        // label and value. A text that could not be made counts as 0 wide.
        Width = (GuiTestWidth(m_pLabel) + GuiTestWidth(m_pValue)) * kTextSize + 20.0f;
    } else if (ListItemImpl* Parent = Ref<ListItemImpl>::CheckType(static_cast<BaseItemImpl*>(GetParent()))) {
        const int32_t Index = Parent->IndexOf(this);
        // Puts the bar's top edge on the parent's: in a parent 480 high the bar's centre lies at
        // 240 less half a row.
        if (Index >= 0) Parent->SetChildPosition(Index, {0.0f, (Parent->GetHeight() - kRowHeight) / 2.0f});
    }
    Size = {Width, kRowHeight};
    SetSize(Width, kRowHeight);
    // Comes after SetSize because LayOutEntries reads the width. It calls GetSize on the children
    // in turn, so nested open menus are laid out in the same pass.
    if (AreAnyFlags(kTestFlag_Open)) LayOutEntries();
}

void TestItemImpl::LayOutEntries()
{
    // Slot by ordinal: the list's order changes as entries are selected.
    int32_t Menu[kMaxOrdinals];
    for (int32_t& Slot : Menu) Slot = -1;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TestItemImpl* Test = Ref<TestItemImpl>::CheckType(GetChild(i));
        if (!Test) continue;
        // The cast turns a negative ordinal into a huge one, so a single comparison rejects both
        // ends. A rejected entry gets no slot and is not placed.
        if (!(static_cast<uint32_t>(Test->m_Ordinal) < (sizeof(Menu) / sizeof(Menu[0])))) {
            QelAssertFailed(__FILE__, __LINE__, "Test->m_Ordinal < (sizeof(Menu) / sizeof(Menu[0]))");
            continue;
        }
        QELASSERT(Menu[Test->m_Ordinal] == -1);
        Menu[Test->m_Ordinal] = i;
    }

    const float w = GetWidth();
    if (AreAnyFlags(kTestFlag_Bar | kTestFlag_Horizontal)) {
        // Half of each width is added before placing and half after, because positions are
        // centres: with w = 200, entries 60 and 40 wide land at -70 and -20.
        float x = -w / 2.0f;
        for (const int32_t Index : Menu) {
            if (Index < 0) continue;
            Vector2 EntrySize;
            GetChild(Index)->GetSize(EntrySize);
            x += EntrySize.x / 2.0f;
            SetChildPosition(Index, {x, 0.0f});
            x += EntrySize.x / 2.0f;
        }
        return;
    }

    // A column opens with its rows at half spacing, bent along a sine swing, and settles into
    // straight rows as the swing's scale decays.
    float MaxWidth = 0.0f;
    // All rows are measured before any is placed, since they share the widest one's width.
    for (const int32_t Index : Menu) {
        if (Index < 0) continue;
        Vector2 EntrySize;
        GetChild(Index)->GetSize(EntrySize);
        if (EntrySize.x > MaxWidth) MaxWidth = EntrySize.x;
    }
    const float h = kRowHeight;
    // Row spacing is h / 2 + k * h / 2. Scale 1 gives k = 0 and half spacing, 0.75 gives k = 0.5,
    // and from 0.5 down k stays 1, a full row.
    const float k = m_SwingScale < 0.5f ? 1.0f : 2.0f - 2.0f * m_SwingScale;
    // With no swing this puts the rows' left edge a quarter of the item's width left of its
    // centre, whatever MaxWidth is.
    float x = (MaxWidth - w / 2.0f) / 2.0f;
    float y = -(h / 4.0f) * k;
    const float s = std::sin(m_SwingAngle);
    // The bend of a row, used both as its sideways step and as its rotation. For four rows it runs
    // 2, 0.5, -1, -2.5 times s * m_SwingScale, so the column curves one way and then back.
    float dx = static_cast<float>(GetCount()) * 0.5f * s * m_SwingScale;
    // The swing advances once per layout pass, not by elapsed time, so an extra GetSize call on an
    // open column speeds it up.
    m_SwingAngle += kSwingStep;
    for (const int32_t Index : Menu) {
        if (Index < 0) continue;
        GetChild(Index)->SetSize(MaxWidth, h);
        x += 2.0f * dx;
        y -= (h / 2.0f) * k;
        SetChildPosition(Index, {x, y});
        SetChildRotation(Index, dx);
        dx -= 1.5f * s * m_SwingScale;
        y -= h / 2.0f;
    }
    m_SwingScale *= kSwingDecay;
}

void TestItemImpl::Load()
{
    // Each instance is made only while its pointer is null, so calling this on every pump and draw
    // is cheap, and one that could not be made is tried again next time.
    if (!m_pBackground &&
        RenderAccess::CreateInstance("white", IID_IXSpriteSetInstance, m_pBackground) == RenderResult::kMade) {
        m_pBackground->SetFrameCount(1);
        m_pBackground->SetFrameOffset(0, 0.0f, 0.0f);
        m_pBackground->SetFrameSize(0, 1.0f, 1.0f);
        m_pBackground->SetSpriteCount(1);
        m_pBackground->SetSpriteColour(0, kGuiTestBackgroundStart);
        m_pBackground->SetSpriteEnable(0, false);
        m_pBackground->SetSpriteFrame(0, 0);
    }
    if (!m_pLabel) m_pLabel = GuiTestMakeText(IXTextInstance::kAlign_Left, m_Label);
    if (!m_pValue) m_pValue = GuiTestMakeText(IXTextInstance::kAlign_Right, m_Value);
}

XColor4ub TestItemImpl::GetBackgroundColour() const
{
    // The entry whose id is that of "GuiTest" keeps the closed colour even while open.
    return (GetId() == Hash::Of("GuiTest") || !AreAnyFlags(kTestFlag_Open)) ? kGuiTestClosed : kGuiTestOpen;
}

void TestItemImpl::ApplyTextColours()
{
    const XColor4ub Colour = m_bHighlighted ? kGuiTestWhite : kGuiTestLabel;
    if (m_pLabel) m_pLabel->SetColour(Colour);
    if (m_pValue) m_pValue->SetColour(Colour);
}

int32_t TestItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return ListItemImpl::Draw(Order, Transform);
    }
    Load();
    const ScreenMode& Mode = ScreenImpl::GetMode();
    const float w = GetWidth();
    const float h = GetHeight();
    if (m_pBackground) {
        m_pBackground->SetSpriteEnable(0, true);
        m_pBackground->SetSpriteColour(0, GetBackgroundColour());
        m_pBackground->Refresh();
        m_pBackground->SetLayer(Mode.LayerName, Order);
        Transform3D Matrix = Transform3D::Compose(Mode.Transform, Transform);
        // Scaling the columns acts before rotation and translation, so the sprite stretches along
        // its own axes: -1..1 becomes -w/2..w/2 across.
        Matrix.ScaleColumns({w / 2.0f, h / 2.0f, 0.0f});
        m_pBackground->SetMatrix(RenderAccess::ToMatrix(Matrix));
        // Each instance drawn takes one order, and the first unused one is passed on to the list;
        // an instance that is null leaves no gap.
        ++Order;
    }
    // The texts sit at the bar's ends along its rotated axes, unscaled by the transform.
    ChildLayout Axes;
    Axes.SetRotation(Transform.Angle());
    ApplyTextColours();
    const struct
    {
        IXTextInstance* pText;
        float x;
    } Texts[] = {{m_pLabel, 2.0f - w / 2.0f}, {m_pValue, w / 2.0f - 2.0f}};
    for (const auto& Placed : Texts) {
        if (!Placed.pText) continue;
        const Vector2 Offset = Axes.Transform(Vector2{Placed.x, 0.0f});
        ChildLayout At = Transform;
        At.x += Offset.x;
        At.y += Offset.y;
        Transform3D Matrix = Transform3D::Compose(Mode.Transform, At);
        Matrix.ScaleColumns({kTextSize, kTextSize, kTextSize});
        Placed.pText->SetLayer(Mode.LayerName, Order);
        Placed.pText->SetMatrix(RenderAccess::ToMatrix(Matrix));
        ++Order;
    }
    // Drawn every frame while shown: the next pump lays the menu out again (the swing).
    ScreenImpl::InvalidateLayout();
    return ListItemImpl::Draw(Order, Transform);
}

void TestItemImpl::Unload()
{
    m_pLabel = nullptr;
    m_pValue = nullptr;
    m_pBackground = nullptr;
    ListItemImpl::Unload();
}

bool TestItemImpl::HandleEvent(BaseEventImpl* Event)
{
    switch (Event->GetKind()) {
    case kEvent_Kill:
        return false;
    case kEvent_FocusGained:
    case kEvent_FocusLost:
        // A focus event about another item must not change this one's highlight. The colours are
        // set at once on texts already made; Draw sets them again, which covers texts made later.
        if (static_cast<ItemEventImpl*>(Event)->GetItem() == this) {
            m_bHighlighted = Event->GetKind() == kEvent_FocusGained;
            ApplyTextColours();
        }
        return true;
    case kEvent_InputPressReleased:
        return Navigate(Event);
    default:
        return true;
    }
}

// Select is acted on by the event's item itself, whereas directions are acted on by the menu that
// directly holds that item. Other items hand a direction to their parent's HandleEvent, so it
// climbs from the focused entry to its menu.
bool TestItemImpl::Navigate(BaseEventImpl* Event)
{
    if (!Event->IsKindOf(InputEventImpl::g_TypeId)) return true;
    const auto* Input = static_cast<InputEventImpl*>(Event);
    const Channels& c = GetChannels();
    const int32_t Channel = Input->GetChannel();
    const int32_t User = Input->GetUser();
    TestItemImpl* EventItem = Ref<TestItemImpl>::CheckType(Input->GetItem());

    if (Channel == c.Select) {
        if (EventItem != this) return true;
        if (GetCount() > 0) {
            SetOpen(this, User, !AreAnyFlags(kTestFlag_Open));
        } else if (GetHandler() && m_pfnAction) {
            GetHandler()(this, nullptr);
            // Choosing a leaf closes the whole chain, the bar included.
            for (BaseItemImpl* p = this; p; p = static_cast<BaseItemImpl*>(p->GetParent())) {
                TestItemImpl* Menu = p->IsKindOf(g_TypeId) ? static_cast<TestItemImpl*>(p) : nullptr;
                if (!Menu) break;
                // The order from leaf to root matters: a submenu closed on its own turn is still
                // shown, and the next level up then finds it closed and hides it.
                SetOpen(Menu, User, false);
            }
        }
        return true;
    }
    const bool bUp = Channel == c.Up;
    if (!bUp && Channel != c.Down && Channel != c.Left && Channel != c.Right) return true;
    const bool bRow = AreAnyFlags(kTestFlag_Horizontal);
    if (bUp && bRow) return true;
    if (!EventItem || EventItem->GetParent() != this) {
        TreeItemImpl* Parent = GetParent();
        return Parent ? Parent->HandleEvent(Event) : false;
    }
    const int32_t Ordinal = EventItem->m_Ordinal;
    // In a row Left and Right step and Down opens the focused entry; in a column Up and Down step,
    // Right opens the focused entry and Left closes this menu. Stepping past either end finds no
    // ordinal and changes nothing.
    if (bUp) SelectByOrdinal(this, User, Ordinal - 1);
    else if (Channel == c.Down) bRow ? SetOpen(EventItem, User, true) : SelectByOrdinal(this, User, Ordinal + 1);
    else if (Channel == c.Left) bRow ? SelectByOrdinal(this, User, Ordinal - 1) : SetOpen(this, User, false);
    else bRow ? SelectByOrdinal(this, User, Ordinal + 1) : SetOpen(EventItem, User, true);
    return true;
}

Ref<TestItemImpl> GetTestRoot()
{
    return Ref<TestItemImpl>(CoreImpl::GetTest());
}

}  // namespace Gui
