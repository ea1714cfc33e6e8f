#pragma once
// The container item: an ordered array of children, each placed in the list's own space by a
// layout record (a 2x2 matrix and an offset), and per GUI user the child that user has selected.
// The selections are the focus path: the core finds each user's focus by following them down
// from the root. Grids, forms and every screen derive from it.
//
// Type tree: ListItemImpl, BaseItemImpl, ObjectImpl.
//
// The list holds one counted reference on each child and is the child's parent; an item is the
// child of at most one list, and adding an item that has a parent is reported and adds nothing.
// Children are drawn in array order, so later ones lie over earlier ones.
//
// Every change of the children (add, insert, replace, remove, remove all, move) clears the
// screen's layout-valid flag: hit regions name items by plain pointer, and a released child must
// not be hit before the next relayout. Selections are not adjusted by insertions or removals
// (GetUserIndex clamps one that has fallen outside the list); the moves adjust them.
//
// Index checks report ("(0 <= Index) && (Index < GetCount())" and the like) and then touch
// nothing: getters answer null, -1 or zeros, setters do nothing.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGeometry.h"

#include <cstdint>
#include <memory>

namespace Gui {

class DataCursor;

// The list's own bits of the flags word: how the focus search goes through its children.
enum ListFlag : uint32_t
{
    kListFlag_FocusChildren = 0x40,  // the search descends into the children
    kListFlag_FocusFromLast = 0x80,  // and starts at the last child, not the selected one
};

class ListItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("ListItemImpl");

    // Bytes a child block takes at least (type id, handler id, the base record) and a layout
    // entry takes: counts that the rest of a record cannot hold are refused before anything is
    // allocated for them.
    static constexpr uint32_t kMinChildBlockSize = 30;
    static constexpr uint32_t kLayoutEntrySize = 12;
    // Lists nested deeper than this in one record are refused, so a record cannot exhaust the
    // stack of the readers and of the recursive walks over the tree.
    static constexpr int32_t kMaxReadDepth = 64;

    // Empty: no children, no selections.
    ListItemImpl() = default;
    // The base record, then the child count N (u32), N child blocks (type id, handler id, the
    // child's record), the layout count M (u32) and M entries (x, y, degrees as float32) for
    // children 0 .. M-1. Reported, the rest of the record then left unread (the cursor moves to
    // its end, where every list around this one stops too): a count the rest of the record
    // cannot hold ("Count * kMinChildBlockSize <= Cursor.m_Size", "Count * kLayoutEntrySize <=
    // Cursor.m_Size"), a type id without a factory ("(Factory != 0) && \"Invalid gui Factory
    // identified\""; the children built so far stay) and nesting beyond kMaxReadDepth ("g_ReadDepth
    // <= kMaxReadDepth"). A handler id the hook library lacks ("(Handler != 0) && \"Invalid gui
    // Handler identified\"") leaves the child without a handler; a factory result that is no item
    // ("Temp->IsKindOf(BaseItemImpl::g_TypeId)") is released. Layout entries beyond the children
    // are reported by the index check, read and dropped.
    explicit ListItemImpl(DataCursor& Cursor);
    // Releases the children (RemoveAll).
    ~ListItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Registers the list's own hit region when shown and active; a hidden list unloads its
    // subtree and answers Order. Otherwise each child draws with the list's transform applied
    // after its layout record; answers the order after the last child.
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    // Every child's Unload, in order.
    void Unload() override;

    // Children get the identity layout record. The arrays grow by 4 slots when full.
    void Add(BaseItemImpl* Item);
    void AddFirst(BaseItemImpl* Item);
    // Index 0 .. count; count appends.
    void InsertAt(int32_t Index, BaseItemImpl* Item);
    // The new item takes the old child's slot, size and layout record; the old child is released
    // without Unload.
    void ReplaceAt(int32_t Index, BaseItemImpl* Item);
    // Unload, then the child is released and the later children move down.
    void RemoveAt(int32_t Index);
    // Releases every child without Unload; capacity and selections stay.
    void RemoveAll();
    // The child and its record go to index 0 (MoveToFirst) or count-1 (MoveToLast); selections
    // follow the children they named. Nothing changes when the child is there already.
    void MoveToFirst(int32_t Index);
    void MoveToLast(int32_t Index);

    BaseItemImpl* GetChild(int32_t Index) const;
    // The first match from index 0, or -1 / null.
    int32_t IndexOf(const BaseItemImpl* Item) const;
    int32_t FindIndexById(uint32_t Id) const;
    BaseItemImpl* FindById(uint32_t Id) const;
    // Segments separated by "." name children by id (an empty segment names id 5381); every
    // segment but the last must name a list. Null when a segment finds nothing; a null path is
    // the empty one.
    BaseItemImpl* FindPath(const char* pszPath) const;

    // Null for a bad index.
    const ChildLayout* GetLayout(int32_t Index) const;
    void SetLayout(int32_t Index, const ChildLayout& Layout);
    // The offset part of the child's record; zeros for a bad index.
    Vector2 GetChildPosition(int32_t Index) const;
    void SetChildPosition(int32_t Index, Vector2 Position);
    // The matrix part becomes the rotation; the offset stays.
    void SetChildRotation(int32_t Index, float Degrees);
    // The angle of the child's matrix in degrees; 0 for a bad index.
    float GetChildRotation(int32_t Index) const;

    // Index -1 .. min(count, 255) - 1; -1 selects nothing. A bad user ("(0 <= UserIndex) &&
    // (UserIndex < kMaxUsers)") or index ("(-1 <= ItemIndex) && (ItemIndex < 255) && (ItemIndex <
    // GetCount())") is reported and changes nothing.
    void SetUserIndex(int32_t UserIndex, int32_t ItemIndex);
    // The user's selected child, or -1. A selection that has fallen outside the list is first set
    // to the last child. -1 for a bad user.
    int32_t GetUserIndex(int32_t UserIndex);

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    // The children in order: GetChildren() .. GetChildrenEnd().
    BaseItemImpl* const* GetChildren() const { return m_Children.get(); }
    BaseItemImpl* const* GetChildrenEnd() const { return m_Children.get() + m_Count; }

protected:
    // Moves the cursor to the end of its record: nothing more of it is read, by this item or by
    // the lists around it, which stop at a cursor with nothing left.
    static void StopReading(DataCursor& Cursor);

private:
    void ReadBlock(DataCursor& Cursor);
    void ReadChildren(DataCursor& Cursor, uint32_t Count);
    void ReadLayouts(DataCursor& Cursor);
    // Reallocates both arrays to the capacity, keeping the children and their records.
    void Reserve(int32_t Capacity);
    bool IsIndexValid(int32_t Index) const;
    static bool IsUserValid(int32_t UserIndex);
    // Puts the child's parent to null and releases the list's reference.
    void Release(BaseItemImpl* Child);

    std::unique_ptr<BaseItemImpl*[]> m_Children;
    std::unique_ptr<ChildLayout[]> m_Layouts;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    // Per user: the selected child's index + 1, 0 for none.
    uint8_t m_UserIndices[kMaxUsers] = {};
};

}  // namespace Gui
