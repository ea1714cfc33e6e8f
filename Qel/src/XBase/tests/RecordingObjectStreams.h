#pragma once
// Archive doubles for the type-record tests. The writer records every call as one line,
// "<operation> <name> <value>"; the reader records its calls the same way and answers them from
// a script of values. Either fails the call whose index is failAt.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/IXSerializable.h"
#include "XBase/XString.h"

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace QelTest {

// Static doubles: no interface queries, no counting.
template <class I>
class UncountedStream : public I
{
public:
    HRESULT QueryInterface(const GUID&, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    std::vector<std::string> calls;
    int failAt = -1;

protected:
    HRESULT Record(const char* pszOperation, const char* pszName, const std::string& value)
    {
        calls.push_back(std::string(pszOperation) + " " + (pszName ? pszName : "-") + " " + value);
        return static_cast<int>(calls.size()) - 1 == failAt ? E_FAIL : S_OK;
    }
};

inline std::string ObjectText(const void* p)
{
    return p ? "object" : "null";
}

class RecordingOutputStream : public UncountedStream<IXObjectOutputStream>
{
public:
    HRESULT BeginAttributes(const char* n, uintptr_t) override { return Record("Begin", n, ""); }
    HRESULT EndAttributes(uintptr_t) override { return Record("End", nullptr, ""); }
    HRESULT WriteObject(IXSerializable* p, const char* n) override
    {
        written.push_back(p);
        return Record("WriteObject", n, ObjectText(p));
    }
    HRESULT WriteString(const XString& v, const char* n, bool) override { return Record("WriteString", n, v.CStr()); }
    HRESULT WriteFloat64(double v, const char* n, bool) override { return Record("WriteFloat64", n, std::to_string(v)); }
    HRESULT WriteFloat32(float v, const char* n, bool) override { return Record("WriteFloat32", n, std::to_string(v)); }
    HRESULT WriteUint64(uint64_t v, const char* n, bool) override { return Record("WriteUint64", n, std::to_string(v)); }
    HRESULT WriteInt64(int64_t v, const char* n, bool) override { return Record("WriteInt64", n, std::to_string(v)); }
    HRESULT WriteUint32(uint32_t v, const char* n, bool) override { return Record("WriteUint32", n, std::to_string(v)); }
    HRESULT WriteInt32(int32_t v, const char* n, bool) override { return Record("WriteInt32", n, std::to_string(v)); }
    HRESULT WriteUint16(uint16_t v, const char* n, bool) override { return Record("WriteUint16", n, std::to_string(v)); }
    HRESULT WriteInt16(int16_t v, const char* n, bool) override { return Record("WriteInt16", n, std::to_string(v)); }
    HRESULT WriteUint8(uint8_t v, const char* n, bool) override { return Record("WriteUint8", n, std::to_string(v)); }
    HRESULT WriteInt8(int8_t v, const char* n, bool) override { return Record("WriteInt8", n, std::to_string(v)); }
    HRESULT WriteBool(bool v, const char* n, bool) override { return Record("WriteBool", n, v ? "true" : "false"); }

    std::vector<IXSerializable*> written;
};

class ScriptedInputStream : public UncountedStream<IXObjectInputStream>
{
public:
    HRESULT SetStream(IXStream*) override { return E_NOTIMPL; }
    HRESULT SetObjectCallback(QelObjectReadCallback) override { return E_NOTIMPL; }
    HRESULT BeginAttributes(const char* n, uintptr_t) override { return Record("Begin", n, ""); }
    HRESULT EndAttributes(uintptr_t) override { return Record("End", nullptr, ""); }
    HRESULT ReadObject(IXSerializable** pp, const char* n, uintptr_t) override
    {
        *pp = objects.empty() ? nullptr : objects.front();
        if (!objects.empty()) objects.pop_front();
        return Record("ReadObject", n, ObjectText(*pp));
    }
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
    HRESULT ReadBool(bool* p, const char* n) override { return Next(p, n, "ReadBool"); }

    std::deque<std::string> values;          // answers to the value reads, in order
    std::deque<IXSerializable*> objects;     // answers to the object reads, in order

private:
    template <class T>
    HRESULT Next(T* p, const char* n, const char* pszOperation)
    {
        const std::string text = values.empty() ? "0" : values.front();
        if (!values.empty()) values.pop_front();
        const HRESULT hr = Record(pszOperation, n, text);
        if (hr == S_OK) Assign(p, text);
        return hr;
    }

    static void Assign(XString* p, const std::string& text) { *p = text.c_str(); }
    static void Assign(bool* p, const std::string& text) { *p = text == "true"; }
    template <class T>
    static void Assign(T* p, const std::string& text)
    {
        *p = static_cast<T>(std::strtod(text.c_str(), nullptr));
    }
};

}  // namespace QelTest
