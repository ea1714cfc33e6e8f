#pragma once
// The class registry: keeps every class record in one of three lists that run through the
// records themselves (nothing is allocated for a class), hands the records that have a class
// identifier to the object manager when the engine starts, runs each class's one-time
// initialisation (bases first), tells observers about it, finds classes by name and takes every
// class out of the object manager when the engine stops.
//
//   pending      records linked by the libraries' registration functions, latest first
//   registered   moved there by RegisterStaticClasses; not yet initialised
//   initialised  records whose initialisation has run (bit "initialised" still clear when their
//                initialise callback failed; it is tried again on the next EnsureInitialised)
//
// A record is in at most one list. Everything runs on the main thread, without locks.

#include "XBase/QelTypes.h"

class IQelClassObserver;
class IQelmo;
class QelClass;

// A receiver of the class signal, which is emitted after the observers are told.
using QelClassSignalFn = void (*)(void* pReceiver, QelClass* pClass);

class QelClassManager
{
public:
    // Links a record at the front of the pending list. A record that is already in a list is
    // left where it is, unless it was initialised on demand before it was ever registered: it
    // then moves to the pending list, so that it still reaches the object manager.
    static void RegisterClass(QelClass* pClass);

    // Moves the whole pending list to the front of the registered list, keeping its order, and
    // registers each record that has a class identifier with the object manager (creating it
    // and holding one reference to it). With an empty pending list nothing happens.
    static HRESULT RegisterStaticClasses();

    // Initialises every registered class, bases first. A class whose base fails stays in the
    // registered list and is tried again by a later call.
    static HRESULT InitialiseAll();

    // The record whose name equals pszName exactly, from the initialised and then the
    // registered list; null when absent.
    static QelClass* FindClass(const char* pszName);
    // True when p is a record in one of the three lists.
    static bool IsClass(const void* p);

    static QelClass* GetFirstPending();
    static QelClass* GetFirstRegistered();
    static QelClass* GetFirstInitialised();

    // Takes a record out of the object manager (while the registry holds it) and out of its list.
    // While the registry holds the object manager, the observers are told of a record that was
    // registered or initialised; at process exit (after Shutdown) nobody is told.
    static void UnregisterClass(QelClass* pClass);

    // Unregisters every registered and initialised class (clearing their "initialised" bits, so
    // a later start initialises them again), disconnects the class signal and releases the object
    // manager. The pending list is left alone.
    static HRESULT Shutdown();

    // Each observer holds one reference; they are told in the order they were added.
    static void AddObserver(IQelClassObserver* pObserver);
    static void RemoveObserver(IQelClassObserver* pObserver);
    // Releases every observer, the last first.
    static void ClearObservers();

    // Receivers are called in the order they connected.
    static void ConnectClassSignal(void* pReceiver, QelClassSignalFn pfn);
    static void DisconnectClassSignal(void* pReceiver);

private:
    friend class QelClass;

    // QelClass::EnsureInitialised: the base first (a failure is returned at once), then the
    // initialise callback; on success the class is marked initialised and the observers and the
    // class signal are told.
    static HRESULT EnsureInitialised(QelClass* pClass);

    static void PushFront(QelClass*& pHead, QelClass* pClass);
    // Takes the record out of the list; false when it is not there.
    static bool Unlink(QelClass*& pHead, QelClass* pClass);
    static bool Contains(const QelClass* pHead, const void* p);
    static void Notify(QelClass* pClass);
    static void NotifyRemoved(QelClass* pClass);
};
