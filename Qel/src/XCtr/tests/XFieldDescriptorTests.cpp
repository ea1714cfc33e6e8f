/*
 * Checks how field descriptors, looked up by name on TestDerived, convert floats and text, print,
 * compare and archive a member. Most tests act on the fixture's obj through Field() and then look
 * at the member itself or at the text from Print(). Archiving is tested at two levels: recording
 * and scripted streams show which calls a descriptor makes, while WriteBinary() and
 * XBinaryObjectIn pass a whole object through real archive bytes that a test can patch or cut.
 * Tests that read such an archive register the class chain with Qelmo first and unregister it
 * afterwards.
 */
#include "ContainerTestClasses.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/XTextStream.h"
#include "XBase/tests/RecordingObjectStreams.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace XCtrTest;
using QelTest::RecordingOutputStream;
using QelTest::ScriptedInputStream;

class XFieldDescriptorTest : public ::testing::Test
{
protected:
    // obj is a member of the fixture, so its constructor has already run when the classes are set
    // up here.
    void SetUp() override { SetUpTestClasses(); }

    static XFieldDescriptor* Field(const char* pszName)
    {
        // Callers use the result without a check, so pszName must match a field the class knows.
        return XContainerClass::FindFieldByName(&TestDerived::c_class, pszName);
    }

    // pCtr may be null: the tests use that to see what a descriptor prints when there is no
    // object.
    static std::string Print(const char* pszName, const XContainer* pCtr)
    {
        QelPtr<QelTest::MemoryStream> sink(new QelTest::MemoryStream);
        XTextStream text(sink);
        Field(pszName)->PrintValue(text, pCtr);
        // The bytes are taken while text is still alive, so PrintValue's output must have reached
        // the sink without waiting for the text stream to be destroyed.
        return sink->Bytes();
    }

    // The object's binary archive, or nothing when it cannot be written.
    std::string WriteBinary() const
    {
        QelPtr<XMemoryStream> stream = XMemoryStream::Create();
        QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
        // An empty string stands for failure, which is why callers assert that the result is not
        // empty before they search it.
        if (writer->SetStream(stream) != S_OK || writer->WriteObject(obj.get(), "root") != S_OK) return {};
        XStreamMapping mapping{};
        XStreamStats stats{};
        stream->GetMapping(&mapping);
        stream->Stat(&stats);
        // The size is passed explicitly because an archive contains zero bytes, and the string is
        // a copy, so it outlives the stream that owns the mapping.
        return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    }

    Held<TestDerived> obj;
};

// The result is read back through Print(), so each row covers the conversion and the field's text
// form together.
TEST_F(XFieldDescriptorTest, FloatChannelsConvertByKind)
{
    struct Case
    {
        const char* field;
        float f;
        std::string expected;  // the field's text afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Level adds 0.5, cuts, then keeps one byte: 2.5 gives 3, and 258 is 0x102, of which 0x02
    // remains. For Schema, -1.7 + 0.5 is -1.2, which is cut to -1 where rounding to nearest would
    // give -2.
    const Case cases[] = {
        {"Visible", 0.49f, "false"}, {"Visible", 0.5f, "true"},
        {"Level", 2.5f, "3"},        {"Level", 258.0f, "2"},   // low 8 bits
        {"Level", 1e10f, "0"},       // beyond 32 bits: the lowest 32-bit value, low bits 0
        {"Schema", -1.7f, "-1"},     {"Schema", -2.5f, "-2"},  // trunc(f + 0.5) cuts toward zero
        {"Id", 3.5f, "4"},           {"Id", nan, "0"},
        {"Id", -1.5f, "-1"},         // 0xFFFFFFFF, which the text stream writes as signed 32 bits
        {"Mode", 2.9f, "Ignore"},    {"Mode", 1.2f, "Dynamic"},
        {"Weight", 1.25f, "1.250000"},
    };
    for (const Case& c : cases) {
        // SetFromFloats takes a writable buffer, so it gets a copy and c.f stays intact for the
        // failure message.
        float f = c.f;
        ASSERT_EQ(Field(c.field)->SetFromFloats(obj.get(), 1, &f), S_OK) << c.field;
        EXPECT_EQ(Print(c.field, obj.get()), c.expected) << c.field << " from " << c.f;
    }
    float f = 1.0f;
    // Strings and arrays have no float form and refuse the call with E_NOTIMPL.
    EXPECT_EQ(Field("Name")->SetFromFloats(obj.get(), 1, &f), E_NOTIMPL);
    EXPECT_EQ(Field("Values")->SetFromFloats(obj.get(), 1, &f), E_NOTIMPL);
}

TEST_F(XFieldDescriptorTest, PrintsValuesNamesAndArrays)
{
    obj->m_eMode = kUpdateModeStatic;
    EXPECT_EQ(Print("Mode", obj.get()), "Static");
    // 7 names no update mode, so the number itself is printed in place of a name.
    obj->m_eMode = 7;
    EXPECT_EQ(Print("Mode", obj.get()), "Invalid (7)");
    EXPECT_EQ(Print("Mode", nullptr), "Dynamic") << "with no object, the default's name";
    // Without an object, Level prints a fixed notice where Mode falls back to its default.
    EXPECT_EQ(Print("Level", nullptr), "N/A (temporarily disabled)");

    // An empty array prints two spaces between the braces and a missing object prints one; both
    // exact forms are pinned here.
    EXPECT_EQ(Print("Values", obj.get()), "Uint32[0] {  }");
    EXPECT_EQ(Print("Values", nullptr), "Uint32[0] { }");
    // Asking for 3 elements grows the empty array and returns its writable storage, which is
    // filled before it is printed.
    uint32_t* p = static_cast<uint32_t*>(static_cast<XMFDescriptor*>(Field("Values"))->EditElements(obj.get(), 3, 0, nullptr));
    p[0] = 1;
    p[1] = 2;
    p[2] = 3;
    EXPECT_EQ(Print("Values", obj.get()), "Uint32[3] { 1, 2, 3 }");
}

// 0.0f and -0.0f are equal under == but differ in the sign bit, so the field calls them unequal. A
// NaN is unequal to itself under ==, yet the same bit pattern on both sides makes the fields
// equal.
TEST_F(XFieldDescriptorTest, EqualityComparesBytes)
{
    Held<TestDerived> other;
    obj->m_fWeight = 0.0f;
    other->m_fWeight = -0.0f;
    EXPECT_FALSE(Field("Weight")->IsEqual(obj.get(), other.get()));
    obj->m_fWeight = other->m_fWeight = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Field("Weight")->IsEqual(obj.get(), other.get()));

    obj->m_name = "same";
    // Joining two pieces means the strings need not share storage, so a match has to come from
    // their text.
    other->m_name = XString("sa") + "me";
    EXPECT_TRUE(Field("Name")->IsEqual(obj.get(), other.get())) << "strings compare by text";
}

TEST_F(XFieldDescriptorTest, SetFromStringParsesOrLeavesTheValue)
{
    auto* pLevel = static_cast<XSFDescriptor*>(Field("Level"));
    auto* pVisible = static_cast<XSFDescriptor*>(Field("Visible"));
    EXPECT_EQ(pLevel->SetFromString(obj.get(), "12"), S_OK);
    EXPECT_EQ(obj->m_uLevel, 12);
    // The member starts as true so that a failed parse which stored false would be noticed.
    obj->m_bVisible = true;
    EXPECT_LT(pVisible->SetFromString(obj.get(), "maybe"), 0);
    EXPECT_TRUE(obj->m_bVisible);
    EXPECT_EQ(static_cast<XSFDescriptor*>(Field("Name"))->SetFromString(obj.get(), "abc"), S_OK);
    EXPECT_STREQ(obj->m_name.CStr(), "abc");
    EXPECT_EQ(static_cast<XSFDescriptor*>(Field("Mode"))->SetFromString(obj.get(), "Dynamic"), S_OK);
    EXPECT_EQ(obj->m_eMode, kUpdateModeDynamic);
}

// A skipped field reports S_FALSE, which is still a success code, so a caller that tests only for
// failure carries on with the next field.
TEST_F(XFieldDescriptorTest, SkippedFieldsTouchNoStream)
{
    RecordingOutputStream out;
    ScriptedInputStream in;
    EXPECT_EQ(Field("Scratch")->WriteField(&out, obj.get()), S_FALSE);
    EXPECT_EQ(Field("Scratch")->ReadField(&in, obj.get()), S_FALSE);
    EXPECT_EQ(Field("OldCount")->WriteField(&out, obj.get()), S_FALSE);
    // Whether a field is read depends on the archive's version: OldCount is passed over at version
    // 3, and Schema at version 1.
    in.currentVersion = 3;
    EXPECT_EQ(Field("OldCount")->ReadField(&in, obj.get()), S_FALSE);
    in.currentVersion = 1;
    EXPECT_EQ(Field("Schema")->ReadField(&in, obj.get()), S_FALSE);
    // Empty call lists show that the decision to skip is made before the stream is used at all, so
    // a skipped field leaves no trace in the archive.
    EXPECT_TRUE(out.calls.empty());
    EXPECT_TRUE(in.calls.empty());
}

// A count of zero and a failed read of the count are treated alike: both return S_OK and leave the
// existing two elements in place.
TEST_F(XFieldDescriptorTest, ArrayReadKeepsTheFieldWhenNoCountArrives)
{
    XFieldDescriptor* pValues = Field("Values");
    uint32_t* p = static_cast<uint32_t*>(QelArray::Resize(&obj->m_pValues, 2, 4, 0));
    p[0] = 8;
    p[1] = 9;
    // Taken after Resize, which receives the member's address and so can put a different array
    // there.
    QelArray* pBefore = obj->m_pValues;

    ScriptedInputStream empty;
    empty.values = {"0"};
    EXPECT_EQ(pValues->ReadValue(&empty, obj.get()), S_OK);
    ScriptedInputStream failing;
    // The very first read fails, so no count is obtained.
    failing.failAt = 0;
    EXPECT_EQ(pValues->ReadValue(&failing, obj.get()), S_OK);
    EXPECT_EQ(obj->m_pValues, pBefore);
    EXPECT_EQ(obj->m_pValues->GetCount(), 2u);

    ScriptedInputStream dropped;
    // "2" is the count, "5" and "6" are the elements, and "end" is a marker. Finding it in front
    // afterwards shows that exactly the count and its elements were consumed, which keeps the
    // stream in step for the next field.
    dropped.values = {"2", "5", "6", "end"};
    EXPECT_EQ(pValues->ReadValue(&dropped, nullptr), S_OK) << "without an object the values are consumed";
    EXPECT_EQ(dropped.values.front(), "end");
}

// 536870913 * 4 is 2147483652, four bytes past 2^31. 4294967295 * 4 does not fit in 32 bits at
// all, so a size computed in 32 bits would wrap and could let it through.
TEST_F(XFieldDescriptorTest, ArrayReadRefusesACountNoArchiveCanHold)
{
    XFieldDescriptor* pValues = Field("Values");  // 4-byte elements
    QelArray* pBefore = obj->m_pValues;
    QelAssertCapture capture;
    for (const char* pszCount : {"536870913", "4294967295"}) {  // 2 GB and one element; the largest
        ScriptedInputStream huge;
        huge.values = {pszCount, "5"};
        EXPECT_EQ(pValues->ReadValue(&huge, obj.get()), E_FAIL) << pszCount;
        EXPECT_EQ(obj->m_pValues, pBefore) << "nothing is allocated for the count";
        // The element is still waiting, so the read stopped right after the count.
        EXPECT_EQ(huge.values.front(), "5");
    }
    EXPECT_TRUE(capture.Saw("bFits && \"a multi-valued field read from an archive holds less than 2 GB\""));
}

TEST_F(XFieldDescriptorTest, ArrayCountBeyondTheArchiveFailsItWithoutAllocating)
{
    // The values 5 and 6 give the archive a byte sequence that can be searched for.
    uint32_t* p = static_cast<uint32_t*>(QelArray::Resize(&obj->m_pValues, 2, 4, 0));
    p[0] = 5;
    p[1] = 6;
    std::string bytes = WriteBinary();
    ASSERT_FALSE(bytes.empty());

    // The count 2 becomes 0xFFFFFFFF. Spare bytes behind the object let the fields after it read
    // on: only the refused count can fail the archive.
    const size_t at = bytes.find(std::string("\x02\x05\0\0\0\x06\0\0\0", 9));
    // A match means the count is stored as the single byte 0x02, directly followed by 5 and 6 as
    // little-endian 32-bit numbers. The pattern carries its length, 9, because it contains zero
    // bytes.
    ASSERT_NE(at, std::string::npos);
    // The count is stored seven bits to a byte, with the high bit meaning that more follows. Four
    // 0xFF bytes give 28 one bits and 0x0F gives the last four, so one byte grows to five.
    bytes.replace(at, 1, "\xFF\xFF\xFF\xFF\x0F");
    bytes.append(64, '\0');

    QelPtr<Qelmo> qelmo = Qelmo::Get();
    // The reader creates objects by class id, so the whole chain from XContainer down to
    // TestDerived has to be registered.
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestDerived::c_class}) qelmo->RegisterClass(pClass);
    QelPtr<XMemoryStream> source = XMemoryStream::Create();
    ASSERT_EQ(source->SetData(bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    ASSERT_EQ(reader->SetStream(source), S_OK);
    QelAssertCapture capture;
    IXSerializable* pRead = nullptr;
    EXPECT_EQ(reader->ReadObject(&pRead, "root", 0), E_FAIL);
    QelPtr<IXSerializable> root;
    // ReadObject hands back the partly read object even though it fails; root takes over that
    // reference so that it is released.
    root.Attach(pRead);
    // Unregistering comes before the next ASSERT, which would leave the test early and keep the
    // classes registered.
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestDerived::c_class}) qelmo->UnregisterClass(pClass);

    EXPECT_TRUE(capture.Saw("bHeld && \"an archive's count may not exceed the bytes that follow it\""));
    ASSERT_NE(pRead, nullptr);
    auto* pDerived = static_cast<TestDerived*>(static_cast<XContainer*>(pRead));
    // The field still points to the manager's initial array, so no array was made for the refused
    // count.
    EXPECT_EQ(pDerived->m_pValues, QelArrayManager::c_manager.GetInitialValue()) << "the field was left as it was";
}

// A binary archive holds a multi-valued field's numbers back to back, and they are read as one
// run: they come back as written, and an archive cut anywhere inside them fails.
TEST_F(XFieldDescriptorTest, AnArraysNumbersComeBackFromABinaryArchiveAndACutOneFails)
{
    uint32_t* p = static_cast<uint32_t*>(QelArray::Resize(&obj->m_pValues, 3, 4, 0));
    p[0] = 5;
    // Four different bytes make the byte order visible: the value appears in the archive as 04 03
    // 02 01.
    p[1] = 0x01020304;
    p[2] = 0xFFFFFFFF;
    const std::string bytes = WriteBinary();
    ASSERT_FALSE(bytes.empty());
    // One count byte and three 4-byte values make the 13 bytes searched for.
    const size_t at = bytes.find(std::string("\x03\x05\0\0\0\x04\x03\x02\x01\xFF\xFF\xFF\xFF", 13));
    ASSERT_NE(at, std::string::npos) << "the count, then the values as they lie in memory";

    QelPtr<Qelmo> qelmo = Qelmo::Get();
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestDerived::c_class}) qelmo->RegisterClass(pClass);
    // EXPECT is used inside because a gtest ASSERT returns void and cannot appear in a lambda that
    // returns a value. The object is attached on failure too, so each cut archive's partial object
    // is released.
    const auto read = [](const std::string& archive, QelPtr<IXSerializable>& root) {
        QelPtr<XMemoryStream> source = XMemoryStream::Create();
        EXPECT_EQ(source->SetData(archive.data(), static_cast<uint32_t>(archive.size())), S_OK);
        QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
        EXPECT_EQ(reader->SetStream(source), S_OK);
        IXSerializable* pRead = nullptr;
        const HRESULT hr = reader->ReadObject(&pRead, "root", 0);
        root.Attach(pRead);
        return hr;
    };
    QelPtr<IXSerializable> whole;
    EXPECT_EQ(read(bytes, whole), S_OK);
    ASSERT_NE(whole, nullptr);
    // pValues and pRead point into the object that whole keeps alive.
    const QelArray* pValues = static_cast<TestDerived*>(static_cast<XContainer*>(static_cast<IXSerializable*>(whole)))->m_pValues;
    ASSERT_EQ(pValues->GetCount(), 3u);
    const uint32_t* pRead = static_cast<const uint32_t*>(pValues->GetElements());
    EXPECT_EQ(pRead[0], 5u);
    EXPECT_EQ(pRead[1], 0x01020304u);
    EXPECT_EQ(pRead[2], 0xFFFFFFFFu);

    // The cuts run from the count alone (at + 1) to all but the last byte of the third value (at +
    // 12).
    for (size_t n = at + 1; n < at + 13; ++n) {
        QelPtr<IXSerializable> cut;
        EXPECT_LT(read(bytes.substr(0, n), cut), 0) << "cut to " << n << " bytes";
    }
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestDerived::c_class}) qelmo->UnregisterClass(pClass);
}

TEST_F(XFieldDescriptorTest, OneByteElementsTravelAsOneBlock)
{
    // The record is static, so it outlives the descriptor built from it.
    static XFieldRecord record = {"Bytes", MakeFieldLayout(0, 0, kFieldDeclared | kFieldMulti),
                                  &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0};
    XMFDescriptor descriptor(record);
    // A stand-in object whose one member, at offset 0, is the field's array reference.
    struct Holder
    {
        QelArray* pArray;
    } holder{QelArrayManager::c_manager.GetInitialValue()};
    // The descriptor may use this pointer only as a base address to add the field's offset to;
    // calling an XContainer method through it would be invalid.
    auto* pCtr = reinterpret_cast<XContainer*>(&holder);
    uint8_t* p = static_cast<uint8_t*>(descriptor.EditElements(pCtr, 3, 0, nullptr));
    p[0] = 1;
    p[1] = 2;
    p[2] = 250;
    RecordingOutputStream out;
    EXPECT_EQ(descriptor.WriteValue(&out, pCtr), S_OK);
    // Three elements produce one WriteBytes call, not one call per element.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"WriteCount Bytes 3", "WriteBytes Bytes 1,2,250"}));
    // Holder has no destructor, so its array reference is given up by hand.
    holder.pArray->Release();
}

TEST_F(XFieldDescriptorTest, PointerFieldsAreArchivedAsZero)
{
    // The stored pointer is never read.
    static XFieldRecord record = {"Raw", MakeFieldLayout(0, 0, kFieldDeclared),
                                  &XBase::PointerTypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0};
    XSFPointerDescriptor descriptor(record);
    RecordingOutputStream out;
    EXPECT_EQ(descriptor.WriteValue(&out, obj.get()), S_OK);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"WriteUint32 Raw 0"}));
}

// Text never chooses an address: a pointer may be a function that is then called.
TEST_F(XFieldDescriptorTest, PointerFieldsTakeNoValueFromText)
{
    // The record borrows the offset of m_pValues, so a stored address would show up as a changed
    // array pointer.
    static XFieldRecord record = {"Raw", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_pValues), 0, kFieldDeclared),
                                  &XBase::PointerTypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0};
    XSFPointerDescriptor descriptor(record);
    QelArray* pBefore = obj->m_pValues;
    // Decimal and hexadecimal text are refused alike, and so is "0": text cannot even clear the
    // pointer.
    for (const char* pszText : {"4198400", "0", "0x401000", ""})
        EXPECT_EQ(descriptor.SetFromString(obj.get(), pszText), E_NOTIMPL) << pszText;
    EXPECT_EQ(obj->m_pValues, pBefore);
}

// Attribute names are case-sensitive, and a lookup on a field without attributes gives null.
TEST_F(XFieldDescriptorTest, AttributesAndComponents)
{
    XFieldDescriptor* pOld = Field("OldCount");
    EXPECT_EQ(pOld->GetAttributeCount(), 1u);
    EXPECT_NE(pOld->FindAttribute("Obsolete"), nullptr);
    EXPECT_EQ(pOld->FindAttribute("obsolete"), nullptr);
    EXPECT_EQ(Field("Level")->GetAttributeCount(), 0u);
    EXPECT_EQ(Field("Level")->FindAttribute("Schema"), nullptr);
    EXPECT_EQ(Field("Level")->GetComponentCount(), 1u);
    EXPECT_STREQ(Field("Mode")->GetTypeParams()->pszTypeName, "UpdateMode");
}

}  // namespace
