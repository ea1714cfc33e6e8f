#pragma once
// Class records: the type record of a class of engine objects. A record knows its base class
// (a root class names itself), the factory that makes one new object, the category under which
// the object manager files the class, the class's one-time initialisation and its live objects.
// Every object's GetClass answers its class's record, c_class.
//
// A class declares its record in its body and defines it in its source file:
//
//     class XFoo : public XFooBase
//     {
//         QEL_DECLARE_CLASS()      // opens a public section
//         ...
//     };
//
//     QEL_IMPLEMENT_CLASS(XFoo, XFooBase, &CLSID_XFoo);   // base XFooBase, factory new XFoo
//     QEL_IMPLEMENT_CLASS(XRoot, XRoot, &CLSID_XRoot);    // a root class is its own base
//     QEL_IMPLEMENT_CLASS_EX(XBar, "XBar", XRoot, nullptr, 3, nullptr, &InitBar);  // the rest spelt out
//
// The record is built by the static initialisers, which only store pointers; it reaches the
// class registry and the object manager only through the library's registration function
// (QelClassManager::RegisterClass), called in a fixed order at start-up.

#include "XBase/IXPublisher.h"
#include "XBase/QEL.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObject.h"
#include "XBase/TypeInfo.h"

#include <cstdint>

inline constexpr GUID CLSID_QelClass = QelMakeGuid("{089123FE-152A-41AC-8378-693B58605200}");

// Makes one new object of a class, with count 0.
using QelCreateInstanceFn = IXUnknown* (*)();
// A class's one-time initialisation; a negative result is a failure and is tried again later.
using QelClassInitFn = HRESULT (*)(QelClass* pClass);

class QelClass : public XBase::TypeInfo, public IXCallbackPublisher
{
public:
    // A null base makes a root class, as does naming the record itself. The category (0 to 12)
    // picks the object manager's list for the class.
    QelClass(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateInstance,
             uint32_t uCategory, QelClassInitFn pfnInitialise);
    // Takes the record out of the class registry (and out of the object manager while the
    // registry holds one).
    ~QelClass() override;

    // Both entries answer with the publisher part, so a query for IXUnknown does too.
    QEL_BEGIN_INTERFACE_MAP(QelClass)
        QEL_INTERFACE_ENTRY(IXPublisher)
        QEL_INTERFACE_ENTRY(IXCallbackPublisher)
    QEL_END_INTERFACE_MAP()

    // Records are static: counting changes nothing.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    // The record of class records, named "QelClass"; records of derived record classes answer
    // their own.
    static const XBase::TypeDescription c_info;
    static QelClass c_class;
    QelClass* GetClass() override { return &c_class; }
    const XBase::TypeDescription* GetInfo() override { return m_pInfo; }

    // A new object with count 0, the class (and its bases) initialised first when it is not yet;
    // a failed initialisation does not stop the creation. Null, with a report, for a class
    // without a factory.
    virtual IXUnknown* CreateInstance();

    // Runs the class's initialisation, its bases' first, unless it has run (QelClassManager).
    HRESULT EnsureInitialised();

    QelClass* GetBaseClass() const { return m_pBaseClass; }
    bool IsRoot() const { return m_pBaseClass == this; }
    // True when pTarget is this class or one of its bases.
    bool IsKindOf(const QelClass* pTarget) const;

    uint32_t GetCategory() const { return m_uCategoryWord & kCategoryMask; }
    bool IsInitialised() const { return (m_uFlags & kInitialised) != 0; }
    bool IsRegistered() const { return (m_uFlags & kRegistered) != 0; }
    // The next record of the registry list that holds this one.
    QelClass* GetNextClass() const { return m_pNextClass; }

    // The index that objects of a class with IDs carry in their header.
    uint16_t GetClassIndex() const { return static_cast<uint16_t>(m_uIndexWord & kIndexMask); }
    void SetClassIndex(uint16_t uIndex) { m_uIndexWord = (m_uIndexWord & ~kIndexMask) | (uIndex & kIndexMask); }

    // The live objects of a class with IDs: each links itself at the front when constructed and
    // unlinks itself in its final-release step.
    void LinkLive(QelObjectBase& object);
    void UnlinkLive(QelObjectBase& object);
    QelObjectBase* GetFirstLive() const { return m_pLiveHead; }
    uint32_t GetLiveCount() const { return (m_uCategoryWord >> kLiveShift) & 0xFFFF; }

    // Class records publish nothing; the callback is only kept.
    HRESULT Publish(const char*, IXStream*) override { return E_FAIL; }
    const XBase::TypeDescription* GetPublisherInfo() override { return nullptr; }
    HRESULT SetCallback(QelPublishCallback pfnCallback) override
    {
        m_pfnPublish = pfnCallback;
        return S_OK;
    }
    QelPublishCallback GetCallback() const { return m_pfnPublish; }

private:
    friend class QelClassManager;

    static constexpr uint8_t kInitialised = 1;
    static constexpr uint8_t kRegistered = 2;
    static constexpr uint32_t kCategoryMask = 0xF;
    static constexpr uint32_t kLiveShift = 4;
    static constexpr uint32_t kIndexMask = 0x3FF;

    QelClass* m_pNextClass;
    const XBase::TypeDescription* m_pInfo;
    QelClass* m_pBaseClass;
    QelCreateInstanceFn m_pfnCreateInstance;
    QelClassInitFn m_pfnInitialise;
    uint32_t m_uIndexWord;
    uint8_t m_uFlags;
    uint32_t m_uCategoryWord;  // bits 0-3 category, bits 4-19 live objects
    QelPublishCallback m_pfnPublish;
    QelObjectBase* m_pLiveHead;
};

// The primary IXUnknown of an engine object: the one of the interface its QelObject implements.
template <class I, class P>
IXUnknown* QelPrimaryUnknown(QelObject<I, P>* pObj)
{
    return static_cast<I*>(pObj);
}

// The usual factory: a new T with count 0.
template <class T>
IXUnknown* QelFactory()
{
    return QelPrimaryUnknown(new T());
}

// Down-cast to class T when the object's class is T or derives from it; otherwise null. A null
// object gives null. Neither is an error: callers branch on the result.
template <class T, class U>
T* QelDynamicCast(U* pObj)
{
    if (!pObj) return nullptr;
    QelClass* pClass = pObj->GetClass();
    if (!pClass || !pClass->IsKindOf(&T::c_class)) return nullptr;
    return static_cast<T*>(pObj);
}

// Checked down-cast: an object whose class is not T or derived from it is reported, and the
// object is returned all the same.
template <class T, class U>
T* QelCast(U* pObj)
{
    if (!pObj) return nullptr;
    QelClass* pClass = pObj->GetClass();
    if (!pClass || !pClass->IsKindOf(&T::c_class))
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
    return static_cast<T*>(pObj);
}

#define XRUNTIME_CLASS(T) (&T::c_class)

#define QEL_DECLARE_CLASS()                      \
public:                                          \
    static const XBase::TypeDescription c_info;  \
    static QelClass c_class;                     \
    QelClass* GetClass() override { return &c_class; }

#define QEL_IMPLEMENT_CLASS_EX(Class, pszName, Base, pGuid, uCategory, pfnCreate, pfnInit)                      \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(pszName, sizeof(Class), pGuid); \
    QelClass Class::c_class(Class::c_info, &Base::c_class, pfnCreate, uCategory, pfnInit)

#define QEL_IMPLEMENT_CLASS(Class, Base, pGuid) \
    QEL_IMPLEMENT_CLASS_EX(Class, #Class, Base, pGuid, 0, &QelFactory<Class>, nullptr)
