#pragma once
// The bottom of the item tree: an identifier and a place under a parent. The parent is the list
// that holds the item (null at a root and for a free item) and is not counted: the parent holds
// the counted reference to its child. An item leaves its list before it dies.
//
// Type tree: TreeItemImpl, ObjectImpl. Base items are built on these fields but are no
// TreeItemImpl in the type tree, so code reaches an item's parent and identifier through the
// item classes, never through a TreeItemImpl cast.

#include "Grubs/Gui/GuiObjectImpl.h"

#include <cstdint>

namespace Gui {

class BaseEventImpl;
class DataCursor;

class TreeItemImpl : public ObjectImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("TreeItemImpl");

    // Built in code: Id 0.
    TreeItemImpl() = default;
    // Reads Id (u32).
    explicit TreeItemImpl(DataCursor& Cursor);
    // Reports an item that still has a parent ("m_Parent == 0").
    ~TreeItemImpl() override;

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Passes the event up to the parent; false at a root.
    virtual bool HandleEvent(BaseEventImpl* Event);

    uint32_t GetId() const { return m_Id; }
    // Items built in code (the library's roots, test menu entries) are named after construction.
    void SetId(uint32_t Id) { m_Id = Id; }
    TreeItemImpl* GetParent() const { return m_Parent; }
    // An item gets a parent only while it has none, and a parent is only replaced by null. Giving
    // a second parent is reported ("(m_Parent == 0) || (Parent == 0)") and keeps the first, so an
    // item never sits in two lists.
    void SetParent(TreeItemImpl* Parent);

private:
    uint32_t m_Id = 0;
    TreeItemImpl* m_Parent = nullptr;
};

}  // namespace Gui
