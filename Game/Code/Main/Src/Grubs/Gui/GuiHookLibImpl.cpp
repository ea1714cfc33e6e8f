/*
 * Keeps one table of handlers by id for the whole program, with each call passing through a single
 * accessor and the name forms hashing first.
 */
#include "Grubs/Gui/GuiHookLibImpl.h"

#include "Grubs/Gui/GuiFunctionTable.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

namespace {

using GuiHookTable = Gui::FunctionTable<Gui::HookLibImpl::Handler, Gui::HookLibImpl::kMaxHookRefs>;

GuiHookTable& GuiHookLib()
{
    // Built on the first call, so a hook can be added during static start-up whatever the order of
    // the source files.
    static GuiHookTable table;
    return table;
}

}  // namespace

namespace Gui {

void HookLibImpl::Add(uint32_t Id, Handler pfnHandler)
{
    GuiHookTable& table = GuiHookLib();
    if (!(table.Find(Id) == nullptr)) QelAssertFailed(__FILE__, __LINE__, "HookLibImplFind(Id) == 0");
    // Tested after the repeat check, so a repeated id offered to a full table meets both checks.
    if (table.IsFull()) {
        QelAssertFailed(__FILE__, __LINE__, "g_Count != kMaxHookRefs");
        return;
    }
    table.Append(Id, pfnHandler);
}

void HookLibImpl::AddByName(const char* pszName, Handler pfnHandler)
{
    // A null name hashes like the empty one, so both share an id.
    Add(Hash::Of(pszName), pfnHandler);
}

HookLibImpl::Handler HookLibImpl::Find(uint32_t Id)
{
    return GuiHookLib().Find(Id);
}

void HookLibImpl::Remove(uint32_t Id)
{
    GuiHookLib().Remove(Id);
}

void HookLibImpl::RemoveByName(const char* pszName)
{
    Remove(Hash::Of(pszName));
}

void HookLibImpl::Clear()
{
    GuiHookLib().Clear();
}

int32_t HookLibImpl::GetCount()
{
    return GuiHookLib().GetCount();
}

}  // namespace Gui
