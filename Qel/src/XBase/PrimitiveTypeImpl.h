#pragma once
// The shared implementation of the primitive kinds that are plain scalars: every element goes
// through the archive's typed operation of its own width and signedness; integers and floats
// also share their text forms.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/PrimitiveTypeInfo.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"

#include <cstdlib>
#include <limits>
#include <type_traits>

namespace XBase {

// The archive's typed operation for each scalar type.
namespace PrimitiveIo {

inline HRESULT Write(IXObjectOutputStream* s, bool v, const char* n) { return s->WriteBool(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, int8_t v, const char* n) { return s->WriteInt8(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, uint8_t v, const char* n) { return s->WriteUint8(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, int16_t v, const char* n) { return s->WriteInt16(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, uint16_t v, const char* n) { return s->WriteUint16(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, int32_t v, const char* n) { return s->WriteInt32(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, uint32_t v, const char* n) { return s->WriteUint32(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, int64_t v, const char* n) { return s->WriteInt64(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, uint64_t v, const char* n) { return s->WriteUint64(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, float v, const char* n) { return s->WriteFloat32(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, double v, const char* n) { return s->WriteFloat64(v, n, false); }
inline HRESULT Write(IXObjectOutputStream* s, const XString& v, const char* n) { return s->WriteString(v, n, false); }

inline HRESULT Read(IXObjectInputStream* s, bool* p, const char* n) { return s->ReadBool(p, n); }
inline HRESULT Read(IXObjectInputStream* s, int8_t* p, const char* n) { return s->ReadInt8(p, n); }
inline HRESULT Read(IXObjectInputStream* s, uint8_t* p, const char* n) { return s->ReadUint8(p, n); }
inline HRESULT Read(IXObjectInputStream* s, int16_t* p, const char* n) { return s->ReadInt16(p, n); }
inline HRESULT Read(IXObjectInputStream* s, uint16_t* p, const char* n) { return s->ReadUint16(p, n); }
inline HRESULT Read(IXObjectInputStream* s, int32_t* p, const char* n) { return s->ReadInt32(p, n); }
inline HRESULT Read(IXObjectInputStream* s, uint32_t* p, const char* n) { return s->ReadUint32(p, n); }
inline HRESULT Read(IXObjectInputStream* s, int64_t* p, const char* n) { return s->ReadInt64(p, n); }
inline HRESULT Read(IXObjectInputStream* s, uint64_t* p, const char* n) { return s->ReadUint64(p, n); }
inline HRESULT Read(IXObjectInputStream* s, float* p, const char* n) { return s->ReadFloat32(p, n); }
inline HRESULT Read(IXObjectInputStream* s, double* p, const char* n) { return s->ReadFloat64(p, n); }
inline HRESULT Read(IXObjectInputStream* s, XString* p, const char* n) { return s->ReadString(p, n); }

// The archive's array operation for the scalars a binary archive stores back to back, as many
// single values would lie; a null destination reads and drops them.
inline HRESULT ReadRun(IXObjectInputStream* s, int8_t* p, uint32_t c, const char* n) { return s->ReadInt8Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, uint8_t* p, uint32_t c, const char* n) { return s->ReadUint8Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, int16_t* p, uint32_t c, const char* n) { return s->ReadInt16Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, uint16_t* p, uint32_t c, const char* n) { return s->ReadUint16Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, int32_t* p, uint32_t c, const char* n) { return s->ReadInt32Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, uint32_t* p, uint32_t c, const char* n) { return s->ReadUint32Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, int64_t* p, uint32_t c, const char* n) { return s->ReadInt64Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, uint64_t* p, uint32_t c, const char* n) { return s->ReadUint64Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, float* p, uint32_t c, const char* n) { return s->ReadFloat32Array(p, c, n); }
inline HRESULT ReadRun(IXObjectInputStream* s, double* p, uint32_t c, const char* n) { return s->ReadFloat64Array(p, c, n); }

// Booleans (any stored byte but 0 is true) and strings (indices of varying length) are read one
// by one in every archive.
template <class T>
inline constexpr bool kReadsAsRun = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

}  // namespace PrimitiveIo

// A kind whose values are one T each, written element by element. A binary archive reads a run of
// numbers in one call (its bytes are the same as element by element, and a mesh's index and
// vertex arrays are most of a bundle's reads); a text archive reads each value on its own.
template <class T>
class ScalarTypeInfo : public PrimitiveTypeInfo
{
public:
    HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName, uint32_t nCount,
                       uint32_t) override
    {
        const T* pElements = static_cast<const T*>(pValue);
        for (uint32_t i = 0; i < nCount; ++i) {
            const HRESULT hr = PrimitiveIo::Write(pStream, pElements[i], pszName);
            if (XFAILED(hr)) return hr;
        }
        return S_OK;
    }

    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t) override
    {
        // Without storage the values are read and dropped (fields that are no longer kept).
        T* pElements = static_cast<T*>(pValue);
        if constexpr (PrimitiveIo::kReadsAsRun<T>)
            if (nCount > 1 && !pStream->IsTextArchive()) return PrimitiveIo::ReadRun(pStream, pElements, nCount, pszName);
        for (uint32_t i = 0; i < nCount; ++i) {
            T dropped{};
            const HRESULT hr = PrimitiveIo::Read(pStream, pElements ? pElements + i : &dropped, pszName);
            if (XFAILED(hr)) return hr;
        }
        return S_OK;
    }

protected:
    using PrimitiveTypeInfo::PrimitiveTypeInfo;
};

// Integers of every width; also the four-character codes and bit fields, which are unsigned.
template <class T>
class IntegerTypeInfo : public ScalarTypeInfo<T>
{
public:
    HRESULT ToText(XString& text, const void* pValue, const char* const*, uint32_t) override
    {
        const T value = *static_cast<const T*>(pValue);
        if constexpr (std::is_signed_v<T>)
            text.Format("%lld", static_cast<long long>(value));
        else
            text.Format("%llu", static_cast<unsigned long long>(value));
        return S_OK;
    }

    // 32-bit and narrower values take the text stream's signed 32-bit conversion (in radix 10 the
    // Uint32 3000000000 is written as -1294967296, which FromText reads back to the same bits).
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const*) override
    {
        const T value = *static_cast<const T*>(pValue);
        if constexpr (sizeof(T) == 8 && std::is_signed_v<T>)
            stream.WriteInt64(value);
        else if constexpr (sizeof(T) == 8)
            stream.WriteUInt64(value);
        else
            stream.WriteInt(static_cast<int32_t>(value));
        return S_OK;
    }

    // Text is read as a signed 32-bit number. A number beyond an 8- or 16-bit kind is reported
    // and its low bits are kept; the 64-bit kinds widen it (sign-extended for Int64).
    HRESULT FromText(void* pValue, const char* pszText, const char* const*) override
    {
        *static_cast<T*>(pValue) = FromInt32(QelAtoi(pszText));
        return S_OK;
    }

protected:
    using ScalarTypeInfo<T>::ScalarTypeInfo;

private:
    static T FromInt32(int32_t nParsed)
    {
        if constexpr (sizeof(T) == 8) {
            if constexpr (std::is_signed_v<T>)
                return static_cast<T>(nParsed);
            else
                return static_cast<T>(static_cast<uint32_t>(nParsed));
        } else if constexpr (sizeof(T) < 4 && std::is_signed_v<T>) {
            const int n = nParsed;
            QELASSERT(n <= int(std::numeric_limits<T>::max()));
            QELASSERT(n >= int(std::numeric_limits<T>::min()));
        } else if constexpr (sizeof(T) < 4) {
            using uint = unsigned int;
            const uint n = static_cast<uint>(nParsed);
            QELASSERT(n <= uint(std::numeric_limits<T>::max()));
        }
        return static_cast<T>(nParsed);
    }
};

template <class T>
class FloatTypeInfo : public ScalarTypeInfo<T>
{
public:
    HRESULT ToText(XString& text, const void* pValue, const char* const*, uint32_t) override
    {
        text.Format("%f", static_cast<double>(*static_cast<const T*>(pValue)));
        return S_OK;
    }

    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const*) override
    {
        if constexpr (sizeof(T) == sizeof(float))
            stream.WriteFloat(*static_cast<const T*>(pValue));
        else
            stream.WriteDouble(*static_cast<const T*>(pValue));
        return S_OK;
    }

    // The C library's conversion; a text without a number reads as 0.
    HRESULT FromText(void* pValue, const char* pszText, const char* const*) override
    {
        *static_cast<T*>(pValue) = static_cast<T>(std::strtod(pszText ? pszText : "", nullptr));
        return S_OK;
    }

protected:
    using ScalarTypeInfo<T>::ScalarTypeInfo;
};

}  // namespace XBase
