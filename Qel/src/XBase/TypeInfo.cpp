/*
 * Supplies what all type records share: the counter that numbers them, the lookups in attribute
 * lists, and default answers for operations a kind of type lacks. A concrete record overrides
 * GetInfo and the operations it supports; the rest end in the defaults here, which break into the
 * debugger and then return a harmless value.
 */
#include "XBase/TypeInfo.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace XBase {

namespace {

// Touched only while records are built, which happens on one thread.
uint16_t l_uNextId = 0;

}  // namespace

HRESULT MemberInfo::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

TypeInfo::TypeInfo()
{
    // Despite its name the counter holds the last id given, so the first record gets 1. It is
    // constant-initialised, hence ready before the constructor of a static record in another
    // source file runs. The order of such constructors across files is not fixed by the language,
    // so ids can change between builds.
    ++l_uNextId;
    // The 65536th record wraps the counter; it keeps id 0 and counting goes on.
    QELASSERT(l_uNextId != 0);
    m_uTypeId = l_uNextId;
}

uint16_t TypeInfo::GetLastTypeId()
{
    return l_uNextId;
}

void TypeInfo::SetLastTypeId(uint16_t uId)
{
    // The next record gets uId + 1; after 0xFFFF that is 0, which trips the assertion in the
    // constructor.
    l_uNextId = uId;
}

FieldInfo** TypeInfo::GetFields(uint32_t* pnCount)
{
    QelDebugBreak();
    // A caller that goes on after the break sees an empty list.
    if (pnCount) *pnCount = 0;
    return nullptr;
}

uint32_t TypeInfo::GetFieldCount()
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved1(uintptr_t)
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved2()
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved3(uintptr_t)
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved4()
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved5(uintptr_t)
{
    QelDebugBreak();
    return 0;
}

uintptr_t TypeInfo::Reserved6()
{
    QelDebugBreak();
    return 0;
}

HRESULT TypeInfo::WriteValue(IXObjectOutputStream*, const void*, const char*, uint32_t, uint32_t)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

HRESULT TypeInfo::ReadValue(IXObjectInputStream*, void*, const char*, uint32_t, uint32_t)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

HRESULT TypeInfo::ToText(XString&, const void*, const char* const*, uint32_t)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

HRESULT TypeInfo::FromText(void*, const char*, const char* const*)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

HRESULT TypeInfo::Reserved7(uintptr_t, uintptr_t, uintptr_t)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

HRESULT TypeInfo::Reserved8(uintptr_t, uintptr_t)
{
    QelDebugBreak();
    return E_NOTIMPL;
}

uint32_t TypeInfo::GetAttributeCount()
{
    uint32_t n = 0;
    if (const TypeAttribute* p = GetAttributes())
        for (; p[n].pszName; ++n) {}
    return n;
}

const char* TypeInfo::FindAttribute(const char* pszName)
{
    if (!pszName) return nullptr;
    // A null result means either no such attribute or one whose value is null.
    if (const TypeAttribute* p = GetAttributes())
        for (; p->pszName; ++p)
            if (QelStrcmp(p->pszName, pszName) == 0) return p->pszValue;
    return nullptr;
}

const FieldAttribute* FindFromVersion(const FieldAttribute* pList)
{
    if (!pList) return nullptr;
    // Here the null value ends the list, whereas a TypeAttribute list ends at a null name. A pair
    // without a name must therefore be skipped, not taken as the end.
    for (; pList->pszValue; ++pList)
        if (pList->pszName && QelStrcmp(pList->pszName, "FromVersion") == 0) return pList;
    return nullptr;
}

}  // namespace XBase
