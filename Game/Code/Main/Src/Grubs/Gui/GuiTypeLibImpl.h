#pragma once
// The type library: item type ids (the Gui::Hash of the class name) to the factories that build
// items of the class from a GUI file record. A factory reads the class's fields through the
// cursor and answers a new item with no reference (the handle that receives it takes the first).
//
// At most 64 entries. A repeated id is reported ("TypeLibImplFind(Id) == 0") and still added: it
// shadows the earlier entry until removed. A full table is reported ("g_Count != kTypeRef_Limit")
// and nothing is written.
//
// Module state, main thread only: empty until the GUI starts, cleared when it stops.

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include <cstdint>

namespace Gui {

class TypeLibImpl
{
public:
    static constexpr int32_t kTypeRef_Limit = 64;
    using Factory = ObjectImpl* (*)(DataCursor& Cursor);

    static void Add(uint32_t Id, Factory pfnFactory);
    static void AddByName(const char* pszName, Factory pfnFactory);
    // The factory of the last entry of the id, or null.
    static Factory Find(uint32_t Id);
    // The last entry of the id gives its slot to the table's last entry (order is not kept).
    static void Remove(uint32_t Id);
    static void RemoveByName(const char* pszName);
    static void Clear();
    static int32_t GetCount();
};

}  // namespace Gui
