/*
 * Formats a path into a fixed stack buffer and has the list resolve it.
 */
#include "Grubs/Gui/GuiGridItem.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace Gui::GridItem {

BaseItemImpl* FindPathV(const ListItemImpl* List, const char* pszFormat, va_list Args)
{
    char Buff[256];
    const int Size = QelVsnprintf(Buff, sizeof(Buff), pszFormat, Args);
    // A size of 255 passes; 256 would leave no room for the terminating zero.
    if (!((Size >= 0) && (Size < static_cast<int>(sizeof(Buff))))) {
        // A cut path would name another item.
        QelAssertFailed(__FILE__, __LINE__, "(Size >= 0) && (Size < sizeof(Buff))");
        return nullptr;
    }
    return List->FindPath(Buff);
}

}  // namespace Gui::GridItem
