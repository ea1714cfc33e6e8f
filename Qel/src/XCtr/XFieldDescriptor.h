#pragma once
// Field descriptors: one per reflected field of a container class, made from the field's static
// record during the class's set-up and kept for the life of the program. A descriptor knows
// where the value lives inside an object and how to copy, compare, print, write and read it;
// the value's own text and archive forms come from the field's type record.
//
// Two families: single-valued fields (XSFDescriptor.h) hold one value in place, multi-valued
// fields (XMFDescriptor.h) a reference to a shared value array.

#include "XCtr/XFieldRecord.h"

#include "XBase/QelTypes.h"

#include <cstdint>

class IXObjectInputStream;
class IXObjectOutputStream;
class IXSerializable;
class IXUnknown;
class XContainer;
class XContainerClass;
class XString;
class XTextStream;

class XFieldDescriptor
{
public:
    explicit XFieldDescriptor(const XFieldRecord& record) : m_pRecord(&record) {}
    virtual ~XFieldDescriptor() = default;

    XFieldDescriptor(const XFieldDescriptor&) = delete;
    XFieldDescriptor& operator=(const XFieldDescriptor&) = delete;

    // Copies the value of pSrc's field described by pSrcFD into pDest's field.
    virtual void CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD) = 0;
    virtual bool IsEqual(const XContainer* pA, const XContainer* pB) = 0;
    // Sets the field from animated float channels (nMask 1: the first float). Kinds without a
    // float form answer E_NOTIMPL and change nothing. Math kinds of float components write the
    // components that nMask leaves out back into pfValues, so it ends up holding the stored value.
    virtual HRESULT SetFromFloats(XContainer* pCtr, uint32_t nMask, float* pfValues);
    // Writes the value's text; with no object, what the kind prints for none.
    virtual void PrintValue(XTextStream& out, const XContainer* pCtr) = 0;
    virtual HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) = 0;
    // With no object the stored value is consumed and dropped.
    virtual HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) = 0;

    // The archive entries: S_FALSE (1) for a field that the rules skip (transient; obsolete on
    // writing; too new or too old for the archive's class version on reading), else the result
    // of WriteValue / ReadValue.
    HRESULT WriteField(IXObjectOutputStream* pStream, const XContainer* pCtr);
    HRESULT ReadField(IXObjectInputStream* pStream, XContainer* pCtr);

    const XFieldRecord* GetRecord() const { return m_pRecord; }
    const char* GetName() const { return m_pRecord->pszName; }
    XBase::TypeInfo* GetType() const { return m_pRecord->pType; }
    uint16_t GetOffset() const { return m_pRecord->GetOffset(); }
    uint8_t GetFieldIndex() const { return m_pRecord->GetFieldIndex(); }
    bool IsMField() const { return (m_pRecord->GetFlags() & kFieldMulti) != 0; }
    bool IsTransient() const { return (m_pRecord->GetFlags() & kFieldTransient) != 0; }
    bool IsObsolete() const { return (m_pRecord->GetFlags() & kFieldObsolete) != 0; }
    const XFieldTypeParams* GetTypeParams() const { return m_pRecord->pTypeParams; }
    // The enumeration's value names, or null.
    const char* const* GetEnumNames() const;

    // The fields of a value-structure type; 1 for every other type.
    uint32_t GetComponentCount() const;
    uint32_t GetAttributeCount() const;
    const XFieldAttribute* GetAttributes() const { return m_pRecord->pAttributes; }
    // The first attribute named exactly pszName, or null.
    const XFieldAttribute* FindAttribute(const char* pszName) const;

protected:
    // The value's (or the array reference's) address inside the object.
    const void* AddressIn(const XContainer* pCtr) const;
    void* AddressIn(XContainer* pCtr) const;
    // One value's text: primitive types write it through the text stream (with its number
    // format), value structures through their text form.
    static void PrintOne(XTextStream& out, XBase::TypeInfo* pType, const void* pValue, const char* const* ppszNames);

private:
    // The "FromVersion" of the named attribute as an unsigned 8-bit number; false without one.
    bool FromVersion(const char* pszAttribute, uint8_t* pVersion) const;

    const XFieldRecord* m_pRecord;
};

// The pointer asked for IXSerializable, with a reference added; null for null or when the object
// refuses.
IXSerializable* QuerySerializable(IXUnknown* pUnknown);
