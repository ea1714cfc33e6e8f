#pragma once
// Descriptors of dynamic fields: a named value (boolean, signed or unsigned 32-bit, GUID, or an
// object reference) declared once, through the dynamic-field manager, for every engine object,
// and stored per object only for the objects that are given a value. A descriptor knows where
// its value lies in an object's dynamic-data record.
//
// Every kind has an interface of its own (IXDxBoolDescriptor ... IXDxRefDescriptor) over the
// operations common to all (IXDxFieldDescriptor). Get of a field that was never written for an
// object answers the kind's default (false, 0, the null GUID, no object) and gives the object
// no record; IsUnset tells that case apart. Set makes or grows the object's record; bytes that
// no field has written read as 0, so writing a field makes every field before it read as set,
// with its default value.

#include "XBase/QEL.h"
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/TypeInfo.h"
#include "XBase/XString.h"

#include <cstdint>
#include <cstring>

class XDxFieldManager;

inline constexpr GUID IID_IXDxFieldDescriptor = QelMakeGuid("{FC8BC687-6216-4097-8B6B-BDB95B441196}");
inline constexpr GUID IID_IXDxBoolDescriptor = QelMakeGuid("{1D99D597-5C0B-47FB-93D2-09C4D5DAA3C2}");
inline constexpr GUID IID_IXDxInt32Descriptor = QelMakeGuid("{16956E9F-133B-4BBE-A649-B930009C1F5A}");
inline constexpr GUID IID_IXDxUint32Descriptor = QelMakeGuid("{42DC7664-F60A-46AF-A2CA-D15F3EA75A72}");
inline constexpr GUID IID_IXDxGuidDescriptor = QelMakeGuid("{146A7371-6D47-4F23-A925-BCE47E29A6C2}");
inline constexpr GUID IID_IXDxRefDescriptor = QelMakeGuid("{6F3E8314-37D2-4646-B2A3-BE6971E180D5}");

// What every kind offers.
class IXDxFieldDescriptor : public IXUnknown
{
public:
    virtual const char* GetName() = 0;
    // The field's position in the manager's list.
    virtual uint16_t GetIndex() = 0;
    // The value's type record; null for the GUID, which no primitive kind describes.
    virtual XBase::TypeInfo* GetType() = 0;
    // Gives the destination the source's value (the default when the source has none).
    virtual void Copy(QelObjectBase& destination, QelObjectBase& source) = 0;
    // Whether the two objects' values are the same, unwritten values counting as the default.
    virtual bool Equals(QelObjectBase& a, QelObjectBase& b) = 0;
    // 1 for the boolean, 4 for the 32-bit values, 16 for the GUID, a pointer's size for the
    // object reference.
    virtual uint32_t GetSize() = 0;
    // True when the object's record is too short to hold the field: it was never written.
    virtual bool IsUnset(QelObjectBase& object) = 0;
};

// The kinds that take and answer their value as it is.
template <class T>
class IXDxValueDescriptor : public IXDxFieldDescriptor
{
public:
    virtual void Set(QelObjectBase& object, T value) = 0;
    virtual T Get(QelObjectBase& object) = 0;
};

class IXDxBoolDescriptor : public IXDxValueDescriptor<bool>
{
};

class IXDxInt32Descriptor : public IXDxValueDescriptor<int32_t>
{
};

class IXDxUint32Descriptor : public IXDxValueDescriptor<uint32_t>
{
};

class IXDxGuidDescriptor : public IXDxFieldDescriptor
{
public:
    virtual void Set(QelObjectBase& object, const GUID& value) = 0;
    virtual void Get(QelObjectBase& object, GUID* pValue) = 0;
};

// Holds a reference to the object it names.
class IXDxRefDescriptor : public IXDxValueDescriptor<IXUnknown*>
{
};

// The type record of each kind's value; none describes a GUID.
template <class T>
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
template <>
inline XBase::TypeInfo* XDxValueType<IXUnknown*>()
{
    return &XBase::InterfaceTypeInfo::c_type;
}

// Name, index, type and the place of the value in the records; copying and comparing.
template <class I, class T>
class XDxDescriptorImpl : public I
{
public:
    using Value = T;

    const char* GetName() override { return m_name.CStr(); }
    uint16_t GetIndex() override { return m_uIndex; }
    XBase::TypeInfo* GetType() override { return m_pType; }
    void Copy(QelObjectBase& destination, QelObjectBase& source) override { this->Set(destination, Stored(source)); }
    // Byte for byte: the GUID has no equality of its own.
    bool Equals(QelObjectBase& a, QelObjectBase& b) override
    {
        const T valueA = Stored(a);
        const T valueB = Stored(b);
        return std::memcmp(&valueA, &valueB, sizeof(T)) == 0;
    }

    uint16_t GetOffset() const { return m_uOffset; }

    // Done by the manager when it declares the field.
    void Bind(XDxFieldManager* pManager, uint16_t uIndex, const char* pszName, uint16_t uOffset)
    {
        m_pManager = pManager;
        m_uIndex = uIndex;
        m_name = pszName ? pszName : "";
        m_uOffset = uOffset;
    }

protected:
    // The field's bytes in the object's record; null when it has none.
    const uint8_t* ReadStorage(QelObjectBase& object);
    // The field's bytes, the record made or grown first; null when the manager refuses.
    uint8_t* WriteStorage(QelObjectBase& object);
    // The stored value, or the default (all bits 0) when there is none.
    T Stored(QelObjectBase& object)
    {
        T value{};
        if (const uint8_t* pStorage = ReadStorage(object)) std::memcpy(&value, pStorage, sizeof(T));
        return value;
    }
    void Store(QelObjectBase& object, const T& value)
    {
        if (uint8_t* pStorage = WriteStorage(object)) std::memcpy(pStorage, &value, sizeof(T));
    }

private:
    XString m_name;
    uint16_t m_uIndex = 0;
    uint16_t m_uOffset = 0;
    XBase::TypeInfo* m_pType = XDxValueType<T>();
    XDxFieldManager* m_pManager = nullptr;
};

// Size, presence, and the value itself.
template <class I, class T>
class XDxSetGetDescriptorImpl : public XDxDescriptorImpl<I, T>
{
public:
    uint32_t GetSize() override { return sizeof(T); }
    bool IsUnset(QelObjectBase& object) override { return this->ReadStorage(object) == nullptr; }
    void Set(QelObjectBase& object, T value) override { this->Store(object, value); }
    T Get(QelObjectBase& object) override { return this->Stored(object); }
};

template <>
class XDxSetGetDescriptorImpl<IXDxGuidDescriptor, GUID> : public XDxDescriptorImpl<IXDxGuidDescriptor, GUID>
{
public:
    uint32_t GetSize() override { return sizeof(GUID); }
    bool IsUnset(QelObjectBase& object) override { return ReadStorage(object) == nullptr; }
    void Set(QelObjectBase& object, const GUID& value) override { Store(object, value); }
    void Get(QelObjectBase& object, GUID* pValue) override { *pValue = Stored(object); }
};

// The final classes: reference counting, the interface query and a class record. The records
// name no class identifier: descriptors are made by the manager, never by identifier.
class XDxBoolDescriptor final : public QelObject<XDxSetGetDescriptorImpl<IXDxBoolDescriptor, bool>, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDxBoolDescriptor)
        QEL_INTERFACE_ENTRY(IXDxBoolDescriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()
};

class XDxInt32Descriptor final : public QelObject<XDxSetGetDescriptorImpl<IXDxInt32Descriptor, int32_t>, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDxInt32Descriptor)
        QEL_INTERFACE_ENTRY(IXDxInt32Descriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()
};

class XDxUint32Descriptor final
    : public QelObject<XDxSetGetDescriptorImpl<IXDxUint32Descriptor, uint32_t>, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDxUint32Descriptor)
        QEL_INTERFACE_ENTRY(IXDxUint32Descriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()
};

// 16 bytes on a 4-byte boundary.
class XDxGuidDescriptor final : public QelObject<XDxSetGetDescriptorImpl<IXDxGuidDescriptor, GUID>, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDxGuidDescriptor)
        QEL_INTERFACE_ENTRY(IXDxGuidDescriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()
};

// An object-reference field: the record holds one reference to the object it names.
class XDxRefDescriptor final : public QelObject<XDxSetGetDescriptorImpl<IXDxRefDescriptor, IXUnknown*>, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDxRefDescriptor)
        QEL_INTERFACE_ENTRY(IXDxRefDescriptor)
        QEL_INTERFACE_ENTRY(IXDxFieldDescriptor)
    QEL_END_INTERFACE_MAP()

    // Takes a reference to pValue before it releases the object held before. Get answers the
    // object without a reference added.
    void Set(QelObjectBase& object, IXUnknown* pValue) override;
};
