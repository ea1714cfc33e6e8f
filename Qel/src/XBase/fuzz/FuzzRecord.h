#pragma once
// The persistable classes that the archive fuzzers read. A record's data is a list of steps, each
// a kind byte and then one field of that kind (a number, a GUID, a string, a reference, an array
// with its count, raw bytes, a tag, a fix-up), ended by kind 0. Read follows whatever kinds the
// archive holds, so a mutated archive drives every read operation of a reader with fields of the
// fuzzer's choosing; Write writes the steps back, so a graph that was read can be written again.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelClass.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QelFuzz {

inline constexpr GUID CLSID_FuzzRecord = QelMakeGuid("{3DC4F548-17BB-4E68-8BAA-48BCAF455CE8}");
inline constexpr GUID CLSID_FuzzLeafRecord = QelMakeGuid("{F4CF83D0-BEC0-4607-9014-B02064ACA5F0}");
// Listed in the compact fuzzer's mapping but never registered: an archive naming it must fail.
inline constexpr GUID CLSID_FuzzUnknownRecord = QelMakeGuid("{8667232B-87C3-491F-B69E-CB1E16C06322}");

class FuzzRecord : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    enum Kind : uint8_t {
        kEnd,
        kBool, kInt8, kUint8, kInt16, kUint16, kInt32, kUint32, kInt64, kUint64, kFloat32, kFloat64, kEnum,
        kBoolArray, kInt8Array, kUint8Array, kInt16Array, kUint16Array, kInt32Array, kUint32Array,
        kInt64Array, kUint64Array, kFloat32Array, kFloat64Array, kEnumArray,
        kGuid, kGuidArray, kString, kStringArray, kObject, kObjectAs, kObjectArray, kBytes, kTag, kFixup,
        kKindCount
    };

    // Arrays and byte runs longer than this are skipped by the reader (a null destination), not kept.
    static constexpr uint32_t kMaxKept = 256;

    struct Step
    {
        Kind kind = kEnd;
        // Numbers and GUIDs as their bytes in memory, raw bytes, or a fix-up's priority.
        std::string bytes;
        uint32_t count = 0;
        std::vector<XString> texts;
        std::vector<QelPtr<IXSerializable>> objects;
    };

    FuzzRecord();
    ~FuzzRecord() override;

    QEL_BEGIN_INTERFACE_MAP(FuzzRecord)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    std::vector<Step> steps;

    // Registers both classes with the object manager, once, and keeps the manager.
    static void RegisterClasses();
    // How many records are alive; tests of an archive expect 0 once it and its graph are gone.
    static size_t LiveCount();
    // Drops every reference that records hold, so that graphs with cycles can go.
    static void UnlinkAll();
    // True when a record read since the last UnlinkAll skipped what it could not keep, and so cannot
    // write back the archive it came from.
    static bool AnySkipped();

private:
    HRESULT ReadStep(IXObjectInputStream* pStream, Kind kind, Step& step);
    HRESULT WriteStep(IXObjectOutputStream* pStream, const Step& step);
};

// A second class with a version of its own, so archives hold more than one type entry.
class FuzzLeafRecord : public FuzzRecord
{
    QEL_DECLARE_CLASS()
};

}  // namespace QelFuzz
