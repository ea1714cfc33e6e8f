/*
 * Fills a fixed pool of girders at Start and finds free ones by asking each girder for its own
 * state, so there is no separate free list to keep in step.
 */
#include "Grubs/World/GirderMan.h"

#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/Girder.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(GirderMan, BaseManager, XEntityClass, &CLSID_GirderMan);

GirderMan::GirderMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

GirderMan::~GirderMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void GirderMan::Start()
{
    TaskMan* pTasks = TaskMan::GetInstance();
    for (QelPtr<Girder>& pGirder : m_pGirders) {
        QelPtr<IXUnknown> pObject = Girder::c_class.CreateInstance();
        // The cast goes by way of IXSerializable, so it relies on the returned pointer being that
        // base's IXUnknown. A failed creation leaves the slot null.
        pGirder = pObject ? QelPtr<Girder>(static_cast<Girder*>(static_cast<IXSerializable*>(pObject.operator->()))) : nullptr;
        if (!pGirder) continue;
        pGirder->Start();
        if (pTasks) pTasks->AddChild(this, pGirder);
    }
}

void GirderMan::OnKill()
{
    // Lets go of the references; afterwards FindFreeGirder answers -1.
    for (QelPtr<Girder>& pGirder : m_pGirders) pGirder = nullptr;
}

Girder* GirderMan::GetGirder(uint32_t uIndex) const
{
    if (uIndex < kMaxGirders) return m_pGirders[uIndex];
    QelAssertFailed(__FILE__, __LINE__, "!\"Invalid girder index\"");
    return nullptr;
}

int32_t GirderMan::FindFreeGirder() const
{
    for (uint32_t i = 0; i < kMaxGirders; ++i) {
        if (m_pGirders[i] && m_pGirders[i]->IsFree()) return static_cast<int32_t>(i);
    }
    return -1;
}
