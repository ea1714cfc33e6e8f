#pragma once
// The archive reader: pulls back, in the same order and with the matching operations, what an
// object's Write gave the archive writer (IXObjectOutputStream.h). Every read takes its
// destination first, then the field's name. Only the operations that the type records use are
// declared so far; the archives add the array, GUID, enumeration, byte, tag and count operations
// beside them.

#include "XBase/IXUnknown.h"

#include <cstdint>

class IXSerializable;
class IXStream;
class XString;

inline constexpr GUID IID_IXObjectInputStream = QelMakeGuid("{20359098-FC0E-444C-8387-803EBDA20E37}");
// The binary archive reader, which the engine base makes through the object manager.
inline constexpr GUID CLSID_XBinaryObjectIn = QelMakeGuid("{5CA7F4A6-57EB-4EE2-B20A-79D64613D9A4}");

// Called after each object of an archive has been read.
using QelObjectReadCallback = void (*)();

class IXObjectInputStream : public IXUnknown
{
public:
    // The bytes to read from (one reference). E_FAIL while a read is under way.
    virtual HRESULT SetStream(IXStream* pStream) = 0;
    virtual HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) = 0;
    virtual HRESULT EndAttributes(uintptr_t uWord) = 0;
    // Null for none.
    virtual HRESULT SetObjectCallback(QelObjectReadCallback pfnCallback) = 0;

    // An object reference: *ppObj receives the object, or null for a null reference. The word
    // is for text archives. On a reader that is not reading yet, the whole archive is read and
    // *ppObj receives its root object with one reference.
    virtual HRESULT ReadObject(IXSerializable** ppObj, const char* pszName, uintptr_t uWord) = 0;

    virtual HRESULT ReadString(XString* pValue, const char* pszName) = 0;
    virtual HRESULT ReadFloat64(double* pValue, const char* pszName) = 0;
    virtual HRESULT ReadFloat32(float* pValue, const char* pszName) = 0;
    virtual HRESULT ReadUint64(uint64_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadInt64(int64_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadUint32(uint32_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadInt32(int32_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadUint16(uint16_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadInt16(int16_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadUint8(uint8_t* pValue, const char* pszName) = 0;
    virtual HRESULT ReadInt8(int8_t* pValue, const char* pszName) = 0;
    // True when the stored byte is not 0.
    virtual HRESULT ReadBool(bool* pValue, const char* pszName) = 0;
};
