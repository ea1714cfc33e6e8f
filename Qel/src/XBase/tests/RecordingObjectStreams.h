/*
 * Stands in for both directions of an object archive in serialization tests. The two streams share
 * the call log and the failure rule of UncountedStream, and their typed methods pass through a few
 * helpers that turn values into text and back. Values and objects travel in separate queues: a
 * test moves the writer's values and written pointers into the reader's values and objects. The
 * queues hold bare pointers and count nothing, so the test must keep the objects alive for as long
 * as a stream may hand them out.
 */
#pragma once
// Archive doubles. The writer records every call as one line, "<operation> <name> <value>", and
// every value it is given, element by element, in `values` (bytes one by one, a tag as its text,
// a count as a number). The reader records its calls the same way and answers them from a
// script in that same form, so a reader fed a writer's values reads back what was written.
// Either fails the call whose index is failAt.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/IXSerializable.h"
#include "XBase/QelClass.h"
#include "XBase/XString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace QelTest {

// Static doubles: no interface queries, no counting.
template <class I>
class UncountedStream : public I
{
public:
    // Clears the result before refusing, so a caller that ignores the code does not follow a stale
    // pointer.
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Constant answers: the test owns the stream, and no number of releases deletes it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT SetStream(IXStream*) override { return S_OK; }

    // A call's position in this list is the index that failAt refers to.
    std::vector<std::string> calls;
    // Zero based, so 2 fails the third recorded call. The default of -1 matches no call. Methods
    // that do not record, such as SetStream, neither fail nor use up an index.
    int failAt = -1;

protected:
    // Logs the call before deciding its result, so the failing call is in the list too. A missing
    // name is written as "-", and an empty value leaves a space at the end: EndAttributes gives
    // "End - ".
    HRESULT Record(const char* pszOperation, const char* pszName, const std::string& value)
    {
        calls.push_back(std::string(pszOperation) + " " + (pszName ? pszName : "-") + " " + value);
        // The entry was just added, so the size less one is the index of this call.
        return static_cast<int>(calls.size()) - 1 == failAt ? E_FAIL : S_OK;
    }
};

// Tells only null from non-null, because addresses differ between runs and could not be compared
// with fixed text.
inline std::string ObjectText(const void* p)
{
    return p ? "object" : "null";
}

inline std::string ValueText(const XString& v) { return v.CStr(); }
// Without this overload the template below would take bool and give "1" or "0".
inline std::string ValueText(bool v) { return v ? "true" : "false"; }
// Seventeen significant digits are enough to get the same double back from the text.
inline std::string ValueText(double v)
{
    // The longest result is 24 characters, such as a negative number with a three-digit exponent,
    // plus the closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
// Widening a float to double is exact, so the text also restores the float.
inline std::string ValueText(float v) { return ValueText(static_cast<double>(v)); }
// Takes the integer types. Eight-bit values are promoted to int on the way, so 65 becomes "65" and
// not a letter.
template <class T>
std::string ValueText(T v)
{
    return std::to_string(v);
}

class RecordingOutputStream : public UncountedStream<IXObjectOutputStream>
{
public:
    HRESULT BeginAttributes(const char* n, uintptr_t) override { return Record("Begin", n, ""); }
    HRESULT EndAttributes(uintptr_t) override { return Record("End", nullptr, ""); }
    // The pointer goes to written and not to values, and a null is kept as an entry so that the
    // reader's object order stays in step.
    HRESULT WriteObject(IXSerializable* p, const char* n) override
    {
        written.push_back(p);
        return Record("WriteObject", n, ObjectText(p));
    }
    // One line with the count stands for the whole array, while the pointers are appended one by
    // one.
    HRESULT WriteObjectArray(IXSerializable* const* pp, uint32_t c, const char* n) override
    {
        written.insert(written.end(), pp, pp + c);
        return Record("WriteObjectArray", n, std::to_string(c));
    }
    // Each identifier becomes sixteen byte values in memory order, which is what the reader's
    // ReadGuid and ReadGuidArray take back.
    HRESULT WriteGuidArray(const GUID* p, uint32_t c, const char* n) override
    {
        return Bytes("WriteGuidArray", p, c * sizeof(GUID), n);
    }
    HRESULT WriteGuid(const GUID& v, const char* n, bool) override { return Bytes("WriteGuid", &v, sizeof v, n); }
    HRESULT WriteStringArray(const XString* p, uint32_t c, const char* n) override { return Array("WriteStringArray", p, c, n); }
    // The unnamed flag is ignored here and in the other single writes; WriteUint8 alone keeps it.
    HRESULT WriteString(const XString& v, const char* n, bool) override { return One("WriteString", v, n); }
    HRESULT WriteFloat64Array(const double* p, uint32_t c, const char* n) override { return Array("WriteFloat64Array", p, c, n); }
    HRESULT WriteFloat64(double v, const char* n, bool) override { return One("WriteFloat64", v, n); }
    HRESULT WriteFloat32Array(const float* p, uint32_t c, const char* n) override { return Array("WriteFloat32Array", p, c, n); }
    HRESULT WriteFloat32(float v, const char* n, bool) override { return One("WriteFloat32", v, n); }
    HRESULT WriteUint64Array(const uint64_t* p, uint32_t c, const char* n) override { return Array("WriteUint64Array", p, c, n); }
    HRESULT WriteInt64Array(const int64_t* p, uint32_t c, const char* n) override { return Array("WriteInt64Array", p, c, n); }
    HRESULT WriteUint64(uint64_t v, const char* n, bool) override { return One("WriteUint64", v, n); }
    HRESULT WriteInt64(int64_t v, const char* n, bool) override { return One("WriteInt64", v, n); }
    HRESULT WriteUint32Array(const uint32_t* p, uint32_t c, const char* n) override { return Array("WriteUint32Array", p, c, n); }
    HRESULT WriteInt32Array(const int32_t* p, uint32_t c, const char* n) override { return Array("WriteInt32Array", p, c, n); }
    HRESULT WriteUint32(uint32_t v, const char* n, bool) override { return One("WriteUint32", v, n); }
    HRESULT WriteInt32(int32_t v, const char* n, bool) override { return One("WriteInt32", v, n); }
    HRESULT WriteUint16Array(const uint16_t* p, uint32_t c, const char* n) override { return Array("WriteUint16Array", p, c, n); }
    HRESULT WriteInt16Array(const int16_t* p, uint32_t c, const char* n) override { return Array("WriteInt16Array", p, c, n); }
    HRESULT WriteUint16(uint16_t v, const char* n, bool) override { return One("WriteUint16", v, n); }
    HRESULT WriteInt16(int16_t v, const char* n, bool) override { return One("WriteInt16", v, n); }
    HRESULT WriteUint8Array(const uint8_t* p, uint32_t c, const char* n) override { return Array("WriteUint8Array", p, c, n); }
    HRESULT WriteInt8Array(const int8_t* p, uint32_t c, const char* n) override { return Array("WriteInt8Array", p, c, n); }
    // The flag is stored even when this call is the one made to fail, so defaults has one entry
    // for each call.
    HRESULT WriteUint8(uint8_t v, const char* n, bool d) override
    {
        defaults.push_back(d);
        return One("WriteUint8", v, n);
    }
    HRESULT WriteInt8(int8_t v, const char* n, bool) override { return One("WriteInt8", v, n); }
    HRESULT WriteBoolArray(const bool* p, uint32_t c, const char* n) override { return Array("WriteBoolArray", p, c, n); }
    HRESULT WriteBool(bool v, const char* n, bool) override { return One("WriteBool", v, n); }
    // The table of names is ignored and the number is kept, as ReadEnum on the other side expects.
    HRESULT WriteEnum(uint32_t v, const char* const*, const char* n, bool) override { return One("WriteEnum", v, n); }
    HRESULT WriteEnumArray(const uint32_t* p, uint32_t c, const char* const*, const char* n) override
    {
        return Array("WriteEnumArray", p, c, n);
    }
    HRESULT WriteBytes(const void* p, uint32_t c, const char* n) override { return Bytes("WriteBytes", p, c, n); }
    // The tag is one entry however long it is, unlike WriteBytes, which adds one per byte. Its
    // length is passed in, so the tag needs no closing zero.
    HRESULT WriteTag(const void* p, uint32_t c, const char* n) override
    {
        const std::string tag(static_cast<const char*>(p), c);
        values.push_back(tag);
        return Record("WriteTag", n, tag);
    }
    HRESULT WriteCount(uint32_t c, const char* n) override { return One("WriteCount", c, n); }

    // Object pointers in writing order, nulls included; they are borrowed and not counted.
    std::vector<IXSerializable*> written;
    // A deque like the reader's own, so it can be assigned to the reader directly.
    std::deque<std::string> values;
    std::vector<bool> defaults;  // the bDefault flags of WriteUint8, in order

private:
    // Stores the value before the call is recorded, so values also contains the value of a call
    // that fails.
    template <class T>
    HRESULT One(const char* pszOperation, const T& v, const char* n)
    {
        values.push_back(ValueText(v));
        // The log line uses the short form with six decimals while values keeps full precision:
        // 0.1 is logged as "0.100000" and stored as "0.10000000000000001".
        if constexpr (std::is_floating_point_v<T>)
            return Record(pszOperation, n, std::to_string(v));
        else
            return Record(pszOperation, n, ValueText(v));
    }

    // Adds one entry per element but a single log line: 1 and 2 give two values and the text
    // "1,2". A count of 0 gives an empty text and does not touch the pointer. Floating-point
    // elements are logged at full precision here, unlike single ones.
    template <class T>
    HRESULT Array(const char* pszOperation, const T* p, uint32_t c, const char* n)
    {
        std::string text;
        for (uint32_t i = 0; i < c; ++i) {
            values.push_back(ValueText(p[i]));
            text += (i ? "," : "") + ValueText(p[i]);
        }
        return Record(pszOperation, n, text);
    }

    // The count is in bytes, so callers with larger elements multiply first. A byte of 0xFF is
    // stored as "255".
    HRESULT Bytes(const char* pszOperation, const void* p, uint32_t c, const char* n)
    {
        return Array(pszOperation, static_cast<const uint8_t*>(p), c, n);
    }
};

class ScriptedInputStream : public UncountedStream<IXObjectInputStream>
{
public:
    HRESULT BeginAttributes(const char* n, uintptr_t) override { return Record("Begin", n, ""); }
    HRESULT EndAttributes(uintptr_t) override { return Record("End", nullptr, ""); }
    HRESULT SetObjectCallback(QelObjectReadCallback) override { return S_OK; }
    // Reads through ReadObject, so the log shows "ReadObject" and not this method's name.
    HRESULT ReadObjectAs(void** ppv, const GUID& riid, const char* n) override
    {
        IXSerializable* pObj = nullptr;
        const HRESULT hr = ReadObject(&pObj, n, 0);
        *ppv = nullptr;
        // A scripted null is no error: the caller gets the successful code of the read and a null
        // pointer.
        if (XFAILED(hr) || !pObj) return hr;
        // Any reference for the caller comes from the object's own QueryInterface; ReadObject adds
        // none.
        return pObj->QueryInterface(riid, ppv);
    }
    HRESULT ReadObject(IXSerializable** pp, const char* n, uintptr_t) override
    {
        *pp = objects.empty() ? nullptr : objects.front();
        // The object is used up even if this call is the one that fails. An exhausted queue gives
        // null with success, not an error.
        if (!objects.empty()) objects.pop_front();
        return Record("ReadObject", n, ObjectText(*pp));
    }
    HRESULT ReadObjectArray(IXSerializable** pp, uint32_t c, const char* n) override
    {
        // Records one ReadObject line per element, whereas the writer logs a whole array as one
        // line. Call indexes for failAt therefore differ between the two.
        for (uint32_t i = 0; i < c; ++i) {
            const HRESULT hr = ReadObject(pp + i, n, 0);
            // Stops at the first failure, so the entries after it keep what the caller had in
            // them.
            if (XFAILED(hr)) return hr;
        }
        return S_OK;
    }
    HRESULT AddFixup(void*, XObjectFixupFn, int32_t) override { return S_OK; }

    // Consumes sixteen byte values and is logged as "ReadBytes", although the writer logs
    // "WriteGuid".
    HRESULT ReadGuid(GUID* p, const char* n) override { return ReadBytes(p, sizeof *p, n); }
    HRESULT ReadString(XString* p, const char* n) override { return Next(p, n, "ReadString"); }
    HRESULT ReadFloat64(double* p, const char* n) override { return Next(p, n, "ReadFloat64"); }
    HRESULT ReadFloat32(float* p, const char* n) override { return Next(p, n, "ReadFloat32"); }
    HRESULT ReadUint64(uint64_t* p, const char* n) override { return Next(p, n, "ReadUint64"); }
    HRESULT ReadInt64(int64_t* p, const char* n) override { return Next(p, n, "ReadInt64"); }
    HRESULT ReadUint32(uint32_t* p, const char* n) override { return Next(p, n, "ReadUint32"); }
    HRESULT ReadInt32(int32_t* p, const char* n) override { return Next(p, n, "ReadInt32"); }
    HRESULT ReadUint16(uint16_t* p, const char* n) override { return Next(p, n, "ReadUint16"); }
    HRESULT ReadInt16(int16_t* p, const char* n) override { return Next(p, n, "ReadInt16"); }
    HRESULT ReadUint8(uint8_t* p, const char* n) override { return Next(p, n, "ReadUint8"); }
    HRESULT ReadInt8(int8_t* p, const char* n) override { return Next(p, n, "ReadInt8"); }

    HRESULT ReadGuidArray(GUID* p, uint32_t c, const char* n) override
    {
        // The count is turned into bytes, so three identifiers consume 48 values.
        return ReadBytes(p, c * sizeof(GUID), n);
    }
    HRESULT ReadStringArray(XString* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadStringArray"); }
    HRESULT ReadFloat64Array(double* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadFloat64Array"); }
    HRESULT ReadFloat32Array(float* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadFloat32Array"); }
    HRESULT ReadUint64Array(uint64_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadUint64Array"); }
    HRESULT ReadInt64Array(int64_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadInt64Array"); }
    HRESULT ReadUint32Array(uint32_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadUint32Array"); }
    HRESULT ReadInt32Array(int32_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadInt32Array"); }
    HRESULT ReadUint16Array(uint16_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadUint16Array"); }
    HRESULT ReadInt16Array(int16_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadInt16Array"); }
    HRESULT ReadUint8Array(uint8_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadUint8Array"); }
    HRESULT ReadInt8Array(int8_t* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadInt8Array"); }
    HRESULT ReadBoolArray(bool* p, uint32_t c, const char* n) override { return Array(p, c, n, "ReadBoolArray"); }
    HRESULT ReadBool(bool* p, const char* n) override { return Next(p, n, "ReadBool"); }
    // Takes a number and ignores the names, matching WriteEnum.
    HRESULT ReadEnum(uint32_t* p, const char* const*, const char* n) override { return Next(p, n, "ReadEnum"); }
    HRESULT ReadEnumArray(uint32_t* p, uint32_t c, const char* const*, const char* n) override
    {
        return Array(p, c, n, "ReadEnumArray");
    }
    // A null destination stays null through the cast, so the bytes are skipped and still logged.
    HRESULT ReadBytes(void* p, uint32_t c, const char* n) override
    {
        return Array(static_cast<uint8_t*>(p), c, n, "ReadBytes");
    }
    // Logs the text found, not the one expected. A forced failure is returned before the
    // comparison, and a mismatch also gives E_FAIL, so the code alone does not tell the two apart.
    HRESULT ExpectTag(const void* p, uint32_t c, const char* n) override
    {
        const std::string text = Pop();
        const HRESULT hr = Record("ExpectTag", n, text);
        if (XFAILED(hr)) return hr;
        return text == std::string(static_cast<const char*>(p), c) ? S_OK : E_FAIL;
    }
    HRESULT ReadCount(uint32_t* p, const char* n) override { return Next(p, n, "ReadCount"); }

    HRESULT SetObjectListener(IXObjectListener*) override { return S_OK; }
    HRESULT SetTypeResolver(IXTypeResolver*) override { return S_OK; }
    // Callers that ask are told that this is not a text archive.
    bool IsTextArchive() override { return false; }
    // An entry in versions wins even when it is 0; currentVersion answers for classes without one.
    uint8_t GetClassVersion(QelClass* pClass) override
    {
        const auto it = versions.find(pClass);
        return it != versions.end() ? it->second : currentVersion;
    }

    std::deque<std::string> values;          // answers to the value reads, in order
    std::deque<IXSerializable*> objects;     // answers to the object reads, in order
    std::map<QelClass*, uint8_t> versions;   // recorded class versions
    uint8_t currentVersion = 0;              // for classes not in `versions`

private:
    // An exhausted script answers "0", which reads as zero or false but gives a string the text
    // "0". A test that scripts too few values therefore sees zeros and no failure.
    std::string Pop()
    {
        // Copies the front entry, because pop_front would destroy it before the return.
        const std::string text = values.empty() ? "0" : values.front();
        if (!values.empty()) values.pop_front();
        return text;
    }

    // The value is consumed and logged even when the call fails, but the destination is written
    // only on success.
    template <class T>
    HRESULT Next(T* p, const char* n, const char* pszOperation)
    {
        const std::string text = Pop();
        const HRESULT hr = Record(pszOperation, n, text);
        if (hr == S_OK) Assign(p, text);
        return hr;
    }

    // A null destination consumes the values and stores nothing.
    template <class T>
    HRESULT Array(T* p, uint32_t c, const char* n, const char* pszOperation)
    {
        std::string joined;
        // Elements are stored before the call is recorded. Unlike a single read, an array read
        // that is made to fail has already filled its destination.
        for (uint32_t i = 0; i < c; ++i) {
            const std::string text = Pop();
            joined += (i ? "," : "") + text;
            if (p) Assign(p + i, text);
        }
        return Record(pszOperation, n, joined);
    }

    static void Assign(XString* p, const std::string& text) { *p = text.c_str(); }
    // Accepts the writer's "true" and "false" as well as numbers: "false" is no number and parses
    // as 0, and a nonzero number counts as true.
    static void Assign(bool* p, const std::string& text) { *p = text == "true" || std::strtod(text.c_str(), nullptr) != 0; }
    // Parses at the widest type of the same signedness and then narrows, which keeps negative
    // numbers and the upper half of uint64_t intact. A value too large for the target wraps: "300"
    // read into a uint8_t gives 44. Text that holds no number gives 0.
    template <class T>
    static void Assign(T* p, const std::string& text)
    {
        if constexpr (std::is_floating_point_v<T>)
            *p = static_cast<T>(std::strtod(text.c_str(), nullptr));
        else if constexpr (std::is_signed_v<T>)
            *p = static_cast<T>(std::strtoll(text.c_str(), nullptr, 10));
        else
            *p = static_cast<T>(std::strtoull(text.c_str(), nullptr, 10));
    }
};

}  // namespace QelTest
