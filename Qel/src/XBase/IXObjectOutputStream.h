#pragma once
// The archive writer through which every persistable object emits its fields; the binary and the
// text (XML) archives implement it, so one Write serves both formats.
//
// Every typed write takes the field's name: a text archive uses it as the element or attribute
// name, a binary archive ignores it. bDefault says that the value equals the field's default; a
// writer may then leave the value out and answer S_FALSE (the binary writer always writes it).
// Counts are element counts, except for WriteBytes and WriteTag, whose sizes are in bytes.
// Operations a format has no use for (attribute groups in binary archives, tags and counts in
// text archives) answer S_OK and do nothing, so callers need not know which format they feed.
// A failed operation answers a negative result; callers stop there and pass it up.
//
// The declaration order is the slot order of the archives' tables: each type's array operation
// comes before its single one, except for objects and enumerations.

#include "XBase/IXUnknown.h"

#include <cstdint>

class IXSerializable;
class IXStream;
class XString;

inline constexpr GUID IID_IXObjectOutputStream = QelMakeGuid("{E7E585FF-8EA3-4F44-B502-FE65CE8A370B}");

class IXObjectOutputStream : public IXUnknown
{
public:
    // Takes a reference to the target byte stream; E_FAIL while an archive is being written.
    virtual HRESULT SetStream(IXStream* pStream) = 0;

    // Opens a group of values under one name (the fields of one value structure); the word is
    // for text archives and ignored by binary ones.
    virtual HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) = 0;
    virtual HRESULT EndAttributes(uintptr_t uWord) = 0;

    // The whole archive when the writer is idle, else a reference to the object; null writes a
    // null reference.
    virtual HRESULT WriteObject(IXSerializable* pObj, const char* pszName) = 0;
    virtual HRESULT WriteObjectArray(IXSerializable* const* ppObjs, uint32_t nCount, const char* pszName) = 0;

    virtual HRESULT WriteGuidArray(const GUID* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteGuid(const GUID& value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteStringArray(const XString* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteString(const XString& value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteFloat64Array(const double* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteFloat64(double value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteFloat32Array(const float* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteFloat32(float value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint64Array(const uint64_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteInt64Array(const int64_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteUint64(uint64_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt64(int64_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint32Array(const uint32_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteInt32Array(const int32_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteUint32(uint32_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt32(int32_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint16Array(const uint16_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteInt16Array(const int16_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteUint16(uint16_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt16(int16_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint8Array(const uint8_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteInt8Array(const int8_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT WriteUint8(uint8_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt8(int8_t value, const char* pszName, bool bDefault) = 0;
    // One-byte flags, each stored as it is.
    virtual HRESULT WriteBoolArray(const bool* pValues, uint32_t nCount, const char* pszName) = 0;
    // One byte in binary archives: 1 for true, 0 for false.
    virtual HRESULT WriteBool(bool value, const char* pszName, bool bDefault) = 0;

    // A 32-bit value of an enumeration whose null-terminated name list is ppszNames.
    virtual HRESULT WriteEnum(uint32_t value, const char* const* ppszNames, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteEnumArray(const uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                                   const char* pszName) = 0;

    // Raw bytes, without a length.
    virtual HRESULT WriteBytes(const void* pData, uint32_t nBytes, const char* pszName) = 0;
    // A chunk tag that the reader checks with ExpectTag; text archives ignore it.
    virtual HRESULT WriteTag(const void* pData, uint32_t nBytes, const char* pszName) = 0;
    // The element count of a multi-valued field; text archives ignore it.
    virtual HRESULT WriteCount(uint32_t nCount, const char* pszName) = 0;
};
