/*
 * Counts references inside the object itself, so the release that takes the count from 1 to 0 ends
 * it through the virtual Destroy.
 */
#include "Grubs/Gui/GuiObjectImpl.h"

#include "XBase/QelAssert.h"

namespace Gui {

ObjectImpl::~ObjectImpl()
{
    QELASSERT(m_Refs == 0);
}

bool ObjectImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId;
}

void ObjectImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void ObjectImpl::Destroy()
{
    delete this;
}

void ObjectImpl::AddRef(ObjectImpl* pObject)
{
    if (pObject) ++pObject->m_Refs;
}

void ObjectImpl::Release(ObjectImpl* pObject)
{
    if (pObject && --pObject->m_Refs == 0) pObject->Destroy();
}

bool ObjectImpl::CheckKind(const ObjectImpl* Item, uint32_t TypeId)
{
    // Null passes, so a checked handle can be given null without a report.
    if ((Item == nullptr) || Item->IsKindOf(TypeId)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(Item == 0) || Item->IsKindOf(type::g_TypeId)");
    return false;
}

}  // namespace Gui
