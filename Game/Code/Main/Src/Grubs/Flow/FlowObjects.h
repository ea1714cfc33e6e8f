#pragma once
// How the match flow makes the objects of a match, a round and a turn: by class identifier
// (from the match specification or a fixed identifier), checked to be of the kind its role
// needs, started, and attached to its creator in the task tree so that it is updated every frame.
//
// Identifiers come from stored specifications and from peers, and later subsystems register
// their classes as they arrive, so neither a missing class nor one of another kind is trusted:
// - no class registered under the identifier: reported once per identifier in the process
//   ("Flow: no class is registered for {...}; going on without it") and null;
// - a class of another kind: the caller's kind check is reported, the object is released and the
//   answer is null.
// Callers go on without the object: a missing logic counts as dead, a missing ender as
// undecided, a missing manager as absent.

#include "Grubs/Game/TaskObject.h"

#include "XBase/QelPtr.h"

class QelClass;

// pBase is TaskObject's record or one derived from it.
QelPtr<TaskObject> CreateFlowObject(TaskObject* pParent, const GUID& clsid, const QelClass* pBase,
                                    const char* pszKindCheck);

template <class T>
QelPtr<T> CreateFlowObject(TaskObject* pParent, const GUID& clsid, const char* pszKindCheck)
{
    const QelPtr<TaskObject> pObject = CreateFlowObject(pParent, clsid, &T::c_class, pszKindCheck);
    return static_cast<T*>(static_cast<TaskObject*>(pObject));
}

// Forgets which identifiers were reported missing (for tests).
void ResetFlowObjectReports();
