#pragma once
// The pump list: items that asked for one call (kind 0) in the next GUI pump. Each entry holds
// one counted reference and none is null. kBaseFlag_PumpPending is set exactly while the item is
// on the list (Ref::QueuePump sets it, counts and appends). The pump processes the list; this
// module only stores, grows and removes.
//
// Module state, main thread only.

#include <cstdint>

namespace Gui {

class BaseItemImpl;

class PumpImpl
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
    // Takes out the item's last entry, the later ones moving down; the reference stays with the
    // caller. An absent item is reported ("i >= 0") and changes nothing: false, so that the caller
    // drops no reference the list never held.
    static bool Remove(BaseItemImpl* Item);
    // The first Count entries go; a count beyond the list is reported and changes nothing.
    static void RemoveFirst(int32_t Count);

    static int32_t GetCount();
    static int32_t GetCapacity();
};

}  // namespace Gui
