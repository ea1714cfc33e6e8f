#pragma once
// The hook library: handler ids of the GUI file to event handler functions. Nothing registers a
// hook today (screens attach their handlers in code), so every handler id in the file is empty.
//
// At most 64 entries. A repeated id is reported ("HookLibImplFind(Id) == 0") and still added: it
// shadows the earlier entry until removed. A full table is reported ("g_Count != kMaxHookRefs")
// and nothing is written.
//
// Module state, main thread only.

#include "Grubs/Gui/GuiObjectImpl.h"

#include <cstdint>

namespace Gui {

class HookLibImpl
{
public:
    static constexpr int32_t kMaxHookRefs = 64;
    using Handler = ItemHandler;

    static void Add(uint32_t Id, Handler pfnHandler);
    static void AddByName(const char* pszName, Handler pfnHandler);
    // The handler of the last entry of the id, or null.
    static Handler Find(uint32_t Id);
    // The last entry of the id gives its slot to the table's last entry (order is not kept).
    static void Remove(uint32_t Id);
    static void RemoveByName(const char* pszName);
    static void Clear();
    static int32_t GetCount();
};

}  // namespace Gui
