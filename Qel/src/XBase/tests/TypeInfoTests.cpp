/*
 * Checks the type records of XBase: what the built-in kinds report about themselves, how values go
 * to and from text and archives, and how structures are handled through a table of fields. Many
 * tests walk a local table of cases, so a new case is often just one more row. The archive tests
 * use recording and scripted streams and compare the list of calls, which pins the values and also
 * how many calls carried them. Reports are watched through a QelAssertCapture, whose scope decides
 * which of them count. The id counter and the module's converter are shared state, and the tests
 * that change them undo this before they end.
 */
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/ValueTypeInfo.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XTypeConverter.h"
#include "RecordingObjectStreams.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace XBase;
using QelTest::RecordingOutputStream;
using QelTest::ScriptedInputStream;

// The facts one built-in record must report. They are written out as literals, so a kind whose
// layout changes fails here instead of silently changing with its own sizeof.
struct PrimitiveCase
{
    // Points at the static record of the kind; the table owns nothing.
    TypeInfo* pType;
    const char* name;
    TypeCode code;
    // In bytes. Void has 0 for size and alignment, while String, Interface and Pointer have 8, so
    // the rows hold for a 64-bit build.
    uint32_t size;
    uint8_t alignment;
};

// In the order in which the records are built.
const PrimitiveCase kPrimitives[] = {
    {&VoidTypeInfo::c_type, "Void", kTypeVoid, 0, 0},
    {&BooleanTypeInfo::c_type, "Boolean", kTypeBoolean, 1, 1},
    {&Uint8TypeInfo::c_type, "Uint8", kTypeUint8, 1, 1},
    {&Int8TypeInfo::c_type, "Int8", kTypeInt8, 1, 1},
    {&Uint16TypeInfo::c_type, "Uint16", kTypeUint16, 2, 2},
    {&Int16TypeInfo::c_type, "Int16", kTypeInt16, 2, 2},
    {&Uint32TypeInfo::c_type, "Uint32", kTypeUint32, 4, 4},
    {&XFourCCTypeInfo::c_type, "XFourCC", kTypeXFourCC, 4, 4},
    {&Int32TypeInfo::c_type, "Int32", kTypeInt32, 4, 4},
    {&Uint64TypeInfo::c_type, "Uint64", kTypeUint64, 8, 8},
    {&Int64TypeInfo::c_type, "Int64", kTypeInt64, 8, 8},
    {&Float32TypeInfo::c_type, "Float32", kTypeFloat32, 4, 4},
    {&Float64TypeInfo::c_type, "Float64", kTypeFloat64, 8, 8},
    {&StringTypeInfo::c_type, "String", kTypeString, 8, 8},
    {&Bitfield32TypeInfo::c_type, "Bitfield32", kTypeBitfield32, 4, 4},
    {&Bitfield64TypeInfo::c_type, "Bitfield64", kTypeBitfield64, 8, 8},
    {&InterfaceTypeInfo::c_type, "Interface", kTypeInterface, 8, 8},
    {&PointerTypeInfo::c_type, "Pointer", kTypePointer, 8, 8},
    {&EnumTypeInfo::c_type, "Enum", kTypeEnum, 4, 4},
};

// The order of the rows matters: each id is compared with the one from the row before. If Boolean
// has id n, Uint8 must have n + 1 and Int8 n + 2. A new kind therefore belongs in the table at the
// place where its record is built, not at the end by habit.
TEST(PrimitiveTypes, EachKindDescribesItselfAndTookTheNextIdInOrder)
{
    std::set<std::string> ids;
    // 0 stands for "no previous row", so the first record may have any id and the sequence is
    // checked from the second row on.
    uint16_t uPreviousId = 0;
    for (const PrimitiveCase& c : kPrimitives) {
        TypeInfo& t = *c.pType;
        EXPECT_STREQ(t.GetName(), c.name);
        EXPECT_EQ(t.GetTypeCode(), c.code) << c.name;
        EXPECT_EQ(t.GetSize(), c.size) << c.name;
        EXPECT_EQ(t.GetAlignment(), c.alignment) << c.name;
        EXPECT_TRUE(t.IsPrimitive()) << c.name;
        EXPECT_FALSE(t.IsValueType()) << c.name;
        // The flags word is checked in two pieces: the low three bits must hold 3 and the bits
        // from 11 up must hold 28. The bits between them are left out because they are not
        // compared here.
        EXPECT_EQ(t.GetInfo()->uFlags & 7, 3) << c.name;
        EXPECT_EQ(t.GetInfo()->uFlags >> 11, 28) << c.name;
        EXPECT_EQ(t.GetClass(), nullptr) << c.name;
        // Has to stop the test on failure, because the next statement reads the bytes behind this
        // pointer.
        ASSERT_NE(t.GetGuid(), nullptr) << c.name;
        // The raw bytes go into a std::string because it brings the ordering a std::set needs. The
        // explicit length keeps zero bytes inside the identifier from cutting it short. Two equal
        // identifiers would collapse into one entry and make the set smaller than the table.
        ids.insert(std::string(reinterpret_cast<const char*>(t.GetGuid()), sizeof(GUID)));
        if (uPreviousId != 0) {
            EXPECT_EQ(t.GetTypeId(), uPreviousId + 1) << c.name;
        }
        uPreviousId = t.GetTypeId();
    }
    EXPECT_EQ(ids.size(), std::size(kPrimitives)) << "every kind has its own identifier";
}

// A record that overrides only what every record must have.
class BareType : public TypeInfo
{
public:
    // Together with GetInfo this is enough to make the class concrete; everything else falls
    // through to the defaults of TypeInfo.
    QelClass* GetClass() override { return nullptr; }
    const TypeDescription* GetInfo() override { return &c_info; }

    // Static, so the pointer GetInfo hands out stays valid after a record on the stack is gone. It
    // has no identifier, attributes or fields.
    static constexpr TypeDescription c_info = {"Bare", 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr};
};

// Moves the counter to just below its end, so three records cover the last id, the wrap and the
// first id after it: 0xFFFE + 1 is 0xFFFF, one more is 0 in 16 bits, and then comes 1. Only the
// record that gets 0 may report.
TEST(TypeInfo, The65536thRecordGetsIdZeroAndReports)
{
    // The counter is shared by all records in the process, so the old value is kept to be put back
    // below.
    const uint16_t uSaved = TypeInfo::GetLastTypeId();
    TypeInfo::SetLastTypeId(0xFFFE);
    // Must exist before the records do, because the report is made while a record is being built.
    QelAssertCapture capture;
    BareType last;
    EXPECT_EQ(last.GetTypeId(), 0xFFFF);
    EXPECT_EQ(capture.Count(), 0u);

    BareType wrapped;
    BareType next;
    // Put back before the remaining checks, since a failing ASSERT leaves the function at once and
    // would otherwise leave the counter near 0. The two ids checked next are not affected: a
    // record takes its id when it is built.
    TypeInfo::SetLastTypeId(uSaved);
    EXPECT_EQ(wrapped.GetTypeId(), 0);
    EXPECT_EQ(next.GetTypeId(), 1) << "counting goes on from 0";
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "l_uNextId != 0");
    EXPECT_EQ(capture.Entries()[0].file, "TypeInfo");
}

// An operation that a kind lacks must break once, make no assertion report, and still return a
// harmless answer: 0 for counts and pointers, E_NOTIMPL for the calls that return a result code.
// Pointer's ToText is the exception, as it breaks but answers S_OK.
TEST(TypeInfo, OperationsAKindLacksBreakAndAnswerTheirDefaults)
{
    BareType bare;
    // Shared by the ToText rows and checked after the loop, which shows that none of them touched
    // the text, not even the one that answers S_OK.
    XString text("kept");
    char value[8] = {};
    struct Case
    {
        const char* name;
        // Pointers, counts and result codes are all widened to int64_t so that one table can hold
        // them. A pointer becomes 1 or 0 for set or null.
        std::function<int64_t()> call;
        int64_t expected;
    };
    const Case cases[] = {
        {"GetFields", [&] { return int64_t(bare.GetFields(nullptr) != nullptr); }, 0},
        {"GetFieldCount", [&] { return int64_t(bare.GetFieldCount()); }, 0},
        {"Reserved1", [&] { return int64_t(bare.Reserved1(1)); }, 0},
        {"Reserved2", [&] { return int64_t(bare.Reserved2()); }, 0},
        {"Reserved3", [&] { return int64_t(bare.Reserved3(1)); }, 0},
        {"Reserved4", [&] { return int64_t(bare.Reserved4()); }, 0},
        {"Reserved5", [&] { return int64_t(bare.Reserved5(1)); }, 0},
        {"Reserved6", [&] { return int64_t(bare.Reserved6()); }, 0},
        {"WriteValue", [&] { return int64_t(bare.WriteValue(nullptr, value, "v", 1, 0)); }, E_NOTIMPL},
        {"ReadValue", [&] { return int64_t(bare.ReadValue(nullptr, value, "v", 1, 0)); }, E_NOTIMPL},
        {"ToText", [&] { return int64_t(bare.ToText(text, value, nullptr, 0)); }, E_NOTIMPL},
        {"FromText", [&] { return int64_t(bare.FromText(value, "1", nullptr)); }, E_NOTIMPL},
        {"Reserved7", [&] { return int64_t(bare.Reserved7(1, 2, 3)); }, E_NOTIMPL},
        {"Reserved8", [&] { return int64_t(bare.Reserved8(1, 2)); }, E_NOTIMPL},
        {"Enum ToText", [&] { return int64_t(EnumTypeInfo::c_type.ToText(text, value, nullptr, 0)); }, E_NOTIMPL},
        {"Pointer ToText", [&] { return int64_t(PointerTypeInfo::c_type.ToText(text, value, nullptr, 0)); }, S_OK},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so the counts start from zero and a break belongs to the
        // row that is named in the message.
        QelAssertCapture capture;
        EXPECT_EQ(c.call(), c.expected) << c.name;
        EXPECT_EQ(capture.Breaks(), 1) << c.name;
        EXPECT_EQ(capture.Count(), 0u) << c.name;
    }
    EXPECT_STREQ(text.CStr(), "kept");
    // Both calls answer 1 because a record is not reference counted. Its lifetime is that of its
    // storage, here the stack, and Release never ends it.
    EXPECT_EQ(bare.AddRef(), 1u);
    EXPECT_EQ(bare.Release(), 1u);
    // Starts out non-null, so the check below proves that the failed query cleared it.
    void* pv = &bare;
    EXPECT_EQ(bare.QueryInterface(IID_IXUnknown, &pv), E_NOTIMPL);
    EXPECT_EQ(pv, nullptr);
}

// The values sit where a wrong width or sign would show: 3000000000 is above the largest int32_t,
// 1 << 40 needs more than 32 bits, and UINT64_MAX would print as -1 if taken as signed. 1.5 and
// -0.25 are exact in binary, so their six decimals involve no rounding.
TEST(PrimitiveTypes, ValuesTurnIntoText)
{
    const bool bTrue = true;
    const int8_t nInt8 = -5;
    const uint16_t uUint16 = 65535;
    const uint32_t uUint32 = 3000000000u;
    const int64_t nInt64 = int64_t{1} << 40;
    const uint64_t uUint64 = UINT64_MAX;
    const float fFloat = 1.5f;
    const double dDouble = -0.25;
    const XString string("abc");
    IXUnknown* const pNull = nullptr;
    struct Case
    {
        TypeInfo* pType;
        // Address of the value. For an interface that is the address of the pointer, not the
        // pointer itself. Void gets null, as it has no value to look at.
        const void* pValue;
        const char* expected;
    };
    const Case cases[] = {
        {&VoidTypeInfo::c_type, nullptr, "<nil>"},
        {&BooleanTypeInfo::c_type, &bTrue, "true"},
        {&Int8TypeInfo::c_type, &nInt8, "-5"},
        {&Uint16TypeInfo::c_type, &uUint16, "65535"},
        {&Uint32TypeInfo::c_type, &uUint32, "3000000000"},
        {&Int64TypeInfo::c_type, &nInt64, "1099511627776"},
        {&Bitfield64TypeInfo::c_type, &uUint64, "18446744073709551615"},
        {&Float32TypeInfo::c_type, &fFloat, "1.500000"},
        {&Float64TypeInfo::c_type, &dDouble, "-0.250000"},
        {&StringTypeInfo::c_type, &string, "abc"},
        {&InterfaceTypeInfo::c_type, &pNull, "00000000"},
    };
    for (const Case& c : cases) {
        // Empty for each row, so text left by an earlier row cannot satisfy the check.
        XString text;
        EXPECT_EQ(c.pType->ToText(text, c.pValue, nullptr, 0), S_OK) << c.expected;
        EXPECT_STREQ(text.CStr(), c.expected);
    }
}

// A number that does not fit is still stored and still answers S_OK; the report is the only sign.
// 200 is 0xC8, which reads as -56 in an int8_t, and -129 ends in the byte 0x7F, which is 127. For
// Uint32, -1294967296 becomes 4294967296 - 1294967296 = 3000000000 with no report.
TEST(PrimitiveTypes, IntegerTextKeepsTheLowBitsAndReportsWhatDoesNotFit)
{
    struct Case
    {
        TypeInfo* pType;
        const char* text;
        int64_t expected;  // the stored bits, read back as the kind's type
        // Source text of the condition that must fail, or null when nothing may be reported. It is
        // compared literally, so rewording the condition in the implementation means changing
        // these rows too.
        const char* report;
    };
    const Case cases[] = {
        {&Int8TypeInfo::c_type, "200", -56, "n <= int(std::numeric_limits<T>::max())"},
        {&Int8TypeInfo::c_type, "-129", 127, "n >= int(std::numeric_limits<T>::min())"},
        {&Int16TypeInfo::c_type, "-32768", -32768, nullptr},
        {&Uint8TypeInfo::c_type, "-1", 255, "n <= uint(std::numeric_limits<T>::max())"},
        {&Uint16TypeInfo::c_type, "65536", 0, "n <= uint(std::numeric_limits<T>::max())"},
        {&Uint32TypeInfo::c_type, "-1294967296", 3000000000, nullptr},
        {&XFourCCTypeInfo::c_type, "1", 1, nullptr},
        {&Int64TypeInfo::c_type, "-5", -5, nullptr},
        {&Uint64TypeInfo::c_type, "-1", 0xFFFFFFFF, nullptr},
    };
    for (const Case& c : cases) {
        QelAssertCapture capture;
        unsigned char value[8];
        // Fills the buffer with a known pattern, so a byte behind the value that was written by
        // mistake can be told from one left alone.
        std::memset(value, 0xAA, sizeof value);
        EXPECT_EQ(c.pType->FromText(value, c.text, nullptr), S_OK) << c.text;

        int64_t stored = 0;
        // Reads the bytes back with the width and sign of the kind. The byte 0xC8 must come out as
        // -56 for Int8, while 0xFF must come out as 255 for Uint8.
        switch (c.pType->GetTypeCode()) {
            case kTypeInt8: stored = *reinterpret_cast<int8_t*>(value); break;
            case kTypeInt16: stored = *reinterpret_cast<int16_t*>(value); break;
            case kTypeUint8: stored = value[0]; break;
            case kTypeUint16: stored = *reinterpret_cast<uint16_t*>(value); break;
            case kTypeInt64: stored = *reinterpret_cast<int64_t*>(value); break;
            case kTypeUint64: stored = static_cast<int64_t>(*reinterpret_cast<uint64_t*>(value)); break;
            // Takes the four-byte kinds in the table, Uint32 and XFourCC, both read as unsigned. A
            // row for another kind needs its own case unless it is read the same way.
            default: stored = *reinterpret_cast<uint32_t*>(value); break;
        }
        EXPECT_EQ(stored, c.expected) << c.text;
        // An eight-byte kind fills the whole buffer, so there is no byte behind it to look at and
        // value[8] would be out of range.
        if (c.pType->GetSize() < 8) {
            EXPECT_EQ(value[c.pType->GetSize()], 0xAA) << c.text << ": wrote past the value";
        }

        if (c.report) {
            // Stops the test when there is no entry, because the next lines index the first one.
            ASSERT_EQ(capture.Count(), 1u) << c.text;
            EXPECT_EQ(capture.Entries()[0].condition, c.report);
            EXPECT_EQ(capture.Entries()[0].file, "PrimitiveTypeImpl");
        } else {
            EXPECT_EQ(capture.Count(), 0u) << c.text;
        }
    }
}

// Covers the kinds whose text is a word: booleans in any letter case, strings, and enum values
// looked up in a list of names. A text that is refused must leave the old value in place.
TEST(PrimitiveTypes, TextOfWordsAndNames)
{
    bool b = false;
    EXPECT_EQ(BooleanTypeInfo::c_type.FromText(&b, "TRUE", nullptr), S_OK);
    EXPECT_TRUE(b);
    EXPECT_EQ(BooleanTypeInfo::c_type.FromText(&b, "yes", nullptr), E_FAIL);
    EXPECT_TRUE(b) << "a failed read keeps the value";
    EXPECT_EQ(BooleanTypeInfo::c_type.FromText(&b, "fAlSe", nullptr), S_OK);
    EXPECT_FALSE(b);

    // Starts non-empty, so the check shows that null text empties the string instead of being
    // ignored.
    XString s("old");
    EXPECT_EQ(StringTypeInfo::c_type.FromText(&s, nullptr, nullptr), S_OK);
    EXPECT_TRUE(s.IsEmpty());
    float f = 0;
    EXPECT_EQ(Float32TypeInfo::c_type.FromText(&f, "2.5", nullptr), S_OK);
    EXPECT_EQ(f, 2.5f);

    // The position in the list is the value and a null ends the list, so Add is 0 and Max is 1. A
    // name may be given in full or without the start the names share. A number is taken as well if
    // it is a valid position: "1" is accepted, while "2" is refused because it is the position of
    // the closing null.
    const char* const blendOps[] = {"kBlendOpAdd", "kBlendOpMax", nullptr};
    const char* const single[] = {"kOnly", nullptr};
    struct Case
    {
        const char* const* names;
        const char* text;
        HRESULT hr;
        uint32_t value;  // 7 = unchanged
    };
    const Case cases[] = {
        {blendOps, "Max", S_OK, 1},         {blendOps, "kBlendOpAdd", S_OK, 0}, {blendOps, "1", S_OK, 1},
        {blendOps, "2", E_FAIL, 7},         {blendOps, "kBlendOpMin", E_FAIL, 7}, {single, "", S_OK, 0},
    };
    for (const Case& c : cases) {
        // 7 is not a position in either list, so finding it afterwards means that nothing was
        // written.
        uint32_t value = 7;
        EXPECT_EQ(EnumTypeInfo::c_type.FromText(&value, c.text, c.names), c.hr) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    // Placed after the ordinary cases, so it sees just the two misuses below: an enum without a
    // list of names, and a missing destination.
    QelAssertCapture capture;
    uint32_t value = 7;
    EXPECT_EQ(EnumTypeInfo::c_type.FromText(&value, "0", nullptr), E_FAIL);
    EXPECT_TRUE(capture.Saw("ppIt[0]"));
    EXPECT_EQ(BooleanTypeInfo::c_type.FromText(nullptr, "true", nullptr), E_POINTER);
    EXPECT_TRUE(capture.Saw("pData"));
    // Entries are in the order they were made, so the last one belongs to the boolean call just
    // above.
    EXPECT_EQ(capture.Entries().back().file, "PrimitiveTypes");
}

// An address read from text cannot be turned back into a live object, so the number 0 is accepted
// and 12345 is refused. The refusal leaves the pointer as it was, which gives the second read a
// non-null pointer to clear.
TEST(PrimitiveTypes, InterfaceTextReadsOnlyANullReference)
{
    QelTest::CountedObject obj;
    IXUnknown* p = &obj;
    EXPECT_EQ(InterfaceTypeInfo::c_type.FromText(&p, "12345", nullptr), E_FAIL);
    EXPECT_EQ(p, &obj);
    EXPECT_EQ(InterfaceTypeInfo::c_type.FromText(&p, "0", nullptr), S_OK);
    EXPECT_EQ(p, nullptr);
}

// An object that can be written to archives.
class Persistent : public QelObject<IXSerializable, QEL::OnHeapNoDestroy>
{
public:
    // Listing IXSerializable is what sets this class apart from CountedObject, which answers for
    // IXUnknown alone. The write test depends on that difference.
    QEL_BEGIN_INTERFACE_MAP(Persistent)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    // Starts at 0, and the object outlives a return to 0, so tests can keep instances on the stack
    // and read the count after the last Release.
    uint16_t Count() const { return m_nRefCnt.load(); }
};

// Writing makes one call per element and repeats the same name for all of them. It also pins what
// happens to values an archive cannot keep: a pointer is written as 0 whatever it holds, and an
// object without IXSerializable is written as null.
TEST(PrimitiveTypes, ValuesGoToTheArchiveOneElementAtATime)
{
    const int16_t shorts[] = {1, -2};
    // The middle pointer is never followed; it is there to show that a non-null address is also
    // written as 0.
    void* const pointers[] = {nullptr, reinterpret_cast<void*>(0x1234), nullptr};
    Persistent persistent;
    QelTest::CountedObject plain;
    // One null, one object that can be written and one that cannot, in this order, to match the
    // three expected calls.
    IXUnknown* const objects[] = {nullptr, &persistent, &plain};
    const XString string("abc");
    const bool flag = true;
    struct Case
    {
        TypeInfo* pType;
        const void* pValue;
        uint32_t nCount;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {&Int16TypeInfo::c_type, shorts, 2, {"WriteInt16 v 1", "WriteInt16 v -2"}},
        {&PointerTypeInfo::c_type, pointers, 3, {"WriteUint32 v 0", "WriteUint32 v 0", "WriteUint32 v 0"}},
        {&InterfaceTypeInfo::c_type, objects, 3, {"WriteObject v null", "WriteObject v object", "WriteObject v null"}},
        {&StringTypeInfo::c_type, &string, 1, {"WriteString v abc"}},
        {&BooleanTypeInfo::c_type, &flag, 1, {"WriteBool v true"}},
        {&VoidTypeInfo::c_type, nullptr, 4, {}},
    };
    for (const Case& c : cases) {
        // A new recorder for each row, as the whole list of calls is compared.
        RecordingOutputStream out;
        EXPECT_EQ(c.pType->WriteValue(&out, c.pValue, "v", c.nCount, 0), S_OK) << c.pType->GetName();
        EXPECT_EQ(out.calls, c.calls) << c.pType->GetName();
    }
    EXPECT_EQ(persistent.Count(), 0) << "the query's reference was given back";

    RecordingOutputStream failing;
    // Counted from 0: the first byte is written, the second call fails and is still recorded, and
    // the third byte is never tried. That gives two calls for three bytes.
    failing.failAt = 1;
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(Uint8TypeInfo::c_type.WriteValue(&failing, bytes, "v", 3, 0), E_FAIL);
    EXPECT_EQ(failing.calls.size(), 2u) << "a failing element ends the write";
}

// The reads share one queue of values, so their order matters: the shorts take 7 and -3, the
// pointers take 5 and 9. The list of calls at the end shows that the two shorts came in one call,
// while pointers and objects were read one by one.
TEST(PrimitiveTypes, ValuesComeBackFromTheArchive)
{
    ScriptedInputStream in;
    in.values = {"7", "-3", "5", "9"};
    int16_t shorts[2] = {};
    EXPECT_EQ(Int16TypeInfo::c_type.ReadValue(&in, shorts, "v", 2, 0), S_OK);
    EXPECT_EQ(shorts[0], 7);
    EXPECT_EQ(shorts[1], -3);

    // Filled with a non-null address, so the null checks prove that both slots were written. The
    // numbers 5 and 9 are taken from the archive and dropped.
    void* pointers[2] = {&in, &in};
    EXPECT_EQ(PointerTypeInfo::c_type.ReadValue(&in, pointers, "p", 2, 0), S_OK);
    EXPECT_EQ(pointers[0], nullptr) << "a stored pointer value names nothing";
    EXPECT_EQ(pointers[1], nullptr);

    Persistent persistent;
    in.objects = {&persistent, nullptr};
    // Null to begin with, so there is no earlier object in the slots for the read to let go of.
    IXUnknown* objects[2] = {};
    EXPECT_EQ(InterfaceTypeInfo::c_type.ReadValue(&in, objects, "i", 2, 0), S_OK);
    EXPECT_EQ(objects[0], static_cast<IXUnknown*>(&persistent));
    EXPECT_EQ(objects[1], nullptr);
    EXPECT_EQ(in.calls, (std::vector<std::string>{"ReadInt16Array v 7,-3", "ReadUint32 p 5", "ReadUint32 p 9",
                                                  "ReadObject i object", "ReadObject i null"}));
}

// Serves the same scripted values, but says it is a text archive. That one answer is what makes a
// record give up reading a run in one call.
class TextInputStream : public ScriptedInputStream
{
public:
    bool IsTextArchive() override { return true; }
};

// A binary archive stores a run of numbers as back-to-back single values: the run is read in one
// call. A text archive reads each value on its own, and so does every archive a single value,
// booleans (any stored byte but 0 is true) and strings (indices of varying length).
TEST(PrimitiveTypes, BinaryArchivesReadARunOfNumbersInOneCall)
{
    struct Case
    {
        TypeInfo* pType;
        uint32_t nCount;
        bool bText;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {&Uint16TypeInfo::c_type, 3, false, {"ReadUint16Array v 1,2,3"}},
        {&Float32TypeInfo::c_type, 2, false, {"ReadFloat32Array v 1,2"}},
        {&Int64TypeInfo::c_type, 2, false, {"ReadInt64Array v 1,2"}},
        {&EnumTypeInfo::c_type, 2, false, {"ReadUint32Array v 1,2"}},
        {&Uint16TypeInfo::c_type, 1, false, {"ReadUint16 v 1"}},
        {&Uint16TypeInfo::c_type, 3, true, {"ReadUint16 v 1", "ReadUint16 v 2", "ReadUint16 v 3"}},
        {&BooleanTypeInfo::c_type, 2, false, {"ReadBool v 1", "ReadBool v 2"}},
        {&StringTypeInfo::c_type, 2, false, {"ReadString v 1", "ReadString v 2"}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.pType->GetName()) + (c.bText ? " in text" : "") + " x" +
                                 std::to_string(c.nCount);
        const bool bStrings = c.pType == &StringTypeInfo::c_type;
        // Runs each case with storage and without. The calls and the number of values used must be
        // the same both ways, or skipping a field would leave the archive at the wrong place for
        // the next one.
        for (bool bStored : {true, false}) {
            ScriptedInputStream binary;
            TextInputStream text;
            // Both streams are built and a reference picks one. The choice stays a reference to
            // the base class, so nothing is copied and the override in TextInputStream still
            // applies.
            ScriptedInputStream& in = c.bText ? text : binary;
            // Four values for at most three reads. With a count of 3 one value must remain, with a
            // count of 1 three must, so a read that takes too many or too few is noticed.
            in.values = {"1", "2", "3", "next"};
            XString strings[3];
            // Room for three values of eight bytes, aligned for the widest kind in the table. A
            // row with a count above 3 needs more space here and in the string array.
            alignas(8) unsigned char numbers[24] = {};
            // The cast gives both arms of the choice a common type, as a pointer to XString and
            // one to unsigned char have none of their own.
            void* pValues = !bStored ? nullptr : bStrings ? static_cast<void*>(strings) : numbers;
            EXPECT_EQ(c.pType->ReadValue(&in, pValues, "v", c.nCount, 0), S_OK) << name;
            EXPECT_EQ(in.calls, c.calls) << name << (bStored ? "" : ": without storage the values are still read");
            EXPECT_EQ(in.values.size(), 4 - c.nCount) << name;
            if (bStored && bStrings) {
                EXPECT_STREQ(strings[1].CStr(), "2");
            }
        }
    }

    // The run's values land in order.
    ScriptedInputStream in;
    // 65535 is the largest uint16_t, so a value that was cut short or taken as signed would not
    // compare equal.
    in.values = {"7", "65535", "0"};
    uint16_t shorts[3] = {};
    EXPECT_EQ(Uint16TypeInfo::c_type.ReadValue(&in, shorts, "v", 3, 0), S_OK);
    EXPECT_EQ(shorts[0], 7);
    EXPECT_EQ(shorts[1], 65535);
    EXPECT_EQ(shorts[2], 0);
}

TEST(PrimitiveTypes, InterfaceReadsKeepEveryReferenceCounted)
{
    // The scripted stream hands objects out uncounted; each test object is given the reference a
    // real archive would hand over.
    ScriptedInputStream in;
    // One AddRef brings each count from 0 to 1. For old it stands for the reference the slot
    // holds, for the others the one that comes with the object from the archive.
    Persistent old, replacement, dropped;
    old.AddRef();
    replacement.AddRef();
    dropped.AddRef();

    IXUnknown* slot = &old;
    in.objects = {&replacement};
    // The slot takes over the reference that came with the new object, so replacement stays at 1
    // rather than going to 2, and old drops from 1 to 0.
    EXPECT_EQ(InterfaceTypeInfo::c_type.ReadValue(&in, &slot, "i", 1, 0), S_OK);
    EXPECT_EQ(slot, static_cast<IXUnknown*>(&replacement));
    EXPECT_EQ(old.Count(), 0) << "the replaced object is released";
    EXPECT_EQ(replacement.Count(), 1);

    in.objects = {&dropped};
    // There is no slot to take the reference here, so the read itself must give it back or the
    // object would leak.
    EXPECT_EQ(InterfaceTypeInfo::c_type.ReadValue(&in, nullptr, "i", 1, 0), S_OK);
    EXPECT_EQ(dropped.Count(), 0) << "a dropped field lets go of what it read";
}

// ---- Value structures ---------------------------------------------------------------------------

struct Vector3
{
    // Three floats without padding, 12 bytes in all. The offsets 0, 4 and 8 in the field table
    // below rely on this order.
    float x, y, z;
};

// The third number is the byte offset in Vector3. The order of the rows is the order in which
// fields appear in text and in archives.
const FieldEntry kVector3Fields[] = {
    {"x", 0, 0, &Float32TypeInfo::c_type},
    {"y", 0, 4, &Float32TypeInfo::c_type},
    {"z", 0, 8, &Float32TypeInfo::c_type},
};
constexpr GUID kVector3Id = QelMakeGuid("{0C4A3A39-5C0E-4A7B-9A52-8D3E0B7C1F11}");
// Pairs of name and value. The null pair ends the list and is not counted, so the record reports
// two attributes.
const TypeAttribute kVector3Attributes[] = {{"Editor", "Slider"}, {"Min", "0"}, {nullptr, nullptr}};
// The 4 is the alignment and the 3 the number of fields. The field table has no closing entry, so
// the number must be kept in step with it by hand.
const TypeDescription kVector3Info = {
    "Vector3f", MakeValueTypeFlags(TypeKind::kValueType, kTypeValueStructure), sizeof(Vector3), &kVector3Id, nullptr,
    4, 3, kVector3Attributes, kVector3Fields};

TEST(ValueTypeInfo, DescribesItsFieldsOnce)
{
    ValueTypeInfo vector3(kVector3Info);
    EXPECT_TRUE(vector3.IsValueType());
    EXPECT_EQ(vector3.GetTypeCode(), kTypeValueStructure);
    // 0xE793 has 3 in its low three bits and 28 from bit 11 up, the same two pieces the built-in
    // records are checked for.
    EXPECT_EQ(vector3.GetInfo()->uFlags, 0xE793);
    EXPECT_EQ(vector3.GetFieldCount(), 3u);

    uint32_t nCount = 0;
    // The array belongs to the record: a second call answers the same address, so a caller must
    // not free it.
    FieldInfo** fields = vector3.GetFields(&nCount);
    ASSERT_EQ(nCount, 3u);
    EXPECT_STREQ(fields[1]->GetInfo()->pszName, "y");
    EXPECT_EQ(fields[2]->GetInfo()->uOffset, 8);
    EXPECT_EQ(fields[0]->GetClass(), nullptr);
    EXPECT_EQ(vector3.GetFields(&nCount), fields) << "the second call answers the same array";

    EXPECT_EQ(vector3.GetAttributeCount(), 2u);
    EXPECT_STREQ(vector3.FindAttribute("Min"), "0");
    // Attribute names are compared with regard to letter case.
    EXPECT_EQ(vector3.FindAttribute("min"), nullptr);
}

// A structure has no format of its own; its record goes through the fields and lets the record of
// each one do the work. Two vectors make ten calls, as each one has a Begin, three floats and an
// End.
TEST(ValueTypeInfo, TextAndArchivesGoFieldByField)
{
    ValueTypeInfo vector3(kVector3Info);
    const Vector3 values[2] = {{1, 2, 3}, {4, 5, 6}};
    XString text;
    EXPECT_EQ(vector3.ToText(text, &values[0], nullptr, 0), S_OK);
    EXPECT_STREQ(text.CStr(), "(x = 1.000000, y = 2.000000, z = 3.000000)");

    RecordingOutputStream out;
    EXPECT_EQ(vector3.WriteValue(&out, values, "pos", 2, 0), S_OK);
    EXPECT_EQ(out.calls, (std::vector<std::string>{
                             "Begin pos ", "WriteFloat32 x 1.000000", "WriteFloat32 y 2.000000",
                             "WriteFloat32 z 3.000000", "End - ", "Begin pos ", "WriteFloat32 x 4.000000",
                             "WriteFloat32 y 5.000000", "WriteFloat32 z 6.000000", "End - "}));

    RecordingOutputStream failing;
    // Counted from 0, the calls are Begin, x and y, and y is the one that fails. Neither z nor an
    // End follows, and the second vector is not started.
    failing.failAt = 2;
    EXPECT_EQ(vector3.WriteValue(&failing, values, "pos", 2, 0), E_FAIL);
    EXPECT_EQ(failing.calls.size(), 3u) << "the first failing field ends the write";

    // Has to be a text archive for Begin and End to show up, because a binary one would read the
    // three floats as a single run.
    TextInputStream in;
    in.values = {"7", "8", "9"};
    Vector3 read{};
    EXPECT_EQ(vector3.ReadValue(&in, &read, "pos", 1, 0), S_OK);
    EXPECT_EQ(read.x, 7);
    EXPECT_EQ(read.z, 9);
    EXPECT_EQ(in.calls.front(), "Begin pos ");
    EXPECT_EQ(in.calls.back(), "End - ");

    ScriptedInputStream dropped;
    // Two vectors of three floats use up six values, which must leave "next" at the front.
    dropped.values = {"1", "2", "3", "4", "5", "6", "next"};
    EXPECT_EQ(vector3.ReadValue(&dropped, nullptr, "pos", 2, 0), S_OK) << "without storage the values are dropped";
    EXPECT_EQ(dropped.values.front(), "next");
}

// A float record that notes each run it is asked to read.
class CountingFloatType : public TypeInfo
{
public:
    // Shares the description of Float32, so the layout check sees the real size of 4 while the
    // address of the record is still its own.
    const TypeDescription* GetInfo() override { return Float32TypeInfo::c_type.GetInfo(); }
    QelClass* GetClass() override { return nullptr; }
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override
    {
        // Noted before the call is passed on, so a run is listed even if reading it fails. The
        // entry "x x6" means six values under the name x.
        runs.push_back(std::string(pszName) + " x" + std::to_string(nCount));
        return Float32TypeInfo::c_type.ReadValue(pStream, pValue, pszName, nCount, uFlags);
    }

    // Grows with every read; a test that uses the record twice clears it in between.
    std::vector<std::string> runs;
};

struct LayoutCase
{
    const char* name;
    // Always three entries, to match the field count in the description built from them.
    FieldEntry fields[3];
    uint8_t layout;
};

// One run needs both conditions: all fields share a record and each starts where the one before it
// ends. With floats at 0, 4 and 12 there is a gap of four bytes after y, which ends at 8. A bool
// at 8 closes the gap but is of another type. Either case falls back to reading field by field.
TEST(ValueTypeInfo, OnlyBackToBackFieldsOfOneTypeReadAsOneRun)
{
    CountingFloatType counting;
    const LayoutCase cases[] = {
        {"same type, back to back",
         {{"x", 0, 0, &counting}, {"y", 0, 4, &counting}, {"z", 0, 8, &counting}},
         ValueTypeInfo::kLayoutComputed | ValueTypeInfo::kLayoutSameType | ValueTypeInfo::kLayoutBackToBack},
        {"gap before z",
         {{"x", 0, 0, &counting}, {"y", 0, 4, &counting}, {"z", 0, 12, &counting}},
         ValueTypeInfo::kLayoutComputed | ValueTypeInfo::kLayoutSameType},
        {"a bool after two floats",
         {{"x", 0, 0, &counting}, {"y", 0, 4, &counting}, {"z", 0, 8, &BooleanTypeInfo::c_type}},
         ValueTypeInfo::kLayoutComputed | ValueTypeInfo::kLayoutBackToBack},
    };
    for (const LayoutCase& c : cases) {
        const TypeDescription info = {"Probe", MakeValueTypeFlags(TypeKind::kValueType, kTypeValueStructure), 16,
                                      &kVector3Id, nullptr, 4, 3, nullptr, c.fields};
        // A new record for each case, so a layout worked out for one set of fields cannot carry
        // over to the next.
        ValueTypeInfo type(info);
        EXPECT_EQ(type.GetLayout(), c.layout) << c.name;

        // The counting record is shared by all cases, so the runs of the case before must go.
        counting.runs.clear();
        ScriptedInputStream in;
        // Two structures of three fields each need six values, and "1" can be read as a float and
        // as a bool.
        in.values.assign(6, "1");
        unsigned char values[32] = {};
        EXPECT_EQ(type.ReadValue(&in, values, "v", 2, 0), S_OK) << c.name;
        // Both bits must be set for a single run, which is named after the first field and covers
        // 2 * 3 = 6 values. Otherwise the first call must open the structure.
        if (c.layout & ValueTypeInfo::kLayoutSameType && c.layout & ValueTypeInfo::kLayoutBackToBack)
            EXPECT_EQ(counting.runs, (std::vector<std::string>{"x x6"})) << c.name;
        else
            EXPECT_EQ(in.calls.front(), "Begin v ") << c.name << ": read field by field";
    }
}

TEST(ValueTypeInfo, BinaryArchivesReadARunOfVectorsInOneCallTextArchivesFieldByField)
{
    CountingFloatType counting;
    const FieldEntry fields[] = {{"x", 0, 0, &counting}, {"y", 0, 4, &counting}, {"z", 0, 8, &counting}};
    const TypeDescription info = {"Vector3f", MakeValueTypeFlags(TypeKind::kValueType, kTypeValueStructure), 12,
                                  &kVector3Id, nullptr, 4, 3, nullptr, fields};
    ValueTypeInfo vector3(info);

    std::vector<Vector3> values(100);
    ScriptedInputStream binary;
    // Value i belongs in vector i / 3 at component i % 3, so the last one, 299, must end up in z
    // of vector 99. That fails if the run is short or shifted.
    for (int i = 0; i < 300; ++i) binary.values.push_back(std::to_string(i));
    EXPECT_EQ(vector3.ReadValue(&binary, values.data(), "pos", 100, 0), S_OK);
    EXPECT_EQ(counting.runs, (std::vector<std::string>{"x x300"}));
    EXPECT_EQ(values[99].z, 299.0f);

    counting.runs.clear();
    TextInputStream text;
    // Negated, so numbers left in the vectors by the binary read cannot pass for the result of
    // this one.
    for (int i = 0; i < 300; ++i) text.values.push_back(std::to_string(-i));
    EXPECT_EQ(vector3.ReadValue(&text, values.data(), "pos", 100, 0), S_OK);
    // 100 vectors of three fields give 300 runs of a single value, and the second of them is y.
    // Each vector is opened by its own Begin.
    ASSERT_EQ(counting.runs.size(), 300u);
    EXPECT_EQ(counting.runs[1], "y x1");
    EXPECT_EQ(std::count(text.calls.begin(), text.calls.end(), "Begin pos "), 100);
    EXPECT_EQ(values[99].z, -299.0f);

    // Without storage the run is still consumed.
    ScriptedInputStream dropped;
    dropped.values = {"1", "2", "3", "next"};
    EXPECT_EQ(vector3.ReadValue(&dropped, nullptr, "pos", 1, 0), S_OK);
    EXPECT_EQ(dropped.values.front(), "next");
}

// Global because the converter is registered as a plain function pointer and has no other way to
// reach the text chosen by the test.
XString g_convertedText;

// Ignores the source value and both records, so its result cannot be mistaken for the text made
// from the fields.
HRESULT VectorToText(const void*, TypeInfo*, void* pTo, TypeInfo*, uint32_t)
{
    *static_cast<XString*>(pTo) = g_convertedText;
    return S_OK;
}

// While a converter is held, ToText uses its result instead of going through the fields; after the
// stop the same record must fall back to the fields. The class is registered before the start and
// unregistered after both stops, so it is known for as long as the converter is in use.
TEST(ValueTypeInfo, TextComesFromTheConverterWhileTheModuleHoldsOne)
{
    ValueTypeInfo vector3(kVector3Info);
    const Vector3 value = {1, 2, 3};
    QelPtr<IQelmo> qelmo = Qelmo::Get();
    qelmo->RegisterClass(&XTypeConverter::c_class);
    // Stops the test on failure, because the next line calls through the converter that the start
    // provides.
    ASSERT_EQ(QelValueTypeStart(), S_OK);
    // The registration uses the address of a local record, so the converter must be stopped before
    // this function returns.
    QelGetValueTypeConverter()->RegisterConverter(&vector3, &StringTypeInfo::c_type, &VectorToText);

    g_convertedText = "<1 2 3>";
    XString text;
    EXPECT_EQ(vector3.ToText(text, &value, nullptr, 0), S_OK);
    EXPECT_STREQ(text.CStr(), "<1 2 3>");

    EXPECT_EQ(QelValueTypeStop(), S_OK);
    EXPECT_EQ(vector3.ToText(text, &value, nullptr, 0), S_OK);
    EXPECT_STREQ(text.CStr(), "(x = 1.000000, y = 2.000000, z = 3.000000)") << "no converter: field by field";

    EXPECT_EQ(QelBaseTypeConvertersStop(), S_OK);
    qelmo->UnregisterClass(&XTypeConverter::c_class);
}

TEST(TypeInfo, FromVersionIsFoundByExactName)
{
    // Here the value comes first and the name second. The first entry has a value but no name and
    // must be passed over without ending the search; the second differs in letter case and must
    // not match. The answer is therefore the third, with the value "3".
    const FieldAttribute attributes[] = {{"x", nullptr}, {"1", "fromversion"}, {"3", "FromVersion"}, {nullptr, nullptr}};
    const FieldAttribute* pFound = FindFromVersion(attributes);
    ASSERT_NE(pFound, nullptr);
    EXPECT_STREQ(pFound->pszValue, "3");
    // Starts at the closing pair, which makes an empty list.
    EXPECT_EQ(FindFromVersion(attributes + 3), nullptr);
    EXPECT_EQ(FindFromVersion(nullptr), nullptr);
}

}  // namespace
