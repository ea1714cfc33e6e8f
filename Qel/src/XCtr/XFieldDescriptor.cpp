/*
 * Applies the archive rules to a field and leaves the form of the value to the virtual WriteValue
 * and ReadValue. WriteField decides by the record's flags alone; ReadField also weighs the
 * archive's class version against the versions named in the field's attributes. The descriptor
 * keeps just a pointer to its record, so that record must outlive it.
 */
#include "XCtr/XFieldDescriptor.h"

#include "XCtr/XContainer.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/PrimitiveTypeInfo.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"

HRESULT XFieldDescriptor::SetFromFloats(XContainer*, uint32_t, float*)
{
    return E_NOTIMPL;
}

const char* const* XFieldDescriptor::GetEnumNames() const
{
    return m_pRecord->pTypeParams ? m_pRecord->pTypeParams->ppszNames : nullptr;
}

uint32_t XFieldDescriptor::GetComponentCount() const
{
    XBase::TypeInfo* pType = GetType();
    return pType->IsValueType() ? pType->GetFieldCount() : 1;
}

uint32_t XFieldDescriptor::GetAttributeCount() const
{
    uint32_t n = 0;
    // The list ends at a row with a null name; a null list counts as 0.
    if (const XFieldAttribute* p = m_pRecord->pAttributes)
        while (p[n].pszName) ++n;
    return n;
}

const XFieldAttribute* XFieldDescriptor::FindAttribute(const char* pszName) const
{
    if (!pszName) return nullptr;
    for (const XFieldAttribute* p = m_pRecord->pAttributes; p && p->pszName; ++p)
        if (QelStrcmp(p->pszName, pszName) == 0) return p;
    return nullptr;
}

// Leaves *pVersion untouched when it answers false.
bool XFieldDescriptor::FromVersion(const char* pszAttribute, uint8_t* pVersion) const
{
    const XFieldAttribute* pAttribute = FindAttribute(pszAttribute);
    if (!pAttribute) return false;
    const XBase::FieldAttribute* pProperty = XBase::FindFromVersion(pAttribute->pProperties);
    if (!pProperty) return false;
    *pVersion = static_cast<uint8_t>(QelAtoi(pProperty->pszValue));
    return true;
}

const void* XFieldDescriptor::AddressIn(const XContainer* pCtr) const
{
    // The offset counts bytes from the XContainer pointer, hence the char cast; pCtr must not be
    // null.
    return reinterpret_cast<const char*>(pCtr) + GetOffset();
}

void* XFieldDescriptor::AddressIn(XContainer* pCtr) const
{
    return reinterpret_cast<char*>(pCtr) + GetOffset();
}

HRESULT XFieldDescriptor::WriteField(IXObjectOutputStream* pStream, const XContainer* pCtr)
{
    QELASSERT(pCtr != 0);
    QELASSERT(pStream != 0);
    if (!pCtr || !pStream) return E_POINTER;
    if (IsTransient() || IsObsolete()) return S_FALSE;
    return WriteValue(pStream, pCtr);
}

HRESULT XFieldDescriptor::ReadField(IXObjectInputStream* pStream, XContainer* pCtr)
{
    QELASSERT(pCtr != 0);
    QELASSERT(pStream != 0);
    if (!pCtr || !pStream) return E_POINTER;
    if (IsTransient()) return S_FALSE;

    // Archives store a version per class, so the one that counts belongs to the class declaring
    // the field, which may be a base of the object's class.
    XContainerClass* pClass = XContainerClass::FindOwnField(pCtr->GetContainerClass(), GetFieldIndex(), nullptr);
    QELASSERT(pClass != 0);
    // A descriptor from outside the object's class chain cannot know where its value lives.
    if (!pClass) return E_FAIL;
    const uint8_t uVersion = pStream->GetClassVersion(pClass);

    uint8_t uFrom = 0;
    if (!IsObsolete()) {
        // With a "Schema" version of 3, an archive of version 2 holds no such value: nothing is
        // read and the field keeps what it has.
        if (FromVersion("Schema", &uFrom) && uVersion < uFrom) return S_FALSE;
        return ReadValue(pStream, pCtr);
    }
    // With an "Obsolete" version of 5, an archive of version 4 still holds the value, which must
    // be consumed to keep the stream in step; from 5 on there is nothing to consume.
    if (!FromVersion("Obsolete", &uFrom) || uVersion >= uFrom) return S_FALSE;
    return ReadValue(pStream, nullptr);
}

void XFieldDescriptor::PrintOne(XTextStream& out, XBase::TypeInfo* pType, const void* pValue,
                                const char* const* ppszNames)
{
    if (pType->IsPrimitive()) {
        static_cast<XBase::PrimitiveTypeInfo*>(pType)->WriteText(out, pValue, ppszNames);
        return;
    }
    XString text;
    pType->ToText(text, pValue, ppszNames, 0);
    out.WriteXString(text);
}

IXSerializable* QuerySerializable(IXUnknown* pUnknown)
{
    if (!pUnknown) return nullptr;
    void* pv = nullptr;
    if (XFAILED(pUnknown->QueryInterface(IID_IXSerializable, &pv))) return nullptr;
    return static_cast<IXSerializable*>(pv);
}
