/*
 * Holds an item's id and its uncounted link to a parent, and passes events up that link until an
 * override answers or a root returns false.
 */
#include "Grubs/Gui/GuiTreeItemImpl.h"

#include "Grubs/Gui/GuiData.h"

#include "XBase/QelAssert.h"

namespace Gui {

TreeItemImpl::TreeItemImpl(DataCursor& Cursor)
{
    Cursor.Read(m_Id);
}

TreeItemImpl::~TreeItemImpl()
{
    QELASSERT(m_Parent == 0);
}

bool TreeItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || ObjectImpl::IsKindOf(TypeId);
}

void TreeItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool TreeItemImpl::HandleEvent(BaseEventImpl* Event)
{
    return m_Parent ? m_Parent->HandleEvent(Event) : false;
}

void TreeItemImpl::SetParent(TreeItemImpl* Parent)
{
    // Even the parent the item already has counts as a second one and is reported.
    if (!((m_Parent == 0) || (Parent == 0))) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Parent == 0) || (Parent == 0)");
        return;
    }
    m_Parent = Parent;
}

}  // namespace Gui
