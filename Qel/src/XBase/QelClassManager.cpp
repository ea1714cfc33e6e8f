#include "XBase/QelClassManager.h"

#include "XBase/IQelClassObserver.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelRefArray.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <vector>

namespace {

QelClass* c_pFirstClass = nullptr;  // pending
QelClass* g_pFirstRegistered = nullptr;
QelClass* g_pFirstInitialised = nullptr;
IQelmo* g_pQelmo = nullptr;  // one reference, from RegisterStaticClasses to Shutdown

QelRefArray& Observers()
{
    static QelRefArray s_observers;
    return s_observers;
}

struct SignalReceiver
{
    void* pReceiver;
    QelClassSignalFn pfn;
};

std::vector<SignalReceiver>& ClassSignal()
{
    static std::vector<SignalReceiver> s_receivers;
    return s_receivers;
}

bool IsConnected(const SignalReceiver& receiver)
{
    const std::vector<SignalReceiver>& receivers = ClassSignal();
    return std::any_of(receivers.begin(), receivers.end(), [&](const SignalReceiver& r) {
        return r.pReceiver == receiver.pReceiver && r.pfn == receiver.pfn;
    });
}

}  // namespace

void QelClassManager::PushFront(QelClass*& pHead, QelClass* pClass)
{
    pClass->m_pNextClass = pHead;
    pHead = pClass;
}

bool QelClassManager::Unlink(QelClass*& pHead, QelClass* pClass)
{
    for (QelClass** ppLink = &pHead; *ppLink; ppLink = &(*ppLink)->m_pNextClass) {
        if (*ppLink == pClass) {
            *ppLink = pClass->m_pNextClass;
            pClass->m_pNextClass = nullptr;
            return true;
        }
    }
    return false;
}

bool QelClassManager::Contains(const QelClass* pHead, const void* p)
{
    for (; pHead; pHead = pHead->m_pNextClass)
        if (pHead == p) return true;
    return false;
}

void QelClassManager::RegisterClass(QelClass* pClass)
{
    QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
    if (!pClass) return;
    // A record initialised on demand (an object made) before any library registered it waits in
    // the initialised list without having reached the object manager: it goes pending like any
    // other, and InitialiseAll passes over it as initialised.
    if (!pClass->IsRegistered() && Unlink(g_pFirstInitialised, pClass)) {
        PushFront(c_pFirstClass, pClass);
        return;
    }
    // Linking a record a second time would close its list into a loop.
    if (IsClass(pClass)) return;
    PushFront(c_pFirstClass, pClass);
}

HRESULT QelClassManager::RegisterStaticClasses()
{
    if (!c_pFirstClass) return S_OK;
    if (!g_pQelmo) {
        g_pQelmo = Qelmo::Get();
        g_pQelmo->AddRef();
    }

    QelClass* pTaken = c_pFirstClass;
    c_pFirstClass = nullptr;
    QelClass* pLast = nullptr;
    for (QelClass* pClass = pTaken; pClass; pClass = pClass->m_pNextClass) {
        if (pClass->GetGuid()) g_pQelmo->RegisterClass(pClass);
        pClass->m_uFlags |= QelClass::kRegistered;
        pLast = pClass;
    }
    pLast->m_pNextClass = g_pFirstRegistered;
    g_pFirstRegistered = pTaken;

    // Registering with the object manager must not register further classes.
    QELASSERT(c_pFirstClass == 0);
    return S_OK;
}

HRESULT QelClassManager::EnsureInitialised(QelClass* pClass)
{
    if (!pClass) return E_POINTER;
    if (pClass->IsInitialised()) return S_OK;
    if (!pClass->IsRoot()) {
        const HRESULT hr = EnsureInitialised(pClass->m_pBaseClass);
        if (XFAILED(hr)) return hr;
    }

    // A record whose callback failed before is in the initialised list already; a record that is
    // still pending stays there until the engine starts and registers it.
    if (!Contains(g_pFirstInitialised, pClass) && !Contains(c_pFirstClass, pClass)) {
        Unlink(g_pFirstRegistered, pClass);
        PushFront(g_pFirstInitialised, pClass);
    }
    if (pClass->m_pfnInitialise) {
        const HRESULT hr = pClass->m_pfnInitialise(pClass);
        if (XFAILED(hr)) return hr;
    }
    pClass->m_uFlags |= QelClass::kInitialised;
    Notify(pClass);
    return S_OK;
}

HRESULT QelClassManager::InitialiseAll()
{
    // The walk works from a copy of the list: initialising one record moves its bases out of the
    // list, and a record whose base fails stays in it.
    std::vector<QelClass*> waiting;
    for (QelClass* pClass = g_pFirstRegistered; pClass; pClass = pClass->m_pNextClass) waiting.push_back(pClass);

    for (QelClass* pClass : waiting) {
        if (!Contains(g_pFirstRegistered, pClass)) continue;
        if (pClass->IsInitialised()) {
            // Initialised on demand while it was still pending.
            Unlink(g_pFirstRegistered, pClass);
            PushFront(g_pFirstInitialised, pClass);
            continue;
        }
        EnsureInitialised(pClass);
    }
    return S_OK;
}

void QelClassManager::Notify(QelClass* pClass)
{
    // The copy holds every observer while they are told, so one may remove itself.
    const QelRefArray observers(Observers());
    for (uint32_t i = 0; i < observers.size(); ++i)
        static_cast<IQelClassObserver*>(static_cast<IXUnknown*>(observers[i]))->OnClassInitialised(pClass);

    const std::vector<SignalReceiver> receivers = ClassSignal();
    for (const SignalReceiver& receiver : receivers)
        if (IsConnected(receiver)) receiver.pfn(receiver.pReceiver, pClass);
}

QelClass* QelClassManager::FindClass(const char* pszName)
{
    if (!pszName) return nullptr;
    for (QelClass* pHead : {g_pFirstInitialised, g_pFirstRegistered})
        for (QelClass* pClass = pHead; pClass; pClass = pClass->m_pNextClass)
            if (QelStrcmp(pClass->GetName(), pszName) == 0) return pClass;
    return nullptr;
}

bool QelClassManager::IsClass(const void* p)
{
    return p && (Contains(c_pFirstClass, p) || Contains(g_pFirstRegistered, p) || Contains(g_pFirstInitialised, p));
}

QelClass* QelClassManager::GetFirstPending()
{
    return c_pFirstClass;
}

QelClass* QelClassManager::GetFirstRegistered()
{
    return g_pFirstRegistered;
}

QelClass* QelClassManager::GetFirstInitialised()
{
    return g_pFirstInitialised;
}

void QelClassManager::UnregisterClass(QelClass* pClass)
{
    if (!pClass) return;
    // Only while the registry holds the object manager: at process exit it is gone.
    if (g_pQelmo && pClass->IsRegistered() && pClass->GetGuid()) {
        g_pQelmo->UnregisterClass(pClass);
        pClass->m_uFlags &= static_cast<uint8_t>(~QelClass::kRegistered);
    }
    const bool bListed = Unlink(g_pFirstInitialised, pClass) || Unlink(g_pFirstRegistered, pClass);
    if (!bListed) Unlink(c_pFirstClass, pClass);
    pClass->m_pNextClass = nullptr;
    // The observer list is a function-local static that is gone by the time the records are
    // destroyed at exit, which the engine's stop (releasing the object manager) precedes.
    if (bListed && g_pQelmo) NotifyRemoved(pClass);
}

void QelClassManager::NotifyRemoved(QelClass* pClass)
{
    const QelRefArray observers(Observers());
    for (uint32_t i = 0; i < observers.size(); ++i)
        static_cast<IQelClassObserver*>(static_cast<IXUnknown*>(observers[i]))->OnClassRemoved(pClass);
}

HRESULT QelClassManager::Shutdown()
{
    // The libraries' stops undo what their classes' set-ups built (container fields and class
    // indices, action tables): a class forgotten here is set up afresh when the engine starts again.
    for (QelClass* pClass = g_pFirstInitialised; pClass; pClass = pClass->m_pNextClass)
        pClass->m_uFlags &= static_cast<uint8_t>(~QelClass::kInitialised);
    while (g_pFirstInitialised) UnregisterClass(g_pFirstInitialised);
    while (g_pFirstRegistered) UnregisterClass(g_pFirstRegistered);
    ClassSignal().clear();
    if (IQelmo* pQelmo = g_pQelmo) {
        g_pQelmo = nullptr;
        pQelmo->Release();
    }
    return S_OK;
}

void QelClassManager::AddObserver(IQelClassObserver* pObserver)
{
    if (!pObserver) return;
    QelRefArray& observers = Observers();
    observers.Insert(observers.End(), pObserver);
}

void QelClassManager::RemoveObserver(IQelClassObserver* pObserver)
{
    QelRefArray& observers = Observers();
    for (QelRefArray::Slot* pSlot = observers.Begin(); pSlot != observers.End(); ++pSlot) {
        if (static_cast<IXUnknown*>(*pSlot) == pObserver) {
            observers.Erase(pSlot, pSlot + 1);
            return;
        }
    }
}

void QelClassManager::ClearObservers()
{
    Observers().Clear();
}

void QelClassManager::ConnectClassSignal(void* pReceiver, QelClassSignalFn pfn)
{
    if (pfn) ClassSignal().push_back({pReceiver, pfn});
}

void QelClassManager::DisconnectClassSignal(void* pReceiver)
{
    std::erase_if(ClassSignal(), [&](const SignalReceiver& r) { return r.pReceiver == pReceiver; });
}
