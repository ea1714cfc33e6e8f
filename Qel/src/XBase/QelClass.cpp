/*
 * Builds class records, creates objects through their factories and answers kinship by walking
 * base pointers. Registry membership and initialisation are left to QelClassManager, while each
 * record keeps its own live list and count.
 */
#include "XBase/QelClass.h"

#include "XBase/QelClassManager.h"

const XBase::TypeDescription QelClass::c_info =
    XBase::MakeClassDescription("QelClass", sizeof(QelClass), &CLSID_QelClass);
QelClass QelClass::c_class(QelClass::c_info, &QelClass::c_class, nullptr, 0, nullptr);

QelClass::QelClass(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateInstance,
                   uint32_t uCategory, QelClassInitFn pfnInitialise)
    : m_pNextClass(nullptr),
      m_pInfo(&info),
      m_pBaseClass(pBaseClass ? pBaseClass : this),
      m_pfnCreateInstance(pfnCreateInstance),
      m_pfnInitialise(pfnInitialise),
      m_uIndexWord(0),
      m_uFlags(0),
      m_uCategoryWord(uCategory & kCategoryMask),
      m_pfnPublish(nullptr),
      m_pLiveHead(nullptr)
{
}

QelClass::~QelClass()
{
    QelClassManager::UnregisterClass(this);
}

IXUnknown* QelClass::CreateInstance()
{
    QELASSERT(m_pfnCreateInstance);
    // The check above only reports and goes on, so this return is what prevents a call through
    // null.
    if (!m_pfnCreateInstance) return nullptr;
    if (!IsInitialised()) EnsureInitialised();
    return m_pfnCreateInstance();
}

HRESULT QelClass::EnsureInitialised()
{
    return QelClassManager::EnsureInitialised(this);
}

bool QelClass::IsKindOf(const QelClass* pTarget) const
{
    const QelClass* pClass = this;
    // The target is compared before the root test, so a root class matches itself; the walk ends
    // because a root is its own base.
    while (pClass != pTarget) {
        if (pClass->IsRoot()) return false;
        pClass = pClass->m_pBaseClass;
    }
    return true;
}

void QelClass::LinkLive(QelObjectBase& object)
{
    object.LinkLive(m_pLiveHead);
    // The count sits above the four category bits: category 3 with one live object is 3 + 16 = 19,
    // and 19 >> 4 gives 1.
    m_uCategoryWord += 1u << kLiveShift;
}

void QelClass::UnlinkLive(QelObjectBase& object)
{
    object.UnlinkLive(m_pLiveHead);
    m_uCategoryWord -= 1u << kLiveShift;
}
