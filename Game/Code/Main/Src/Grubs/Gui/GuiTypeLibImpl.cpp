/*
 * Maps type ids to factories in one table, a function-local static built on first use, so a
 * registration cannot come before the table exists. The calls by name hash the name and go through
 * the calls by id, so both forms reach the same entries.
 */
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "Grubs/Gui/GuiFunctionTable.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

namespace {

using GuiTypeTable = Gui::FunctionTable<Gui::TypeLibImpl::Factory, Gui::TypeLibImpl::kTypeRef_Limit>;

GuiTypeTable& GuiTypeLib()
{
    static GuiTypeTable table;
    return table;
}

}  // namespace

namespace Gui {

void TypeLibImpl::Add(uint32_t Id, Factory pfnFactory)
{
    GuiTypeTable& table = GuiTypeLib();
    // This check does not return, so a repeated id in a full table gives both reports.
    if (!(table.Find(Id) == nullptr)) QelAssertFailed(__FILE__, __LINE__, "TypeLibImplFind(Id) == 0");
    if (table.IsFull()) {
        QelAssertFailed(__FILE__, __LINE__, "g_Count != kTypeRef_Limit");
        return;
    }
    table.Append(Id, pfnFactory);
}

void TypeLibImpl::AddByName(const char* pszName, Factory pfnFactory)
{
    Add(Hash::Of(pszName), pfnFactory);
}

TypeLibImpl::Factory TypeLibImpl::Find(uint32_t Id)
{
    return GuiTypeLib().Find(Id);
}

void TypeLibImpl::Remove(uint32_t Id)
{
    GuiTypeLib().Remove(Id);
}

void TypeLibImpl::RemoveByName(const char* pszName)
{
    Remove(Hash::Of(pszName));
}

void TypeLibImpl::Clear()
{
    GuiTypeLib().Clear();
}

int32_t TypeLibImpl::GetCount()
{
    return GuiTypeLib().GetCount();
}

}  // namespace Gui
