#pragma once
// The kill list: items queued to die in the next GUI pump. Each non-null entry holds one counted
// reference; an entry becomes null when its kill is cancelled. kBaseFlag_KillPending is set
// exactly while the item is on the list (Ref::QueueKill sets it, counts and appends). The pump's
// two kill steps process the list; this module only stores, grows and removes.
//
// Module state, main thread only.

#include <cstdint>

namespace Gui {

class BaseItemImpl;

class KillImpl
{
public:
    // Empties the list and keeps its array.
    static void Init();
    // Reports entries left ("g_Count == 0"; their references are lost) and frees the array.
    static void Done();

    // Appends; the caller has counted the reference.
    static void Add(BaseItemImpl* Item);
    // An index outside the list is reported ("(0 <= Index) && (Index < g_Count)") and answers null.
    static BaseItemImpl* Get(int32_t Index);
    // Nulls the entry (a cancelled kill). Only indices below the count are accepted; another is
    // reported ("(0 <= Index) && (Index < g_Count)") and changes nothing.
    static void Clear(int32_t Index);
    // The first Count entries go; a count beyond the list is reported and changes nothing.
    static void RemoveFirst(int32_t Count);

    // The pump's second kill step over the first Count entries (the count when the first step
    // began, so an item queued during that step waits for the next pump and its kind 1): when
    // Count is not 0 the layout becomes invalid; every non-null entry is sent kind 2, taken off
    // the pump list when it is on it, and released; then the Count entries go.
    static void Process(int32_t Count);

    static int32_t GetCount();
    static int32_t GetCapacity();
};

}  // namespace Gui
