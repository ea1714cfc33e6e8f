/*
 * Turns a text into a book of atoms and a view of pages, and shows one page of it. Setting a text
 * parses, measures and lays it out at the item's current size, then selects page 0. Selecting a
 * page makes its embedded items and the corner items list children, while text instances wait for
 * the first draw. The shown page's instances are held by its font atoms in the book and listed by
 * index in the view, so they must be released before the page changes or the book goes.
 */
#include "Grubs/Gui/GuiFlowItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace Gui {

FlowItemImpl::FlowItemImpl(DataCursor& Cursor) : ListItemImpl(Cursor)
{
    Text Source;
    Cursor.Read(Source);
    // The layout takes the item's width and height, so this comes after the base constructor has
    // had the cursor.
    SetText(Source);
}

FlowItemImpl::~FlowItemImpl()
{
    // Unload finds the instances through the book and view, so it must run before Free drops both.
    Unload();
    Free();
}

ObjectImpl* FlowItemImpl::Factory(DataCursor& Cursor)
{
    return new FlowItemImpl(Cursor);
}

bool FlowItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ListItemImpl::IsKindOf(TypeId);
}

void FlowItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FlowItemImpl::Free()
{
    m_PageIndex = -1;
    m_CurrentPage = -1;
    m_pView.reset();
    m_pBook.reset();
}

const FlowPage* FlowItemImpl::CurrentPage() const
{
    // m_CurrentPage is set only to an index within the view and goes back to -1 with it, so it
    // needs no upper check here.
    return m_pView && m_CurrentPage >= 0 ? &m_pView->Pages[m_CurrentPage] : nullptr;
}

void FlowItemImpl::SetText(const Text& NewText)
{
    // A text that cannot be laid out shows "!", once: a flow too small even for that stays empty.
    if (!Build(NewText)) {
        Text Fallback;
        Fallback.FromString("!");
        Build(Fallback);
    }
    // Build left the page index at -1, so this call is not taken for a repeat of the page shown.
    SetPage(0);
    ScreenImpl::InvalidateLayout();
}

bool FlowItemImpl::Build(const Text& NewText)
{
    m_Source = NewText;
    Unload();
    Free();
    m_pBook = std::make_unique<FlowBook>();
    m_pView = std::make_unique<FlowView>();
    m_LastStates = 0;
    // An empty text counts as laid out: the view has no pages and no "!" replaces it.
    if (m_Source.IsEmpty()) return true;
    m_pBook->Parse(m_Source.GetChars());
    m_pBook->Measure();
    const FlowLayout::Result Found = FlowLayout::Run(*m_pBook, GetWidth(), GetHeight(), *m_pView);
    m_LastStates = Found.States;
    return Found.bFound;
}

void FlowItemImpl::SetTextF(const char* pszFormat, ...)
{
    Text Formatted;
    va_list Args;
    va_start(Args, pszFormat);
    FormatItemText(this, Formatted, pszFormat, Args);
    va_end(Args);
    SetText(Formatted);
}

void FormatItemText(const FlowItemImpl*, Text& Out, const char* pszFormat, va_list Args)
{
    char Buff[FlowItemImpl::kFormatSize];
    // Gives the strlen below an empty text if formatting fails without writing anything.
    Buff[0] = '\0';
    const int Size = QelVsnprintf(Buff, sizeof(Buff), pszFormat, Args);
    // The terminator needs a byte too: a size of 127 passes and 128 is reported.
    if (!((Size >= 0) && (Size < static_cast<int>(sizeof(Buff)))))
        QelAssertFailed(__FILE__, __LINE__, "(Size >= 0) && (Size < sizeof(Buff))");
    // A copy: the buffer is this call's, never a text of the table that FromString keeps by pointer.
    Out.SetChars(Buff, std::strlen(Buff));
}

void FlowItemImpl::SetPage(int32_t Index)
{
    if (Index == m_PageIndex) return;
    // Must come before m_CurrentPage changes, since Unload releases the instances of the page that
    // index names.
    Unload();
    RemoveAll();
    if (m_pView && Index >= 0 && Index < GetPageCount()) {
        m_PageIndex = Index;
        m_CurrentPage = Index;
        for (int32_t Atom : m_pView->Pages[Index].Items) Add(m_pBook->GetAtoms()[Atom].Item.Get());
    }
    if (m_pBook) AddCorners();
    ScreenImpl::InvalidateLayout();
}

void FlowItemImpl::AddCorners()
{
    static const FlowCorner kOrder[] = {kCorner_TopRight, kCorner_TopLeft, kCorner_BottomRight, kCorner_BottomLeft};
    for (FlowCorner Corner : kOrder) {
        BaseItemImpl* pItem = m_pBook->GetCorner(Corner).Get();
        if (!pItem) continue;
        const bool bRight = Corner == kCorner_TopRight || Corner == kCorner_BottomRight;
        const bool bTop = Corner == kCorner_TopRight || Corner == kCorner_TopLeft;
        // Positions are those of centres, measured from the flow's centre. In a flow 400 wide, an
        // item 100 wide gets x = 150, which puts its right edge at 200, the flow's own edge.
        const float x = (GetWidth() - pItem->GetWidth()) / 2;
        const float y = (GetHeight() - pItem->GetHeight()) / 2;
        Add(pItem);
        SetChildPosition(GetCount() - 1, {bRight ? x : -x, bTop ? y : -y});
    }
}

void FlowItemImpl::Load()
{
    if (m_bLoaded || !CurrentPage()) return;
    m_bLoaded = true;
    FlowPage& Page = m_pView->Pages[m_CurrentPage];
    std::vector<FlowAtom>& Atoms = m_pBook->GetAtoms();
    const char* pText = m_pBook->GetText().c_str();
    auto MakeInstance = [&](int32_t FontAtom) {
        FlowAtom& Font = Atoms[FontAtom];
        if (Font.pInstance) return;
        if (RenderAccess::CreateInstance(Font.FontName.c_str(), IID_IXTextInstance, Font.pInstance) == RenderResult::kNotMade)
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        if (!Font.pInstance) return;
        Font.pInstance->SetActive(true);
        Page.Instances.push_back(FontAtom);
    };
    int32_t Current = Page.Font;
    if (Current >= 0) MakeInstance(Current);
    const int32_t End = Page.End < 0 ? static_cast<int32_t>(Atoms.size()) : Page.End;
    // Page.Font, made above, is the font in effect before the page's first atom. A negative First
    // marks a page without atoms, so the loop starts at its end.
    for (int32_t i = Page.First < 0 ? End : Page.First; i < End; ++i) {
        const FlowAtom& Atom = Atoms[i];
        if (Atom.Type == kAtom_Font) {
            Current = i;
            MakeInstance(i);
        } else if (Atom.Type == kAtom_Word && Current >= 0 && Atoms[Current].pInstance) {
            Atoms[Current].pInstance->AppendText(pText + Atom.Begin, pText + Atom.End, Atom.X, Atom.Y, Atom.Height,
                                                 Atoms[Current].FontColour.ToRgba());
        }
    }
}

int32_t FlowItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    const float W = GetWidth();
    const float H = GetHeight();
    if (const FlowPage* pPage = CurrentPage()) {
        // Layout space has its origin at the bottom left corner, the item at its centre.
        ChildLayout Origin = ChildLayout::Identity();
        Origin.SetTranslation({-W / 2, -H / 2});
        const ScreenMode& Mode = ScreenImpl::GetMode();
        const XMatrix43f Matrix = RenderAccess::ToMatrix(Transform3D::Compose(Transform3D::Compose(Mode.Transform, Transform), Origin));
        for (int32_t FontAtom : pPage->Instances) {
            IXTextInstance* pInstance = m_pBook->GetAtoms()[FontAtom].pInstance;
            pInstance->SetLayer(Mode.LayerName, Order++);
            pInstance->SetMatrix(Matrix);
        }
        for (int32_t ItemAtom : pPage->Items) {
            const FlowAtom& Atom = m_pBook->GetAtoms()[ItemAtom];
            // A page index outside the view removes the embedded items but keeps the current page,
            // so an item may be no child here.
            const int32_t Child = IndexOf(Atom.Item.Get());
            if (Child >= 0)
                SetChildPosition(Child, {Atom.X + Atom.Width / 2 - W / 2, Atom.Y + Atom.Height / 2 - H / 2});
        }
    }
    // The children draw from the order that follows the last text instance.
    return ListItemImpl::Draw(Order, Transform);
}

void FlowItemImpl::Unload()
{
    if (m_bLoaded) {
        m_bLoaded = false;
        if (m_pView && m_CurrentPage >= 0) {
            FlowPage& Page = m_pView->Pages[m_CurrentPage];
            for (int32_t FontAtom : Page.Instances) m_pBook->GetAtoms()[FontAtom].pInstance = nullptr;
            Page.Instances.clear();
        }
    }
    ListItemImpl::Unload();
}

bool FlowItemImpl::StripTags(XString& Text)
{
    std::string Plain = Text.CStr();
    // The answer tells whether any text is left, not whether a tag was found: "abc" gives true and
    // "{Page}" false.
    const bool bAny = StripFlowTags(Plain);
    Text = Plain.c_str();
    return bAny;
}

}  // namespace Gui
