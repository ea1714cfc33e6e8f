#include "Grubs/Gui/GuiBaseItem.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/QelAssert.h"

namespace Gui::BaseItem {

void Create(ItemHandler Handler, Ref<BaseItemImpl>& Out, uint32_t Id, uintptr_t HandlerData)
{
    Out.Release();
    DataCursor Cursor;
    if (!DataLibImpl::Open(Cursor, Id)) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid gui Item identifier\"");
        return;
    }
    uint32_t TypeId = 0;
    Cursor.Read(TypeId);
    const TypeLibImpl::Factory pfnFactory = TypeLibImpl::Find(TypeId);
    if (!pfnFactory) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid gui Factory identifier\"");
        return;
    }
    uint32_t HandlerId = 0;
    Cursor.Read(HandlerId);
    if (!Handler && !Hash::IsEmpty(HandlerId)) {
        Handler = HookLibImpl::Find(HandlerId);
        if (!Handler) QelAssertFailed(__FILE__, __LINE__, "(Handler != 0) && \"Invalid gui Handler identified\"");
    }

    ObjectImpl* Temp = pfnFactory(Cursor);
    if (!Temp || !Temp->IsKindOf(BaseItemImpl::g_TypeId)) {
        QelAssertFailed(__FILE__, __LINE__, "Temp->IsKindOf(BaseItemImpl::g_TypeId)");
        // Counted once so that its release ends it.
        Ref<ObjectImpl>(Temp).Release();
        return;
    }
    BaseItemImpl* Item = static_cast<BaseItemImpl*>(Temp);
    Item->SetHandler(Handler);
    Item->SetHandlerData(HandlerData);
    Out.Assign(Item);
}

}  // namespace Gui::BaseItem
