/*
 * Turns a class identifier into a live member of the task tree. The object is created through
 * Qelmo, asked for its class record and its serialization interface, and only then started and
 * added under the parent. Identifiers that yield no object go into a process-wide set, which keeps
 * the same one from being reported again until the set is cleared.
 */
#include "Grubs/Flow/FlowObjects.h"

#include "Grubs/Game/TaskMan.h"

#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelGuid.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

#include <set>

namespace {

std::set<GUID, QelGuidLess>& FlowObjectsReported()
{
    static std::set<GUID, QelGuidLess> s_reported;
    return s_reported;
}

void ReportMissingFlowClass(const GUID& clsid)
{
    // insert answers false in second for an identifier already in the set, so a repeat ends here.
    if (!FlowObjectsReported().insert(clsid).second) return;
    char text[128];
    // The longest text is 34 + 36 + 22 = 92 characters, so it fits with its terminator.
    QelSnprintf(text, sizeof text,
                "Flow: no class is registered for {%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}; going on without it",
                clsid.Data1, clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3],
                clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    QelAssertFailed(__FILE__, __LINE__, text);
}

template <class I>
QelPtr<I> QueryFlowObject(IXUnknown* pUnknown, const GUID& iid)
{
    I* pInterface = nullptr;
    // A failed query counts as null whatever it left in the pointer.
    if (XFAILED(pUnknown->QueryInterface(iid, reinterpret_cast<void**>(&pInterface)))) pInterface = nullptr;
    QelPtr<I> pHeld;
    // QueryInterface hands over a counted reference, so it is attached and not counted again.
    pHeld.Attach(pInterface);
    return pHeld;
}

}  // namespace

QelPtr<TaskObject> CreateFlowObject(TaskObject* pParent, const GUID& clsid, const QelClass* pBase,
                                    const char* pszKindCheck)
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(clsid));
    if (!pUnknown) {
        ReportMissingFlowClass(clsid);
        return nullptr;
    }

    // Only a task object of the expected kind is driven through the flow's operations; anything
    // else goes with the last reference.
    const QelPtr<IXTypedObject> pTyped = QueryFlowObject<IXTypedObject>(pUnknown, IID_IXTypedObject);
    QelClass* pClass = pTyped ? pTyped->GetClass() : nullptr;
    const QelPtr<IXSerializable> pSerializable = QueryFlowObject<IXSerializable>(pUnknown, IID_IXSerializable);
    if (!pClass || !pClass->IsKindOf(pBase) || !pSerializable) {
        QelAssertFailed(__FILE__, __LINE__, pszKindCheck);
        return nullptr;
    }

    // The downcast from the interface is valid only because the kind check above passed with a
    // pBase that is TaskObject's record or a derived one.
    QelPtr<TaskObject> pObject = static_cast<TaskObject*>(static_cast<IXSerializable*>(pSerializable));
    pObject->Start();
    TaskMan* pTaskMan = TaskMan::GetInstance();
    QELASSERT(pTaskMan != 0);
    // Without a task manager the object is still returned, started but outside the tree.
    if (pTaskMan) pTaskMan->AddChild(pParent, pObject);
    return pObject;
}

void ResetFlowObjectReports()
{
    FlowObjectsReported().clear();
}
