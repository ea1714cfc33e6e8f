#pragma once
// The archive reader: pulls back, in the same order and with the matching operations, what an
// object's Write gave the archive writer (IXObjectOutputStream.h). Every read takes its
// destination first, then (for arrays) the element count, then the field's name.
//
// The declaration order is the slot order of the archives' tables, which is not the writer's:
// all scalar reads come before all array reads. Every reader accepts a null destination, for
// scalar and array reads alike: the values are taken out of the archive and nothing is stored.

#include "XBase/IXUnknown.h"

#include <cstdint>

class IXObjectInputStream;
class IXSerializable;
class IXStream;
class IXTypeResolver;
class QelClass;
class XString;

inline constexpr GUID IID_IXObjectInputStream = QelMakeGuid("{20359098-FC0E-444C-8387-803EBDA20E37}");
// The binary archive reader, which the engine base makes through the object manager.
inline constexpr GUID CLSID_XBinaryObjectIn = QelMakeGuid("{5CA7F4A6-57EB-4EE2-B20A-79D64613D9A4}");

// Runs after the whole object graph has been read, highest priority first.
using XObjectFixupFn = HRESULT (*)(void* pUserData, IXObjectInputStream* pReader);
// Called after each object of an archive has been read.
using QelObjectReadCallback = void (*)();

// Told about the objects and values an archive reader meets. Not counted: the reader only
// stores the pointer.
class IXObjectListener
{
public:
    // After the object's Read has succeeded; ids count from 1.
    virtual void OnObjectRead(uint32_t uId, IXSerializable* pObj) = 0;
    // A value stored for the object that the object did not ask for (text archives).
    virtual void OnUnreadValue(IXSerializable* pObj, const char* pszName, const char* pszValue) = 0;
    // A value the object asked for that the archive does not hold (text archives).
    virtual void OnMissingValue(IXSerializable* pObj, const char* pszName) = 0;

protected:
    virtual ~IXObjectListener() = default;
};

class IXObjectInputStream : public IXUnknown
{
public:
    // Takes a reference to the source byte stream; E_FAIL while an archive is being read.
    virtual HRESULT SetStream(IXStream* pStream) = 0;

    virtual HRESULT BeginAttributes(const char* pszName, uintptr_t uWord) = 0;
    virtual HRESULT EndAttributes(uintptr_t uWord) = 0;

    // Null for none.
    virtual HRESULT SetObjectCallback(QelObjectReadCallback pfnCallback) = 0;
    // ReadObject, then the interface riid of the object (null for a null reference).
    virtual HRESULT ReadObjectAs(void** ppv, const GUID& riid, const char* pszName) = 0;
    // An object reference: *ppObj receives the object, or null for a null reference. The word
    // is for text archives. On a reader that is not reading yet, the whole archive is read and
    // *ppObj receives its root object with one reference.
    virtual HRESULT ReadObject(IXSerializable** ppObj, const char* pszName, uintptr_t uWord) = 0;
    virtual HRESULT ReadObjectArray(IXSerializable** ppObjs, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT AddFixup(void* pUserData, XObjectFixupFn pfnFixup, int32_t nPriority) = 0;

    virtual HRESULT ReadGuid(GUID* pValue, const char* pszName) = 0;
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

    virtual HRESULT ReadGuidArray(GUID* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadStringArray(XString* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadFloat64Array(double* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadFloat32Array(float* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadUint64Array(uint64_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadInt64Array(int64_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadUint32Array(uint32_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadInt32Array(int32_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadUint16Array(uint16_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadInt16Array(int16_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadUint8Array(uint8_t* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadInt8Array(int8_t* pValues, uint32_t nCount, const char* pszName) = 0;
    // Any non-zero byte reads as true.
    virtual HRESULT ReadBoolArray(bool* pValues, uint32_t nCount, const char* pszName) = 0;
    virtual HRESULT ReadBool(bool* pValue, const char* pszName) = 0;

    virtual HRESULT ReadEnum(uint32_t* pValue, const char* const* ppszNames, const char* pszName) = 0;
    virtual HRESULT ReadEnumArray(uint32_t* pValues, uint32_t nCount, const char* const* ppszNames,
                                  const char* pszName) = 0;

    // nBytes raw bytes; a null destination skips them.
    virtual HRESULT ReadBytes(void* pData, uint32_t nBytes, const char* pszName) = 0;
    // Reads nBytes and answers E_FAIL when they differ from pExpected.
    virtual HRESULT ExpectTag(const void* pExpected, uint32_t nBytes, const char* pszName) = 0;
    virtual HRESULT ReadCount(uint32_t* pnCount, const char* pszName) = 0;

    virtual HRESULT SetObjectListener(IXObjectListener* pListener) = 0;
    // Holds a reference to the resolver.
    virtual HRESULT SetTypeResolver(IXTypeResolver* pResolver) = 0;
    virtual bool IsTextArchive() = 0;
    // The version byte the archive recorded for the class with pClass's identifier, or the
    // class's current version when the archive does not list it.
    virtual uint8_t GetClassVersion(QelClass* pClass) = 0;
};
