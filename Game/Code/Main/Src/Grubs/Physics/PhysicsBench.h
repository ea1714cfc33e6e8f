#pragma once
// The simulation bench: an entity of the AI's shot simulation that holds one object for it and
// takes no part in the physics step. It starts as nothing and updates as nothing, every 33 ms.

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_PhysicsBench = QelMakeGuid("{318F0DA2-CB4C-47B0-BC30-C130B8C2189F}");

class PhysicsBench : public BaseEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    uint32_t LogicalUpdate(uint32_t /*uGameClock*/) override { return 33; }

    // The object the bench holds; the previous one is released.
    void SetObject(IXUnknown* pObject) { m_pObject = pObject; }
    IXUnknown* GetObject() const { return m_pObject.operator->(); }

private:
    QelPtr<IXUnknown> m_pObject;
};
