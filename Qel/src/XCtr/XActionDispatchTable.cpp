/*
 * Maps container class indices to methods through an array built only when asked for. Queries for
 * the array, its size or its binding bytes go through GetMethodTable, which runs Build while
 * kBuilt is clear. Build finds the base, has that built first and lays this table's bindings over
 * a copy of it. An instance table without bindings keeps no copy and forwards the query to its
 * base. Changes of binding, base or owner just clear kBuilt, which leaves the work to the next
 * query.
 */
#include "XCtr/XActionDispatchTable.h"

#include "XCtr/XAction.h"
#include "XCtr/XActionBinder.h"
#include "XCtr/XActionClass.h"
#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"

#include <algorithm>

const XBase::TypeDescription XActionDispatchTable::c_info =
    XBase::MakeClassDescription("XActionDispatchTable", sizeof(XActionDispatchTable), &CLSID_XActionDispatchTable);
XActionDispatchTable::Record XActionDispatchTable::c_class(XActionDispatchTable::c_info);

XActionDispatchTable::Record::Record(const XBase::TypeDescription& info)
    : QelClass(info, this, &XActionDispatchTable::Create, 0, nullptr)
{
}

XActionDispatchTable::Record::~Record()
{
    // Class records of actions hold their tables until they go themselves, and may go after this
    // record (static records of other files). Their tables leave this record's live list now,
    // while it can still unlink them.
    // Letting go of one table may end others (its base), so every pass starts at the head.
    for (;;) {
        XActionClass* pOwner = nullptr;
        for (QelObjectBase* pObj = GetFirstLive(); pObj && !pOwner; pObj = pObj->GetNextLive()) {
            XActionDispatchTable* pTable = FromLive(pObj);
            if (pTable->IsClassTable()) pOwner = pTable->GetClassOwner();
        }
        // Instance tables may still be in the live list at this point; the loop ends once no class
        // table in it has an owner.
        if (!pOwner) return;
        pOwner->ReleaseClassTable();
    }
}

IXUnknown* XActionDispatchTable::Create()
{
    return QelPrimaryUnknown(new XActionDispatchTable());
}

XActionDispatchTable::XActionDispatchTable()
    : m_uFlags(kNoOwnBindings), m_pOwnerClass(nullptr), m_pOwnerAction(nullptr)
{
    InitWithValue(c_class.GetClassIndex());
    c_class.LinkLive(*this);
}

void XActionDispatchTable::FinalRelease()
{
    c_class.UnlinkLive(*this);
}

XActionDispatchTable* XActionDispatchTable::FromLive(QelObjectBase* pObj)
{
    return static_cast<XActionDispatchTable*>(static_cast<QEL::OnHeapWithID*>(pObj));
}

void XActionDispatchTable::InvalidateAll()
{
    // Only the flag is cleared. The arrays keep their old contents until the next GetMethodTable
    // call, so no building happens during this walk.
    for (QelObjectBase* pObj = c_class.GetFirstLive(); pObj; pObj = pObj->GetNextLive())
        FromLive(pObj)->m_uFlags &= static_cast<uint8_t>(~kBuilt);
}

void XActionDispatchTable::SetClassOwner(XActionClass* pOwner)
{
    m_uFlags |= kClassTable;
    m_pOwnerClass = pOwner;
    m_uFlags &= static_cast<uint8_t>(~kBuilt);
}

void XActionDispatchTable::SetActionOwner(XActionBase* pOwner)
{
    m_pOwnerAction = pOwner;
    m_uFlags &= static_cast<uint8_t>(~kBuilt);
}

HRESULT XActionDispatchTable::AddMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod, uint16_t uKind)
{
    QELASSERT(pClass);
    if (!pClass) return E_POINTER;
    // The binding needs the class's index, which its set-up assigns.
    pClass->EnsureInitialised();
    // Keeps the class pointer, not its index. Build reads the index afresh, so a binding still
    // lands on the right entry when the classes were renumbered before a rebuild.
    m_ownBindings.push_back({pClass, pfnMethod, uKind});
    m_uFlags &= static_cast<uint8_t>(~(kBuilt | kNoOwnBindings));
    return S_OK;
}

HRESULT XActionDispatchTable::RemoveMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod)
{
    const auto it = std::find_if(m_ownBindings.begin(), m_ownBindings.end(), [&](const OwnBinding& b) {
        return b.pClass == pClass && b.pfnMethod == pfnMethod;
    });
    if (it == m_ownBindings.end()) return E_FAIL;
    m_ownBindings.erase(it);
    // The flag has to follow the vector: with the last binding gone, the table goes back to
    // sharing its base's array.
    if (m_ownBindings.empty()) m_uFlags |= kNoOwnBindings;
    m_uFlags &= static_cast<uint8_t>(~kBuilt);
    return S_OK;
}

HRESULT XActionDispatchTable::SetBase(IXActionDispatchTable* pBase)
{
    QelCast<XActionDispatchTable>(pBase);
    m_pBase = pBase;
    m_uFlags &= static_cast<uint8_t>(~kBuilt);
    return S_OK;
}

QelActionMethod_t* XActionDispatchTable::GetMethodTable()
{
    if (!IsBuilt()) {
        Build();
        m_uFlags |= kBuilt;
    }
    // The base is asked on each call and its pointer is not cached here, so a base that was
    // rebuilt in the meantime hands out its current array. Without a usable base the call falls
    // through to this table's own array, which Build filled with defaults.
    if (SharesBaseArray())
        if (XActionDispatchTable* pBase = QelDynamicCast<XActionDispatchTable>(GetBase())) return pBase->GetMethodTable();
    return m_MethodTable.data();
}

uint32_t XActionDispatchTable::GetMethodCount()
{
    GetMethodTable();
    if (SharesBaseArray())
        if (XActionDispatchTable* pBase = QelDynamicCast<XActionDispatchTable>(GetBase())) return pBase->GetMethodCount();
    return static_cast<uint32_t>(m_MethodTable.size());
}

const uint8_t* XActionDispatchTable::GetBindingTable()
{
    GetMethodTable();
    if (SharesBaseArray())
        if (XActionDispatchTable* pBase = QelDynamicCast<XActionDispatchTable>(GetBase())) return pBase->GetBindingTable();
    return m_MethodBindingTable.data();
}

XActionDispatchTable* XActionDispatchTable::ResolveBase()
{
    if (!m_pBase && !IsClassTable()) {
        XActionBase* pActionInstance = m_pOwnerAction;
        if (!pActionInstance) {
            // Build takes a null answer as "no base" and fills the array with defaults, so
            // dispatching still finds an entry for each index.
            QelAssertFailed(__FILE__, __LINE__, "pActionInstance != 0");
            return nullptr;
        }
        XActionClass* pClass = pActionInstance->GetActionClass();
        XActionDispatchTable* pClsTbl = pClass ? pClass->GetClassTable() : nullptr;
        if (!pClsTbl) {
            QelAssertFailed(__FILE__, __LINE__, "pClsTbl != 0");
            return nullptr;
        }
        m_pBase = pClsTbl;
    }
    return QelDynamicCast<XActionDispatchTable>(GetBase());
}

void XActionDispatchTable::Build()
{
    XActionDispatchTable* pBase = ResolveBase();
    XActionBinder binder(m_MethodTable, m_MethodBindingTable);
    if (pBase) {
        // This call builds the base if need be. The two base calls in CopyBase's arguments then
        // find it built, so they do not rebuild the array that pfns points to.
        const QelActionMethod_t* pfns = pBase->GetMethodTable();
        // The vectors may hold entries from a time when the table had bindings of its own. They
        // are emptied because the getters now answer from the base.
        if (SharesBaseArray()) {
            m_MethodTable.clear();
            m_MethodBindingTable.clear();
            return;
        }
        binder.CopyBase(pfns, pBase->GetBindingTable(), pBase->GetMethodCount());
    } else {
        binder.FillDefault();
    }

    if (IsClassTable()) {
        // A class table takes its bindings from the registered lists, not from m_ownBindings.
        // Without an owner class it stays a plain copy of its base or the defaults.
        if (m_pOwnerClass) binder.ApplyMethodLists(m_pOwnerClass->GetGuid(), XActionClass::GetFeatureMask());
        return;
    }
    for (const OwnBinding& binding : m_ownBindings) {
        const uint32_t nCtrId = binding.pClass->GetIndex();
        // The array's length was fixed by the base or the default fill. With 40 entries, index 39
        // is bound, while index 40 is reported and skipped so that the remaining bindings still
        // apply.
        if (!(nCtrId < m_MethodTable.size())) {
            QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodTable.size()");
            continue;
        }
        binder.Bind(nCtrId, binding.pfnMethod, static_cast<uint8_t>(binding.uKind));
    }
}
