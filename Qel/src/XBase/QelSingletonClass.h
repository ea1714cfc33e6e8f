#pragma once
// Class records of classes that have one instance at a time. Creating an object of such a class,
// through its record or by asking the object manager for its identifier, answers the one shared
// instance: the first demand makes it and registers it with the object manager (which holds a
// reference to it), later demands answer it, and once its last reference goes the next demand
// makes a new one.
//
// A singleton class declares and defines its record with the singleton forms of the class macros,
// and forgets its instance in its final-release step:
//
//     class XFooManager : public QelObject<IXFooManager, QEL::OnHeap>
//     {
//         QEL_DECLARE_SINGLETON_CLASS()
//         ...
//         void FinalRelease() override { QelSingleton<XFooManager>::Forget(this); }
//     };
//
//     QEL_IMPLEMENT_SINGLETON_CLASS(XFooManager, XFooManager, &CLSID_XFooManager);

#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelmoImpl.h"

class QelSingletonClass : public QelClass
{
public:
    // Category 7; no initialise callback. A null factory makes a record that creates nothing.
    QelSingletonClass(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateOnce);

    static constexpr uint32_t kCategory = 7;

    using QelClass::SetCreateInstance;
};

// The instance of singleton class T and the two factories its record alternates between.
template <class T>
class QelSingleton
{
public:
    // The record's factory while there is no instance: makes it, puts it in the class's live list
    // and registers it with the object manager under the class identifier.
    static IXUnknown* CreateOnce()
    {
        // Only reached when the record was switched back while the instance lives: answering the
        // live one keeps the instance single.
        if (c_pTheInstance) {
            QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
            return ReturnInstance();
        }
        T* pInstance = new T();
        c_pTheInstance = pInstance;
        T::c_class.LinkLive(*pInstance);
        T::c_class.SetCreateInstance(&ReturnInstance);
        if (const GUID* pGuid = T::c_class.GetGuid()) Qelmo::Get()->RegisterInstance(*pGuid, ReturnInstance());
        return T::c_class.CreateInstance();
    }

    // The record's factory while the instance lives.
    static IXUnknown* ReturnInstance() { return c_pTheInstance ? QelPrimaryUnknown(c_pTheInstance) : nullptr; }

    // The instance's final-release step: the next demand makes a new instance. An object of the
    // class made directly, not by the record, was never linked or shared and leaves all as it is.
    static void Forget(T* pInstance)
    {
        if (c_pTheInstance != pInstance) return;
        c_pTheInstance = nullptr;
        T::c_class.SetCreateInstance(&CreateOnce);
        T::c_class.UnlinkLive(*pInstance);
    }

    static T* GetInstance() { return c_pTheInstance; }

private:
    static inline T* c_pTheInstance = nullptr;
};

#define QEL_DECLARE_SINGLETON_CLASS()            \
public:                                          \
    static const XBase::TypeDescription c_info;  \
    static QelSingletonClass c_class;            \
    QelClass* GetClass() override { return &c_class; }

#define QEL_IMPLEMENT_SINGLETON_CLASS(Class, Base, pGuid)                                                     \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(#Class, sizeof(Class), pGuid); \
    QelSingletonClass Class::c_class(Class::c_info, &Base::c_class, &QelSingleton<Class>::CreateOnce)
