#include "XCtr/XActionClass.h"

#include "XCtr/CpuFeatures.h"
#include "XCtr/XAction.h"
#include "XCtr/XActionBinder.h"
#include "XCtr/XActionDispatchTable.h"
#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

namespace {

constexpr uint32_t kActionCategory = 1;

constinit bool g_bVerify = true;
// Stands for the action library at the container class signals.
constinit char g_receiver = 0;

// Made by the first action class record's constructor, so it outlives every record at exit.
std::vector<XActionClass*>& ActionClassArray()
{
    static std::vector<XActionClass*> s_classes;
    return s_classes;
}

void OnContainerClassAdded(void*, uint32_t)
{
    XActionClass::OnContainerClassesChanged();
}

void OnContainerIndicesChanged(void*)
{
    XActionClass::OnContainerClassesChanged();
}

// The container library drops its receivers when it shuts down: connect anew each time. Other
// receivers (the render states' defaults) make and apply actions when they hear of a change, so
// the tables follow it first.
void ConnectReceiver()
{
    XContainerClass::Disconnect(&g_receiver);
    XContainerClass::ConnectFirst(&g_receiver, &OnContainerClassAdded, &OnContainerIndicesChanged);
}

}  // namespace

XActionClass::XActionClass(const XBase::TypeDescription& info, QelClass* pBaseClass,
                           QelCreateInstanceFn pfnCreateInstance)
    : QelClass(info, pBaseClass, pfnCreateInstance, kActionCategory, &XActionClass::AssignIndex),
      m_pClassTable(nullptr)
{
    ActionClassArray();
}

XActionClass::~XActionClass()
{
    std::vector<XActionClass*>& classes = ActionClassArray();
    std::replace(classes.begin(), classes.end(), this, static_cast<XActionClass*>(nullptr));
    ReleaseClassTable();
}

XActionClass* XActionClass::GetActionBase() const
{
    return IsRoot() ? nullptr : static_cast<XActionClass*>(GetBaseClass());
}

HRESULT XActionClass::AssignIndex(QelClass* pClass)
{
    XActionClass* pAction = static_cast<XActionClass*>(pClass);
    std::vector<XActionClass*>& classes = ActionClassArray();
    auto it = std::find(classes.begin(), classes.end(), pAction);
    if (it == classes.end()) {
        it = std::find(classes.begin(), classes.end(), nullptr);
        if (it == classes.end()) it = classes.insert(classes.end(), pAction);
        *it = pAction;
        const uint32_t nID = static_cast<uint32_t>(it - classes.begin());
        pAction->SetClassIndex(static_cast<uint16_t>(nID));
        const uint32_t m_nID = pAction->GetClassIndex();
        QELASSERT(m_nID == nID);
    }
    ConnectReceiver();
    if (g_bVerify) pAction->BuildDispatchTable();
    return S_OK;
}

void XActionClass::BuildMethodTable()
{
    XActionBinder binder(m_DispatchTable, m_BindingStates);
    if (XActionClass* pBase = GetActionBase())
        binder.CopyBase(pBase->m_DispatchTable.data(), pBase->m_BindingStates.data(), pBase->m_DispatchTable.size());
    else
        binder.FillDefault();
    binder.ApplyMethodLists(GetGuid(), GetFeatureMask());

    for (QelObjectBase* pObj = XActionDispatchTable::c_class.GetFirstLive(); pObj; pObj = pObj->GetNextLive()) {
        XActionBase* pAction = XActionDispatchTable::FromLive(pObj)->GetActionOwner();
        if (pAction && pAction->GetActionClass() == this) pAction->RefreshMethods();
    }
}

void XActionClass::SetMethod(uint32_t nCtrId, QelActionMethod_t pfnMethod, uint8_t uKind)
{
    if (!(nCtrId < m_DispatchTable.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_DispatchTable.size()");
        return;
    }
    XActionBinder(m_DispatchTable, m_BindingStates).Bind(nCtrId, pfnMethod, uKind);
}

void XActionClass::BuildDispatchTable()
{
    XActionDispatchTable* pTable = GetClassTable();
    BuildMethodTable();
    // Walk a copy: making a table may set classes up, which adds to the index table.
    const std::vector<XActionClass*> classes = ActionClassArray();
    for (XActionClass* pClass : classes)
        if (pClass && pClass->GetActionBase() == this) pClass->BuildDispatchTable();

    const QelActionMethod_t* pfns = pTable->GetMethodTable();
    const QelActionMethod_t* pfns2 = m_DispatchTable.data();
    const bool bSameSize = pTable->GetMethodCount() == m_DispatchTable.size();
    if (!bSameSize || QelMemcmp(pfns, pfns2, m_DispatchTable.size() * sizeof(QelActionMethod_t)) != 0)
        QelAssertFailed(__FILE__, __LINE__,
                        "QelMemcmp( pfns, pfns2, m_DispatchTable.size() * sizeof(QelActionMethod_t*)) == 0");
}

void XActionClass::OnContainerClassesChanged()
{
    XActionDispatchTable::InvalidateAll();
    if (g_bVerify) XAction::c_class.BuildDispatchTable();
}

XActionDispatchTable* XActionClass::GetClassTable()
{
    if (m_pClassTable) return m_pClassTable;
    IXUnknown* pNew = XActionDispatchTable::c_class.CreateInstance();
    XActionDispatchTable* pTable = static_cast<XActionDispatchTable*>(static_cast<IXActionDispatchTable*>(pNew));
    pTable->AddRef();
    pTable->SetClassOwner(this);
    XActionClass* pBase = GetActionBase();
    pTable->SetBase(pBase ? pBase->GetClassTable() : nullptr);
    m_pClassTable = pTable;
    return pTable;
}

void XActionClass::ReleaseClassTable()
{
    XActionDispatchTable* pTable = m_pClassTable;
    if (!pTable) return;
    m_pClassTable = nullptr;
    // Derived class tables may hold it as their base a while longer.
    pTable->SetClassOwner(nullptr);
    pTable->Release();
}

void XActionClass::SetVerification(bool bOn)
{
    g_bVerify = bOn;
}

bool XActionClass::IsVerificationOn()
{
    return g_bVerify;
}

uint8_t XActionClass::GetFeatureMask()
{
    const uint32_t uCpu = GetCpuFeatures();
    uint8_t uMask = 0;
    if (uCpu & 0x1) uMask |= kActionFeature_Sse;
    if (uCpu & 0x4) uMask |= kActionFeature_Bit2;
    return uMask;
}

HRESULT XActionClass::Shutdown()
{
    // The tables were built over this run's container indices and method lists; the next start
    // assigns both anew, so every table (the class tables, which the records keep, included)
    // builds again on its next use.
    XActionDispatchTable::InvalidateAll();
    ActionClassArray().clear();
    ActionClassArray().shrink_to_fit();
    return S_OK;
}
