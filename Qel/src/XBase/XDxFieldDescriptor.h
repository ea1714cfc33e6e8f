#pragma once
// Descriptors of dynamic fields: a named value (boolean, signed or unsigned 32-bit, GUID, or an
// object reference) declared once, through the dynamic-field manager, for every engine object, and stored
// per object only for the objects that are given a value. A descriptor knows where its value lies
// in an object's dynamic-data record; reading a field that was never written for an object finds
// no storage.

#include "XBase/QEL.h"
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelObject.h"
#include "XBase/TypeInfo.h"
#include "XBase/XString.h"

#include <cstdint>
#include <cstring>

class XDxFieldManager;

inline constexpr GUID IID_IXDxFieldDescriptor = QelMakeGuid("{FC8BC687-6216-4097-8B6B-BDB95B441196}");

class IXDxFieldDescriptor : public IXUnknown
{
public:
    virtual const char* GetName() = 0;
    // Null for the GUID: no primitive kind describes one.
    virtual XBase::TypeInfo* GetValueType() = 0;
    // 1 for the boolean, 4 for the 32-bit values, 16 for the GUID, 8 (a pointer) for the object
    // reference.
    virtual uint32_t GetValueSize() = 0;
    // True when the object's record is too small to hold the field: it was never written.
    virtual bool HasNoStorage(QelObjectBase& object) = 0;
    // Gives the destination the source's value; an unwritten source gives the default (false,
    // 0, the null GUID or no object), which is then written on the destination.
    virtual void Copy(QelObjectBase& destination, QelObjectBase& source) = 0;
    // Whether the two objects' values are the same, unwritten values counting as the default.
    virtual bool Equals(QelObjectBase& a, QelObjectBase& b) = 0;
};

class XDxFieldDescriptor : public QelObject<IXDxFieldDescriptor, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(XDxFieldDescriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()

    // The descriptors' class records belong to the container library's field descriptors.
    QelClass* GetClass() override { return nullptr; }

    const char* GetName() override { return m_name.CStr(); }
    XBase::TypeInfo* GetValueType() override { return m_pType; }
    uint32_t GetValueSize() override { return m_uSize; }
    bool HasNoStorage(QelObjectBase& object) override { return ReadStorage(object) == nullptr; }

    uint16_t GetIndex() const { return m_uIndex; }
    uint16_t GetOffset() const { return m_uOffset; }
    uint32_t GetValueAlignment() const { return m_uAlignment; }

    // Done by the manager when it declares the field.
    void Bind(XDxFieldManager* pManager, uint16_t uIndex, const char* pszName, uint16_t uOffset);

protected:
    XDxFieldDescriptor(XBase::TypeInfo* pType, uint32_t uSize, uint32_t uAlignment)
        : m_pType(pType), m_uSize(uSize), m_uAlignment(uAlignment)
    {
    }

    // The field's bytes in the object's record; null when it has none.
    const uint8_t* ReadStorage(QelObjectBase& object);
    // The field's bytes, the record made or grown first; null when the manager refuses.
    uint8_t* WriteStorage(QelObjectBase& object);

private:
    XString m_name;
    uint16_t m_uIndex = 0;
    uint16_t m_uOffset = 0;
    XBase::TypeInfo* m_pType;
    uint32_t m_uSize;
    uint32_t m_uAlignment;
    XDxFieldManager* m_pManager = nullptr;
};

template <class V>
XBase::TypeInfo* XDxValueType();
template <>
inline XBase::TypeInfo* XDxValueType<bool>()
{
    return &XBase::BooleanTypeInfo::c_type;
}
template <>
inline XBase::TypeInfo* XDxValueType<int32_t>()
{
    return &XBase::Int32TypeInfo::c_type;
}
template <>
inline XBase::TypeInfo* XDxValueType<uint32_t>()
{
    return &XBase::Uint32TypeInfo::c_type;
}
template <>
inline XBase::TypeInfo* XDxValueType<GUID>()
{
    return nullptr;
}

// A boolean, signed or unsigned 32-bit or GUID field.
template <class V>
class XDxValueDescriptor : public XDxFieldDescriptor
{
public:
    XDxValueDescriptor() : XDxFieldDescriptor(XDxValueType<V>(), sizeof(V), alignof(V)) {}

    // False, with *pValue left alone, when the field was never written for the object.
    bool GetValue(QelObjectBase& object, V* pValue)
    {
        const uint8_t* pStorage = ReadStorage(object);
        if (!pStorage) return false;
        std::memcpy(pValue, pStorage, sizeof(V));
        return true;
    }

    void SetValue(QelObjectBase& object, V value)
    {
        if (uint8_t* pStorage = WriteStorage(object)) std::memcpy(pStorage, &value, sizeof(V));
    }

    void Copy(QelObjectBase& destination, QelObjectBase& source) override { SetValue(destination, ValueOf(source)); }

    // Compared byte for byte: the GUID has no equality of its own.
    bool Equals(QelObjectBase& a, QelObjectBase& b) override
    {
        const V valueA = ValueOf(a);
        const V valueB = ValueOf(b);
        return std::memcmp(&valueA, &valueB, sizeof(V)) == 0;
    }

private:
    V ValueOf(QelObjectBase& object)
    {
        V value{};
        GetValue(object, &value);
        return value;
    }
};

using XDxBoolDescriptor = XDxValueDescriptor<bool>;
using XDxInt32Descriptor = XDxValueDescriptor<int32_t>;
using XDxUint32Descriptor = XDxValueDescriptor<uint32_t>;
using XDxGuidDescriptor = XDxValueDescriptor<GUID>;

// An object-reference field: the record holds one reference to the object it names.
class XDxRefDescriptor : public XDxFieldDescriptor
{
public:
    XDxRefDescriptor();

    // The object, without a reference added; null when none or never written.
    IXUnknown* GetValue(QelObjectBase& object);
    // Takes a reference to pValue before it releases the object held before.
    void SetValue(QelObjectBase& object, IXUnknown* pValue);

    // Both objects then hold a reference.
    void Copy(QelObjectBase& destination, QelObjectBase& source) override { SetValue(destination, GetValue(source)); }
    bool Equals(QelObjectBase& a, QelObjectBase& b) override { return GetValue(a) == GetValue(b); }
};
