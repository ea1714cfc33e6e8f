/*
 * Holds an ordered set of child items with a parallel array of placements, reads both from a data
 * record and draws the children through them. A child and its layout share one index, so inserts,
 * removals and moves shift both arrays alike. InsertAt and ReplaceAt set the parent and take a
 * counted reference; the private Release undoes both. A child that is itself a list reads its
 * block through the same constructor, so reading recurses: a file-wide counter bounds the depth,
 * and a cursor with size 0 tells each level to stop.
 */
#include "Grubs/Gui/GuiListItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>

namespace {

// Lists being read from a record around the current one.
int32_t g_GuiListReadDepth = 0;

bool GuiListReportIndex(bool bValid)
{
    if (!bValid) QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index < GetCount())");
    return bValid;
}

}  // namespace

namespace Gui {

ListItemImpl::ListItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    // The counter spans nested constructors: ReadChildren calls a factory, which may build another
    // list and come back here. The 64th level is still read and the 65th is refused. Both paths
    // lower the counter again, so the next record starts from 0.
    const int32_t g_ReadDepth = ++g_GuiListReadDepth;
    if (g_ReadDepth > kMaxReadDepth) {
        QelAssertFailed(__FILE__, __LINE__, "g_ReadDepth <= kMaxReadDepth");
        StopReading(Cursor);
    } else {
        ReadBlock(Cursor);
    }
    --g_GuiListReadDepth;
}

ListItemImpl::~ListItemImpl()
{
    // A child that someone else still references outlives the list, so its parent pointer must be
    // cleared before the list is gone.
    RemoveAll();
}

ObjectImpl* ListItemImpl::Factory(DataCursor& Cursor)
{
    return new ListItemImpl(Cursor);
}

bool ListItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void ListItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void ListItemImpl::StopReading(DataCursor& Cursor)
{
    // The pointer moves by the size that is left, so this has to come before the size is zeroed.
    if (Cursor.m_Data) Cursor.m_Data += Cursor.m_Size;
    Cursor.m_Size = 0;
}

void ListItemImpl::ReadBlock(DataCursor& Cursor)
{
    // A list whose record has ended (read short, or given up by a child) reads nothing more.
    if (Cursor.m_Size == 0) return;
    uint32_t Count = 0;
    Cursor.Read(Count);
    // The product is formed in 64 bits. In 32 bits a Count of 143165577 times 30 would wrap to 14
    // and pass the test. With 300 bytes left, 10 children are accepted and 11 are refused.
    if (!(uint64_t(Count) * kMinChildBlockSize <= Cursor.m_Size)) {
        QelAssertFailed(__FILE__, __LINE__, "Count * kMinChildBlockSize <= Cursor.m_Size");
        StopReading(Cursor);
        return;
    }
    ReadChildren(Cursor, Count);
    if (Cursor.m_Size == 0) return;
    ReadLayouts(Cursor);
}

void ListItemImpl::ReadChildren(DataCursor& Cursor, uint32_t Count)
{
    // One allocation for the whole block, so that the Add calls below do not grow the arrays 4
    // slots at a time.
    Reserve(m_Capacity + static_cast<int32_t>(Count));
    for (uint32_t i = 0; i < Count; ++i) {
        if (Cursor.m_Size == 0) return;
        uint32_t TypeId = 0;
        Cursor.Read(TypeId);
        const TypeLibImpl::Factory Factory = TypeLibImpl::Find(TypeId);
        uint32_t HandlerId = 0;
        Cursor.Read(HandlerId);
        if (!Factory) {
            // The child's fields cannot be skipped without its class.
            QelAssertFailed(__FILE__, __LINE__, "(Factory != 0) && \"Invalid gui Factory identified\"");
            StopReading(Cursor);
            return;
        }
        ItemHandler Handler = nullptr;
        // An empty id means that the child has no handler, which is no error. Only an id that is
        // set but not found is reported, and the child is still built.
        if (!Hash::IsEmpty(HandlerId)) {
            Handler = HookLibImpl::Find(HandlerId);
            if (!Handler) QelAssertFailed(__FILE__, __LINE__, "(Handler != 0) && \"Invalid gui Handler identified\"");
        }
        // The factory reads from the same cursor, which leaves it at the next child's type id. If
        // the child gives up, the size is 0 and the loop ends on its next pass.
        ObjectImpl* Temp = Factory(Cursor);
        if (!Temp || !Temp->IsKindOf(BaseItemImpl::g_TypeId)) {
            QelAssertFailed(__FILE__, __LINE__, "Temp->IsKindOf(BaseItemImpl::g_TypeId)");
            // Counted once so that its release ends it.
            Ref<ObjectImpl>(Temp).Release();
            continue;
        }
        BaseItemImpl* Child = static_cast<BaseItemImpl*>(Temp);
        Child->SetHandler(Handler);
        // Add makes the first counted reference to the new child.
        Add(Child);
    }
}

void ListItemImpl::ReadLayouts(DataCursor& Cursor)
{
    uint32_t Count = 0;
    Cursor.Read(Count);
    if (!(uint64_t(Count) * kLayoutEntrySize <= Cursor.m_Size)) {
        QelAssertFailed(__FILE__, __LINE__, "Count * kLayoutEntrySize <= Cursor.m_Size");
        StopReading(Cursor);
        return;
    }
    // Count is below 2^31: the record holds 12 bytes for each.
    for (uint32_t i = 0; i < Count; ++i) {
        // Entries beyond the children are read all the same, so the data after them stays aligned.
        ChildLayout Layout;
        Layout.Read(Cursor);
        SetLayout(static_cast<int32_t>(i), Layout);
    }
}

void ListItemImpl::Reserve(int32_t Capacity)
{
    // The arrays only ever grow. On the first call both are still null, and with m_Count 0 the
    // copies below touch nothing.
    if (Capacity <= m_Capacity) return;
    auto Children = std::make_unique<BaseItemImpl*[]>(static_cast<size_t>(Capacity));
    auto Layouts = std::make_unique<ChildLayout[]>(static_cast<size_t>(Capacity));
    std::copy_n(m_Children.get(), m_Count, Children.get());
    std::copy_n(m_Layouts.get(), m_Count, Layouts.get());
    m_Children = std::move(Children);
    m_Layouts = std::move(Layouts);
    m_Capacity = Capacity;
}

bool ListItemImpl::IsIndexValid(int32_t Index) const
{
    return GuiListReportIndex((0 <= Index) && (Index < GetCount()));
}

bool ListItemImpl::IsUserValid(int32_t UserIndex)
{
    if ((0 <= UserIndex) && (UserIndex < kMaxUsers)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= UserIndex) && (UserIndex < kMaxUsers)");
    return false;
}

int32_t ListItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    // The order answered by the base is dropped: the list itself takes no place in the drawing
    // order.
    BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    // Each child starts at the order the one before it answered. From Order 5, three children that
    // use one place each make the list answer 8.
    for (int32_t i = 0; i < m_Count; ++i)
        Order = m_Children[i]->Draw(Order, ChildLayout::Compose(Transform, m_Layouts[i]));
    return Order;
}

void ListItemImpl::Unload()
{
    for (int32_t i = 0; i < m_Count; ++i) m_Children[i]->Unload();
}

void ListItemImpl::Add(BaseItemImpl* Item)
{
    InsertAt(m_Count, Item);
}

void ListItemImpl::AddFirst(BaseItemImpl* Item)
{
    InsertAt(0, Item);
}

void ListItemImpl::InsertAt(int32_t Index, BaseItemImpl* Item)
{
    if (!((0 <= Index) && (Index <= GetCount()))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Index) && (Index <= GetCount())");
        return;
    }
    QELASSERT(Item != 0);
    if (!Item) return;
    // The item's own check reports an item that already has a parent, which keeps it: it is
    // then left where it is.
    const TreeItemImpl* OldParent = Item->GetParent();
    // OldParent has to be read before this call. Afterwards a newly accepted item also has a
    // parent, and the test below could not tell the two cases apart.
    Item->SetParent(this);
    if (OldParent) return;

    if (m_Count == m_Capacity) Reserve(m_Capacity + 4);
    // Opens a gap by copying from the back, so no entry is overwritten before it has moved. With A
    // B C and Index 1, C moves first and then B, which leaves slot 1 free. The growth above
    // guarantees the extra slot at the end.
    std::copy_backward(m_Children.get() + Index, m_Children.get() + m_Count, m_Children.get() + m_Count + 1);
    std::copy_backward(m_Layouts.get() + Index, m_Layouts.get() + m_Count, m_Layouts.get() + m_Count + 1);
    m_Children[Index] = Item;
    m_Layouts[Index] = ChildLayout::Identity();
    ++m_Count;
    AddRef(Item);
    ScreenImpl::InvalidateLayout();
}

void ListItemImpl::ReplaceAt(int32_t Index, BaseItemImpl* Item)
{
    if (!IsIndexValid(Index)) return;
    QELASSERT(Item != 0);
    if (!Item) return;
    const TreeItemImpl* OldParent = Item->GetParent();
    Item->SetParent(this);
    if (OldParent) return;

    BaseItemImpl* Old = m_Children[Index];
    AddRef(Item);
    Item->SetSize(Old->GetWidth(), Old->GetHeight());
    m_Children[Index] = Item;
    // Released last: the old child's size was needed above, and its slot already names the new
    // item if the release deletes it.
    Release(Old);
    ScreenImpl::InvalidateLayout();
}

void ListItemImpl::RemoveAt(int32_t Index)
{
    if (!IsIndexValid(Index)) return;
    BaseItemImpl* Child = m_Children[Index];
    Child->Unload();
    std::copy(m_Children.get() + Index + 1, m_Children.get() + m_Count, m_Children.get() + Index);
    std::copy(m_Layouts.get() + Index + 1, m_Layouts.get() + m_Count, m_Layouts.get() + Index);
    --m_Count;
    ScreenImpl::InvalidateLayout();
    // By now the arrays and the count no longer contain the child, so anything its destruction
    // sets off finds the list consistent.
    Release(Child);
}

void ListItemImpl::RemoveAll()
{
    const int32_t Count = m_Count;
    for (int32_t i = 0; i < Count; ++i) Release(m_Children[i]);
    m_Count = 0;
    // The hit regions may still name the released children.
    if (Count > 0) ScreenImpl::InvalidateLayout();
}

void ListItemImpl::Release(BaseItemImpl* Child)
{
    // The parent goes first, because the release may delete the child.
    Child->SetParent(nullptr);
    ObjectImpl::Release(Child);
}

void ListItemImpl::MoveToFirst(int32_t Index)
{
    if (!IsIndexValid(Index) || Index == 0) return;
    BaseItemImpl* Child = m_Children[Index];
    const ChildLayout Layout = m_Layouts[Index];
    // Entries 0 to Index-1 move up one slot and overwrite the one at Index, which is why the child
    // and its layout were copied out first.
    std::copy_backward(m_Children.get(), m_Children.get() + Index, m_Children.get() + Index + 1);
    std::copy_backward(m_Layouts.get(), m_Layouts.get() + Index, m_Layouts.get() + Index + 1);
    m_Children[0] = Child;
    m_Layouts[0] = Layout;
    // Selections follow the children. With Index 3, a selection of 3 becomes 0, those of 0 to 2
    // become 1 to 3, and 4 or -1 stays as it is.
    for (int32_t User = 0; User < kMaxUsers; ++User) {
        const int32_t s = GetUserIndex(User);
        if (s == Index) SetUserIndex(User, 0);
        else if (0 <= s && s < Index) SetUserIndex(User, s + 1);
    }
    ScreenImpl::InvalidateLayout();
}

void ListItemImpl::MoveToLast(int32_t Index)
{
    if (!IsIndexValid(Index) || Index == m_Count - 1) return;
    BaseItemImpl* Child = m_Children[Index];
    const ChildLayout Layout = m_Layouts[Index];
    std::copy(m_Children.get() + Index + 1, m_Children.get() + m_Count, m_Children.get() + Index);
    std::copy(m_Layouts.get() + Index + 1, m_Layouts.get() + m_Count, m_Layouts.get() + Index);
    m_Children[m_Count - 1] = Child;
    m_Layouts[m_Count - 1] = Layout;
    // The mirror of MoveToFirst. With 5 children and Index 1, a selection of 1 becomes 4, those of
    // 2 to 4 become 1 to 3, and 0 or -1 stays.
    for (int32_t User = 0; User < kMaxUsers; ++User) {
        const int32_t s = GetUserIndex(User);
        if (s == Index) SetUserIndex(User, m_Count - 1);
        else if (s > Index) SetUserIndex(User, s - 1);
    }
    ScreenImpl::InvalidateLayout();
}

BaseItemImpl* ListItemImpl::GetChild(int32_t Index) const
{
    return IsIndexValid(Index) ? m_Children[Index] : nullptr;
}

int32_t ListItemImpl::IndexOf(const BaseItemImpl* Item) const
{
    for (int32_t i = 0; i < m_Count; ++i)
        if (m_Children[i] == Item) return i;
    return -1;
}

int32_t ListItemImpl::FindIndexById(uint32_t Id) const
{
    for (int32_t i = 0; i < m_Count; ++i)
        if (m_Children[i]->GetId() == Id) return i;
    return -1;
}

BaseItemImpl* ListItemImpl::FindById(uint32_t Id) const
{
    const int32_t i = FindIndexById(Id);
    // A miss is an ordinary answer here. Passing -1 on to GetChild would report it as a bad index.
    return i < 0 ? nullptr : m_Children[i];
}

BaseItemImpl* ListItemImpl::FindPath(const char* pszPath) const
{
    const ListItemImpl* List = this;
    const char* pszSegment = pszPath ? pszPath : "";
    for (;;) {
        const char* pszDot = std::strchr(pszSegment, '.');
        const size_t uLength = pszDot ? static_cast<size_t>(pszDot - pszSegment) : std::strlen(pszSegment);
        // The segment is hashed in place by its length, without a copy. For "a.b" the first pass
        // looks for "a" in this list and the second for "b" among the children of "a".
        BaseItemImpl* Child = List->FindById(Hash::Of(pszSegment, uLength));
        if (!Child || !pszDot) return Child;
        // Checked before the cast: only a list has children to search for the next segment.
        if (!Child->IsKindOf(ListItemImpl::g_TypeId)) return nullptr;
        List = static_cast<const ListItemImpl*>(Child);
        pszSegment = pszDot + 1;
    }
}

const ChildLayout* ListItemImpl::GetLayout(int32_t Index) const
{
    // The pointer leads into m_Layouts, so it is valid only until the array is reallocated. After
    // an insertion, removal or move it may name another child's record.
    return IsIndexValid(Index) ? &m_Layouts[Index] : nullptr;
}

void ListItemImpl::SetLayout(int32_t Index, const ChildLayout& Layout)
{
    // The placement setters only write the record. Unlike changes of the children, they do not
    // invalidate the layout.
    if (IsIndexValid(Index)) m_Layouts[Index] = Layout;
}

Vector2 ListItemImpl::GetChildPosition(int32_t Index) const
{
    return IsIndexValid(Index) ? m_Layouts[Index].GetTranslation() : Vector2{};
}

void ListItemImpl::SetChildPosition(int32_t Index, Vector2 Position)
{
    if (IsIndexValid(Index)) m_Layouts[Index].SetTranslation(Position);
}

void ListItemImpl::SetChildRotation(int32_t Index, float Degrees)
{
    if (IsIndexValid(Index)) m_Layouts[Index].SetRotation(Degrees);
}

float ListItemImpl::GetChildRotation(int32_t Index) const
{
    return IsIndexValid(Index) ? m_Layouts[Index].Angle() : 0.0f;
}

void ListItemImpl::SetUserIndex(int32_t UserIndex, int32_t ItemIndex)
{
    if (!IsUserValid(UserIndex)) return;
    if (!((-1 <= ItemIndex) && (ItemIndex < 255) && (ItemIndex < GetCount()))) {
        QelAssertFailed(__FILE__, __LINE__, "(-1 <= ItemIndex) && (ItemIndex < 255) && (ItemIndex < GetCount())");
        return;
    }
    // Stored as index + 1, so the zero-filled array starts with nothing selected. Index 254
    // becomes 255, the largest value a byte holds, hence the limit of 255 in the check.
    m_UserIndices[UserIndex] = static_cast<uint8_t>(ItemIndex + 1);
}

int32_t ListItemImpl::GetUserIndex(int32_t UserIndex)
{
    if (!IsUserValid(UserIndex)) return -1;
    // The stored value is index + 1, so it is compared with the count itself. With 3 children left
    // and 5 stored (index 4), the last child, index 2, becomes the selection. In an empty list
    // m_Count - 1 is -1, which clears it. The correction is written back, so this getter can
    // change the list.
    if (m_UserIndices[UserIndex] > m_Count) SetUserIndex(UserIndex, m_Count - 1);
    return m_UserIndices[UserIndex] - 1;
}

}  // namespace Gui
