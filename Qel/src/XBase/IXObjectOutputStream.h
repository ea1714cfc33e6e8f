#pragma once
// The archive writer through which serialisable objects and type records emit their values.
//
// Every typed write takes the field's name: a text archive uses it as the element or attribute
// name, a binary archive ignores it. bDefault says that the value equals the field's default; a
// writer may then leave the value out and answer S_FALSE. Only the operations that the type
// records use are declared so far; the archives add the array, GUID, enumeration, byte, tag and
// count operations beside them.

#include "XBase/IXUnknown.h"

#include <cstdint>

class IXSerializable;
class XString;

class IXObjectOutputStream : public IXUnknown
{
public:
    // Opens a group of values under one name (the fields of one value structure); the word is
    // for text archives and ignored by binary ones.
    virtual HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) = 0;
    virtual HRESULT EndAttributes(uintptr_t uWord) = 0;

    // An object reference; null writes a null reference.
    virtual HRESULT WriteObject(IXSerializable* pObj, const char* pszName) = 0;

    virtual HRESULT WriteString(const XString& value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteFloat64(double value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteFloat32(float value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint64(uint64_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt64(int64_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint32(uint32_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt32(int32_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint16(uint16_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt16(int16_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteUint8(uint8_t value, const char* pszName, bool bDefault) = 0;
    virtual HRESULT WriteInt8(int8_t value, const char* pszName, bool bDefault) = 0;
    // One byte in binary archives: 1 for true, 0 for false.
    virtual HRESULT WriteBool(bool value, const char* pszName, bool bDefault) = 0;
};
