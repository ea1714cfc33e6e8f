/*
 * Feeds archives to the XML reader from memory and checks what comes out: values, references,
 * fix-ups, listener reports, and the result and reason of a refused document. Most tests build a
 * document with ProbeDocument or Archive and pass ReadProbe a script, which runs as the probe's
 * Read, asks the stream for fields and notes what it got in the probe's seen list; Seen then
 * fetches that list from the root. Other tests write XmlNode graphs first and read them back, or
 * drive an XXmlObjectIn directly where the stream position or the callbacks matter.
 */
#include "XmlTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelGuid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace XmlTest;

// A document of one probe with the given attributes and field lines.
std::string ProbeDocument(const std::string& fields, const std::string& attributes = "")
{
    // The fixed id lets field lines refer to the probe itself with href='p'. It is also why
    // listeners report id=p among the unread values.
    return Archive("    <XmlProbe id='p'" + attributes + ">\n" + fields + "    </XmlProbe>\n");
}

// Reads a probe document whose Read runs the script; the probe comes back in result.root.
ReadResult ReadProbe(const std::string& document, XmlProbe::ReadScript script, IXObjectListener* pListener = nullptr)
{
    // The script has to stay installed until ReadXml returns, because the probe's Read runs inside
    // that call. This is also why scripts may capture the locals of their test by reference.
    ScopedProbeRead read(std::move(script));
    return ReadXml(document, pListener);
}

std::vector<std::string> Seen(const ReadResult& result)
{
    // A read that produced no probe gives a list no test expects, so the comparison fails with a
    // message instead of following a null pointer.
    auto* pProbe = As<XmlProbe>(result.root);
    return pProbe ? pProbe->seen : std::vector<std::string>{"no probe"};
}

TEST(XmlReader, AGraphComesBackWithReferencesInEveryDirection)
{
    QelPtr<XmlNode> a = new XmlNode;
    QelPtr<XmlNode> b = new XmlNode;
    a->value = 1;
    a->label = XString("alpha & <omega>");
    b->value = -2;
    // B appears twice around a null link, so the read has to give one shared object for the first
    // and third link and keep the empty place between them. B's link to A closes a ring.
    a->links = {QelPtr<IXSerializable>(b), QelPtr<IXSerializable>(nullptr), QelPtr<IXSerializable>(b)};
    b->links = {QelPtr<IXSerializable>(a)};
    const WriteResult written = WriteXml(a);
    // Opens the ring between A and B before the assertion, which leaves the test when it fails and
    // would otherwise leave the two nodes holding each other.
    b->links.clear();
    ASSERT_EQ(written.hr, S_OK);

    RecordingListener listener;
    const ReadResult read = ReadXml(written.text, &listener);
    ASSERT_EQ(read.hr, S_OK) << read.reason;
    auto* pA = As<XmlNode>(read.root);
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(pA->value, 1);
    EXPECT_STREQ(pA->label.CStr(), "alpha & <omega>");
    ASSERT_EQ(pA->links.size(), 3u);
    EXPECT_EQ(pA->links[1], nullptr);
    EXPECT_EQ(pA->links[0], pA->links[2]);
    auto* pB = As<XmlNode>(pA->links[0]);
    ASSERT_NE(pB, nullptr);
    EXPECT_EQ(pB->value, -2);
    ASSERT_EQ(pB->links.size(), 1u);
    EXPECT_EQ(pB->links[0], read.root) << "a reference back to an element read earlier";
    // Writing the read graph must give the same text again, ids included, which covers whatever
    // the single checks above do not look at.
    EXPECT_EQ(WriteXml(pA).text, written.text);
    EXPECT_EQ(listener.nObjectsRead, 0);
    // Ids are used by the reader to resolve references, but no object asks for them as a value, so
    // each one is reported as unread.
    EXPECT_EQ(listener.unread, (std::vector<std::string>{"id=id-0", "id=id-1"}));
    pB->links.clear();
}

// Whatever bytes a string holds come back: text XML can carry as escaped text, other text as
// marked Base64, in value elements and in attribute groups alike.
TEST(XmlReader, EveryStringComesBackByteForByte)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* element;    // the written value element, or null for an encoded one
        const char* attribute;  // the written attribute
    };
    // The first three texts are valid XML characters and stay readable. A carriage return is
    // written as &#13; because an XML parser would otherwise turn it into a line feed, and in
    // attributes tabs and line feeds are escaped too, because attribute normalisation would make
    // them spaces. Quotes need escaping only in attributes. The remaining texts hold characters
    // XML 1.0 does not allow or bytes that are not valid UTF-8, so they must take the Base64 form.
    const Case cases[] = {
        {"markup characters", "a<b>&c \"d\" 'e' ]]>", "<v>a&lt;b&gt;&amp;c \"d\" 'e' ]]&gt;</v>",
         "t='a&lt;b&gt;&amp;c &quot;d&quot; &apos;e&apos; ]]&gt;'"},
        {"multi-byte UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAF \xEF\xBF\xBD", "<v>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAF \xEF\xBF\xBD</v>",
         "t='caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAF \xEF\xBF\xBD'"},
        {"line ends and tabs", "line one\r\nline two\rthree\tfour\n", "<v>line one&#13;\nline two&#13;three\tfour\n</v>",
         "t='line one&#13;&#10;line two&#13;three&#9;four&#10;'"},
        {"control characters", "bell\x07 esc\x1b[31m unit\x1f del\x7f", nullptr, "t.base64='"},
        {"Latin-1 bytes", "caf\xE9 na\xEFve", nullptr, "t.base64='"},
        {"a surrogate", "\xED\xA0\x80", nullptr, "t.base64='"},
        {"U+FFFE", "\xEF\xBF\xBE", nullptr, "t.base64='"},
        {"an overlong slash", "\xC0\xAF", nullptr, "t.base64='"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", nullptr, "t.base64='"},
        {"a sequence cut short", "caf\xC3", nullptr, "t.base64='"},
    };
    for (const Case& c : cases) {
        // The length is passed along, so the value does not depend on how its bytes would be read
        // as a C string.
        const XString value(c.text.data(), static_cast<uint32_t>(c.text.size()));
        QelPtr<XmlProbe> probe = new XmlProbe([&](IXObjectOutputStream* s) {
            HRESULT hr = s->WriteString(value, "v", false);
            if (XSUCCEEDED(hr)) hr = s->BeginAttributes("g", 0);
            if (XSUCCEEDED(hr)) hr = s->WriteString(value, "t", false);
            if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
            return hr;
        });
        const WriteResult written = WriteXml(probe);
        ASSERT_EQ(written.hr, S_OK) << c.what;
        // For an encoded value only the opening tag is checked here; that the Base64 text is right
        // shows when the value is read back below.
        const std::string element = c.element ? c.element : "<v encoding='base64'>";
        EXPECT_NE(written.text.find(element), std::string::npos) << c.what << ": " << written.text;
        EXPECT_NE(written.text.find(c.attribute), std::string::npos) << c.what << ": " << written.text;

        const ReadResult read = ReadProbe(written.text, [](XmlProbe& read, IXObjectInputStream* s) {
            XString v, t;
            HRESULT hr = s->ReadString(&v, "v");
            if (XSUCCEEDED(hr)) hr = s->BeginAttributes("g", 0);
            // The script asks for plain t even where the writer stored t.base64: the marking
            // belongs to the text form, and the reader has to find the value under its own name.
            if (XSUCCEEDED(hr)) hr = s->ReadString(&t, "t");
            if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
            read.seen = {std::string(v.CStr(), v.GetLength()), std::string(t.CStr(), t.GetLength())};
            return hr;
        });
        ASSERT_EQ(read.hr, S_OK) << c.what << ": " << read.reason;
        EXPECT_EQ(Seen(read), (std::vector<std::string>{c.text, c.text})) << c.what;
    }
}

// One field "v" holding the text, read by the script into a preset value.
struct ValueCase
{
    const char* what;
    const char* text;
    std::function<std::string(IXObjectInputStream*)> read;
    // The value after the read as text, or "hr " and the code when the read gave anything but
    // S_OK.
    const char* expected;
};

// std::to_string takes small integers as int, so an int8_t of -1 prints as "-1" and not as a
// character, and a bool prints as 1 or 0.
template <class T>
std::string Number(T value)
{
    return std::to_string(value);
}

// The index in the list is the enum's value, and the null ends the list because ReadEnum is given
// no count.
const char* const kReaderBlendNames[] = {"kBlendNone", "kBlendAdd", "kBlendMultiply", nullptr};

// Turns a typed read into a function that gives text, so that one table can hold cases of every
// type. The value starts from a copy of the preset on each call, which makes a read that leaves
// its output alone visible. Every branch returns std::string, as the lambda's deduced return type
// must be the same throughout.
template <class T, class Read>
std::function<std::string(IXObjectInputStream*)> Reads(T preset, Read read)
{
    return [=](IXObjectInputStream* s) {
        T value = preset;
        const HRESULT hr = read(s, &value);
        if (hr != S_OK) return "hr " + std::to_string(hr);
        if constexpr (std::is_same_v<T, XString>)
            return std::string(value.CStr(), value.GetLength());
        else if constexpr (std::is_same_v<T, GUID>)
            return std::string(QelIsEqualGUID(value, CLSID_XXmlObjectIn) ? "reader id" : "other id");
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
            return std::string(std::isinf(value) ? (value > 0 ? "inf" : "-inf") : std::to_string(value));
        else
            return Number(value);
    };
}

TEST(XmlReader, ValuesAreReadFromTheirTextForms)
{
    // The stream parameter is auto so that these lambdas stay short; all of them ask for the same
    // field, v, which the loop below puts into the document.
    const auto i8 = [](auto* s, int8_t* p) { return s->ReadInt8(p, "v"); };
    const auto u8 = [](auto* s, uint8_t* p) { return s->ReadUint8(p, "v"); };
    const auto i16 = [](auto* s, int16_t* p) { return s->ReadInt16(p, "v"); };
    const auto u16 = [](auto* s, uint16_t* p) { return s->ReadUint16(p, "v"); };
    const auto i32 = [](auto* s, int32_t* p) { return s->ReadInt32(p, "v"); };
    const auto u32 = [](auto* s, uint32_t* p) { return s->ReadUint32(p, "v"); };
    const auto i64 = [](auto* s, int64_t* p) { return s->ReadInt64(p, "v"); };
    const auto u64 = [](auto* s, uint64_t* p) { return s->ReadUint64(p, "v"); };
    const auto f32 = [](auto* s, float* p) { return s->ReadFloat32(p, "v"); };
    const auto f64 = [](auto* s, double* p) { return s->ReadFloat64(p, "v"); };
    const auto str = [](auto* s, XString* p) { return s->ReadString(p, "v"); };
    const auto flag = [](auto* s, bool* p) { return s->ReadBool(p, "v"); };
    const auto guid = [](auto* s, GUID* p) { return s->ReadGuid(p, "v"); };
    const auto blend = [](auto* s, uint32_t* p) { return s->ReadEnum(p, kReaderBlendNames, "v"); };
    // Presets matter in the rows where the text gives no value: an empty number keeps its 9 and an
    // unknown enum name keeps its 1, while an empty string replaces "old" and "abc" read as a
    // float gives 0, not the preset 7. 255 read into an int8 keeps its low eight bits, which are
    // -1. Entities are resolved once, so &amp;lt; ends as &lt; and not as <. The code -2147467259
    // is E_FAIL, 0x80004005 as a signed number.
    const ValueCase cases[] = {
        {"int8", "-1", Reads<int8_t>(0, i8), "-1"},
        {"int8 cut to its width", "255", Reads<int8_t>(0, i8), "-1"},
        {"uint8", "255", Reads<uint8_t>(0, u8), "255"},
        {"int16", "-2", Reads<int16_t>(0, i16), "-2"},
        {"uint16", "65535", Reads<uint16_t>(0, u16), "65535"},
        {"int32 as atoi reads it", " +42xyz", Reads<int32_t>(0, i32), "42"},
        {"uint32 above the signed range", "4000000000", Reads<uint32_t>(0, u32), "4000000000"},
        {"int64", "-9223372036854775808", Reads<int64_t>(0, i64), "-9223372036854775808"},
        {"uint64", "18446744073709551615", Reads<uint64_t>(0, u64), "18446744073709551615"},
        {"float", "0.333333", Reads<float>(0, f32), "0.333333"},
        {"double in exponent form", "1.5e-05", Reads<double>(0, f64), "0.000015"},
        {"double beyond its range", "-1e999", Reads<double>(0, f64), "-inf"},
        {"float from no number", "abc", Reads<float>(7, f32), "0.000000"},
        {"string, entities read once", "a&lt;b&amp;c &amp;lt;", Reads<XString>(XString("old"), str), "a<b&c &lt;"},
        {"empty string", "", Reads<XString>(XString("old"), str), ""},
        {"empty number", "", Reads<int32_t>(9, i32), "9"},
        {"true", "true", Reads<bool>(false, flag), "1"},
        {"false", "false", Reads<bool>(true, flag), "0"},
        {"upper-case bool", "TRUE", Reads<bool>(false, flag), "0"},
        {"guid", "{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}", Reads<GUID>(GUID{}, guid), "reader id"},
        {"guid in lower case", "{01def8f6-037b-4028-8dcd-1525d8e6abfd}", Reads<GUID>(GUID{}, guid), "reader id"},
        {"guid cut short", "{01DEF8F6-037B-4028-8DCD-1525D8E6ABF", Reads<GUID>(GUID{}, guid), "hr -2147467259"},
        {"guid without braces", "01DEF8F6-037B-4028-8DCD-1525D8E6ABFD", Reads<GUID>(GUID{}, guid), "hr -2147467259"},
        {"enum without its prefix", "Add", Reads<uint32_t>(0, blend), "1"},
        {"enum by its whole name", "kBlendMultiply", Reads<uint32_t>(0, blend), "2"},
        {"enum by no name", "Other", Reads<uint32_t>(1, blend), "1"},
    };
    for (const ValueCase& c : cases) {
        const ReadResult result = ReadProbe(ProbeDocument(std::string("      <v>") + c.text + "</v>\n"),
                                            [&](XmlProbe& probe, IXObjectInputStream* s) {
                                                probe.seen.push_back(c.read(s));
                                                // The script succeeds whatever the field's read
                                                // gave, so a malformed GUID shows up in the seen
                                                // list while the archive itself still reads with
                                                // S_OK.
                                                return S_OK;
                                            });
        EXPECT_EQ(result.hr, S_OK) << c.what;
        EXPECT_EQ(Seen(result), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST(XmlReader, ValuesAreFoundByNameInAttributesFirstThenInDocumentOrder)
{
    RecordingListener listener;
    const ReadResult result = ReadProbe(
        ProbeDocument("      <extra>unasked</extra>\n"
                      "      <v>element</v>\n"
                      "      <w>1</w>\n"
                      "      <v>second</v>\n",
                      " v='attribute'"),
        [](XmlProbe& probe, IXObjectInputStream* s) {
            // Four reads of one name use up one value each: the attribute, then the two elements
            // in document order. The fourth finds nothing and leaves "kept" in place.
            for (int i = 0; i < 4; ++i) {
                XString value("kept");
                s->ReadString(&value, "v");
                probe.seen.push_back(value.CStr());
            }
            // A missing number keeps the caller's preset as well, which is how a field absent from
            // an archive gets its default.
            int32_t missing = 5;
            s->ReadInt32(&missing, "absent");
            probe.seen.push_back(std::to_string(missing));
            return S_OK;
        },
        &listener);
    ASSERT_EQ(result.hr, S_OK) << result.reason;
    EXPECT_EQ(Seen(result), (std::vector<std::string>{"attribute", "element", "second", "kept", "5"}));
    // Only the fourth read of v is reported, since the first three found a value.
    EXPECT_EQ(listener.missing, (std::vector<std::string>{"v", "absent"}));
    // The second v is found although w stands before it, and w stays behind as unread. Leftover
    // elements are reported ahead of the leftover attribute id.
    EXPECT_EQ(listener.unread, (std::vector<std::string>{"extra=unasked", "w=1", "id=p"}));
}

TEST(XmlReader, AttributeGroupsReadTheirOwnElementAndAMissingOneIsQuiet)
{
    RecordingListener listener;
    const ReadResult result = ReadProbe(
        ProbeDocument("      <pos x='1.5' y='-2' />\n"
                      "      <pos x='3' />\n"),
        [](XmlProbe& probe, IXObjectInputStream* s) {
            // The two pos elements are taken in turn. The second has no y, which must stay 9 and
            // not carry over the -2 of the first, and there is no element at all for gone.
            for (const char* group : {"pos", "pos", "gone"}) {
                float x = 9, y = 9;
                // Beginning a group whose element is missing must succeed, and so must ending it,
                // because the script returns any failure as the result of its Read.
                HRESULT hr = s->BeginAttributes(group, 0);
                if (XSUCCEEDED(hr)) hr = s->ReadFloat32(&x, "x");
                if (XSUCCEEDED(hr)) hr = s->ReadFloat32(&y, "y");
                if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
                if (XFAILED(hr)) return hr;
                probe.seen.push_back(std::to_string(x) + "," + std::to_string(y));
            }
            return S_OK;
        },
        &listener);
    ASSERT_EQ(result.hr, S_OK) << result.reason;
    EXPECT_EQ(Seen(result), (std::vector<std::string>{"1.500000,-2.000000", "3.000000,9.000000", "9.000000,9.000000"}));
    // The x and y listed here are those asked for under gone: no group is open then, so they count
    // as ordinary missing fields. The y missing from the second pos is not reported, or it would
    // come first in the list, and neither is the name gone.
    EXPECT_EQ(listener.missing, (std::vector<std::string>{"x", "y"})) << "only outside a group";
}

// Three equal blocks of five bytes are in the document. ReadCount adds up the bytes of all of
// them, 15, without taking any out, and each ReadBytes then takes one whole block, whatever size
// was asked for. The fourth ReadBytes finds none left.
TEST(XmlReader, ByteBlocksAreCountedInBytesAndCopiedToTheAskedSize)
{
    // Lines may end in CR LF; the block holds 1, 2, 3, 4, 5.
    const std::string block = "      <data><![CDATA[\r\nBQAAAA==AQI\r\nDBAU=]]>\n      </data>\n";
    RecordingListener listener;
    const ReadResult result = ReadProbe(
        ProbeDocument(block + block + block + "      <other>1</other>\n"),
        [](XmlProbe& probe, IXObjectInputStream* s) {
            uint32_t nCount = 0;
            s->ReadCount(&nCount, "data");
            probe.seen.push_back(std::to_string(nCount));
            uint8_t bytes[8];
            // The filler shows which bytes a read touched: a 0xEE that is still there afterwards
            // was not written.
            std::memset(bytes, 0xEE, sizeof bytes);
            const HRESULT hrWhole = s->ReadBytes(bytes, 5, "data");
            probe.seen.push_back(std::to_string(hrWhole) + ":" + std::string(bytes, bytes + 6));
            std::memset(bytes, 0xEE, sizeof bytes);
            const HRESULT hrLonger = s->ReadBytes(bytes, 7, "data");
            probe.seen.push_back(std::to_string(hrLonger) + ":" + std::string(bytes, bytes + 8));
            const HRESULT hrShorter = s->ReadBytes(bytes, 2, "data");
            probe.seen.push_back(std::to_string(hrShorter) + ":" + std::string(bytes, bytes + 2));
            std::memset(bytes, 0xEE, sizeof bytes);
            const HRESULT hrMissing = s->ReadBytes(bytes, 4, "data");
            probe.seen.push_back(std::to_string(hrMissing) + ":" + std::string(bytes, bytes + 1));
            // A field that is not a byte block counts as one value, however long its text is.
            s->ReadCount(&nCount, "other");
            probe.seen.push_back(std::to_string(nCount));
            return S_OK;
        },
        &listener);
    ASSERT_EQ(result.hr, S_OK) << result.reason;
    const std::string fail = std::to_string(E_FAIL);
    // Asking for exactly five bytes succeeds and leaves the sixth alone. Asking for seven fails,
    // yet gives the five bytes, two zeros and an untouched eighth byte. Asking for two fails as
    // well, with the first two bytes copied. A missing block is no failure and leaves the buffer
    // as it was. The longer expected text holds zeros, so its length is given explicitly.
    EXPECT_EQ(Seen(result), (std::vector<std::string>{
                                "15",
                                "0:" + std::string("\x01\x02\x03\x04\x05\xEE"),
                                fail + ":" + std::string("\x01\x02\x03\x04\x05\0\0\xEE", 8),
                                fail + ":" + std::string("\x01\x02"),
                                "0:\xEE",
                                "1",
                            }));
    EXPECT_EQ(listener.missing, std::vector<std::string>{"data"});
}

TEST(XmlReader, NullDestinationsTakeValuesOutAndKeepNothing)
{
    const ReadResult result = ReadProbe(
        ProbeDocument("      <n>1</n>\n      <n>2</n>\n      <n>3</n>\n"
                      "      <link href='p'/>\n      <link href='Null'/>\n      <link href='obj-0'/>\n"),
        [](XmlProbe& probe, IXObjectInputStream* s) {
            // A null destination still uses up its values: the array read takes the 1 and the 2,
            // so the next read of n gives 3. In the same way the null ReadObject below takes the
            // first link, which leaves two for the array.
            HRESULT hr = s->ReadInt32Array(nullptr, 2, "n");
            int32_t last = 0;
            if (XSUCCEEDED(hr)) hr = s->ReadInt32(&last, "n");
            if (XSUCCEEDED(hr)) hr = s->ReadObject(nullptr, "link", 0);
            // Both places start out pointing at the probe, each with a reference of its own, so a
            // place the array read left alone would show as "object".
            IXSerializable* links[2] = {&probe, &probe};
            probe.AddRef();
            probe.AddRef();
            if (XSUCCEEDED(hr)) hr = s->ReadObjectArray(links, 2, "link");
            probe.seen = {std::to_string(last), links[0] ? "object" : "null", links[1] ? "object" : "null"};
            return hr;
        });
    ASSERT_EQ(result.hr, S_OK) << result.reason;
    // Both 'Null' and 'obj-0' stand for a null reference. Other ids must belong to an object in
    // the document, or the archive fails.
    EXPECT_EQ(Seen(result), (std::vector<std::string>{"3", "null", "null"}));
}

TEST(XmlReader, FixupsRunAfterEveryObjectHighestPriorityFirst)
{
    // The order and the counter are static so that the lambdas need no captures. Statics outlive a
    // run of the test, so both are reset before use.
    static std::vector<std::string> s_order;
    s_order.clear();
    const auto fixup = [](void* pUserData, IXObjectInputStream*) {
        s_order.push_back(static_cast<const char*>(pUserData));
        return std::strcmp(static_cast<const char*>(pUserData), "fails") == 0 ? E_ABORT : S_OK;
    };
    static int s_nCallbacks = 0;
    s_nCallbacks = 0;

    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    const std::string document = Archive("    <XmlProbe id='a'/>\n    <XmlProbe id='b'/>\n");
    stream->SetData(document.data(), static_cast<uint32_t>(document.size()));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    reader->SetObjectCallback([] { ++s_nCallbacks; });
    ScopedProbeRead read([&](XmlProbe&, IXObjectInputStream* s) {
        // The user data is a plain pointer that is only read as text, which is what makes casting
        // away the const of a literal acceptable here.
        s->AddFixup(const_cast<char*>("low"), fixup, -1);
        s->AddFixup(const_cast<char*>("high"), fixup, 5);
        return S_OK;
    });
    IXSerializable* pRoot = nullptr;
    ASSERT_EQ(reader->ReadObject(&pRoot, nullptr, 0), S_OK);
    pRoot->Release();
    // Each of the two probes registers "low" before "high". Had the fix-ups run per object or in
    // the order they were added, the list would start or continue differently; priority 5 goes
    // before -1 across the whole archive.
    EXPECT_EQ(s_order, (std::vector<std::string>{"high", "high", "low", "low"}));
    EXPECT_EQ(s_nCallbacks, 2);

    // The reader is idle again and reads another archive; a failing fix-up is its result.
    s_order.clear();
    // The first archive moved the stream, so it has to go back to the start before the same
    // document can be read again.
    stream->Seek(0, kSeekSet, nullptr);
    // This script takes over from the earlier one, which is still in scope: only "fails" is
    // recorded below.
    ScopedProbeRead failing([&](XmlProbe&, IXObjectInputStream* s) {
        return s->AddFixup(const_cast<char*>("fails"), fixup, 0);
    });
    pRoot = nullptr;
    EXPECT_EQ(reader->ReadObject(&pRoot, nullptr, 0), E_ABORT);
    // The root is handed out even though the result is a failure, so the caller owns a reference
    // and has to release it.
    ASSERT_NE(pRoot, nullptr);
    pRoot->Release();
    // Both probes register the failing fix-up, but it ran once: the first failure ends the
    // fix-ups.
    EXPECT_EQ(s_order, std::vector<std::string>{"fails"});
}

TEST(XmlReader, ReadObjectAsAsksTheReadObjectForTheInterface)
{
    const ReadResult result = ReadProbe(ProbeDocument("      <self href='p'/>\n      <none href='Null'/>\n"),
                                        [](XmlProbe& probe, IXObjectInputStream* s) {
                                            void* pSelf = nullptr;
                                            // Starts as something other than null, so that the
                                            // null seen afterwards must have been written by the
                                            // read.
                                            void* pNone = &probe;
                                            HRESULT hr = s->ReadObjectAs(&pSelf, IID_IXSerializable, "self");
                                            if (XSUCCEEDED(hr)) hr = s->ReadObjectAs(&pNone, IID_IXSerializable, "none");
                                            probe.seen = {pSelf == static_cast<IXSerializable*>(&probe) ? "self" : "?",
                                                          pNone ? "?" : "null"};
                                            // The pointer handed out carries its own reference,
                                            // here to the very object whose Read is running.
                                            if (pSelf) static_cast<IXSerializable*>(pSelf)->Release();
                                            return hr;
                                        });
    ASSERT_EQ(result.hr, S_OK) << result.reason;
    EXPECT_EQ(Seen(result), (std::vector<std::string>{"self", "null"}));
}

// Documents the reader refuses, with the reason it keeps and the root that still comes out.
TEST(XmlReader, BadDocumentsFailTheArchiveAndSayWhy)
{
    // The opening of an archive without its closing tags, for the document that is cut off in the
    // middle.
    const std::string head = "<?xml version='1.0' ?>\n<qelArchive>\n  <qelObjects>\n";
    const std::string node = "    <XmlNode id='a'>\n      <value>7</value>\n    </XmlNode>\n";
    // A node left open after its value, so that a bad field can follow. A root value of 7 then
    // proves that the value was read before the failure.
    const std::string linkOpen = "    <XmlNode id='a'>\n      <value>7</value>\n";
    constexpr int kNoRoot = -1;
    struct Case
    {
        const char* what;
        std::string document;
        const char* reason;  // null: the parser's text, which names the line
        int nRootValue;      // the root's value, or kNoRoot
    };
    // The root value tells how far the reading got. Bad references fail while the node reads its
    // fields, after the value, so the root comes out with 7. An oversized block is refused while
    // its text is parsed, before the node reads anything, so the root exists but its value is
    // still 0. In the cut document the first object was complete, and its 7 survives the break in
    // the second.
    const Case cases[] = {
        {"another outermost element", "<other/>", "Not a QEL archive", kNoRoot},
        {"unknown archive part", "<qelArchive><parts/></qelArchive>", "Unknown qelArchive element!", kNoRoot},
        {"unknown header part", "<qelArchive><qelArchiveHeader><class/></qelArchiveHeader></qelArchive>",
         "Unknown header element", kNoRoot},
        {"unknown unit part",
         "<qelArchive><qelArchiveHeader><unit name='u'><type/></unit></qelArchiveHeader></qelArchive>",
         "Unknown unit element", kNoRoot},
        {"unknown class", Archive("    <Foo id='b'/>\n" + node), "Unable to resolve type 'Foo'", kNoRoot},
        {"singleton class", Archive("    <XTypeConverter id='a'/>\n"),
         "Type 'XTypeConverter' cannot be read from an archive", kNoRoot},
        {"class without IXSerializable", Archive("    <XBufferedStream id='a'/>\n"),
         "Type 'XBufferedStream' cannot be read from an archive", kNoRoot},
        {"object without an id", Archive("    <XmlNode/>\n"), "Object element without an id", kNoRoot},
        {"closed by another tag", Archive("    <XmlNode id='a'>\n    </XmlProbe>\n"), nullptr, kNoRoot},
        {"element inside a field", Archive("    <XmlNode id='a'>\n      <value><b/></value>\n    </XmlNode>\n"),
         "An element inside a field element (line 5, column 13)", kNoRoot},
        {"reference without href", Archive(linkOpen + "      <link/>\n    </XmlNode>\n"),
         "Reference 'link' without an href", 7},
        {"reference to no object", Archive(linkOpen + "      <link href='b'/>\n    </XmlNode>\n"),
         "Unable to resolve reference 'b'", 7},
        {"document type", "<!DOCTYPE qelArchive [<!ENTITY e 'x'>]>\n<qelArchive><qelObjects>" + node +
                              "</qelObjects></qelArchive>",
         "Document type declarations are not accepted", kNoRoot},
        {"cut inside the second object", head + node + "    <XmlNode id='b'>\n      <value>1</va", nullptr, 7},
        {"not XML", "<qelArchive><<", nullptr, kNoRoot},
        {"block claiming more than the stream",
         Archive("    <XmlNode id='a'>\n      <b><![CDATA[/////w==]]></b>\n    </XmlNode>\n"),
         "Byte block claiming more bytes than its text holds (line 5, column 26)", 0},
        {"block claiming more than its text", Archive(linkOpen + "      <b><![CDATA[AAAIAA==AQID]]></b>\n    </XmlNode>\n"),
         "Byte block claiming more bytes than its text holds (line 6, column 30)", 0},
        {"empty", "", nullptr, kNoRoot},
    };
    for (const Case& c : cases) {
        const ReadResult result = ReadXml(c.document);
        EXPECT_EQ(result.hr, E_FAIL) << c.what;
        EXPECT_FALSE(result.reason.empty()) << c.what;
        if (c.reason) {
            // Columns in the reasons count from zero: in "      <value><b/>" six spaces and the
            // seven characters of the tag stand before the inner element, which gives column 13.
            EXPECT_EQ(result.reason, c.reason) << c.what;
        } else {
            // The parser's own wording is not pinned, only that it says where the document broke.
            EXPECT_NE(result.reason.find("line"), std::string::npos) << c.what << ": " << result.reason;
        }
        auto* pNode = As<XmlNode>(result.root);
        EXPECT_EQ(pNode ? pNode->value : kNoRoot, c.nRootValue) << c.what;
    }

    // An archive with a header is fine; nothing reads the header.
    const ReadResult withHeader = ReadXml(
        "<qelArchive><qelArchiveHeader><unit name='XXml'><class name='XmlNode' instancecount='1' baseid='0'/>"
        "</unit></qelArchiveHeader><qelObjects><XmlNode id='a'><value>7</value></XmlNode></qelObjects></qelArchive>");
    EXPECT_EQ(withHeader.hr, S_OK) << withHeader.reason;
    EXPECT_NE(withHeader.root, nullptr);
}

// A small document may not make the reader hold more than the document: 3,600 empty blocks, each
// claiming 64 KiB (100 KB of text claiming 225 MiB), fail at the first block.
TEST(XmlReader, BlocksClaimingMoreThanTheirTextFailAtTheFirst)
{
    std::string blocks;
    for (int i = 0; i < 3600; ++i) blocks += "<b><![CDATA[AAABAA==]]></b>";
    const ReadResult result = ReadXml(Archive("    <XmlNode id='a'>" + blocks + "</XmlNode>\n"));
    EXPECT_EQ(result.hr, E_FAIL);
    EXPECT_EQ(result.reason, "Byte block claiming more bytes than its text holds (line 4, column 40)");
}

TEST(XmlReader, AFailingReadIsTheArchivesResult)
{
    const ReadResult result = ReadProbe(Archive("    <XmlProbe id='a'/>\n    <XmlProbe id='b'/>\n"),
                                        [](XmlProbe&, IXObjectInputStream*) { return E_ABORT; });
    // The object's own code comes through unchanged instead of becoming E_FAIL, and the reason
    // names the first object, 'a', although 'b' would fail in the same way.
    EXPECT_EQ(result.hr, E_ABORT);
    EXPECT_EQ(result.reason, "Reading object 'a' failed (line 4, column 22)");
    EXPECT_NE(result.root, nullptr);
}

TEST(XmlReader, AnArchiveIsReadFromWhereTheStreamStands)
{
    QelPtr<XmlNode> node = new XmlNode;
    node->value = 11;
    const std::string text = "leading bytes" + WriteXml(node).text;
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    // Skips exactly the 13 characters of "leading bytes". Parsed from the start of the stream, the
    // document would be refused, since text before the root element is not XML.
    stream->Seek(13, kSeekSet, nullptr);
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRoot = nullptr;
    ASSERT_EQ(reader->ReadObject(&pRoot, nullptr, 0), S_OK) << reader->GetFailureReason();
    QelPtr<IXSerializable> root;
    // Attach takes over the reference that ReadObject handed out, without adding another.
    root.Attach(pRoot);
    ASSERT_NE(As<XmlNode>(root), nullptr);
    EXPECT_EQ(As<XmlNode>(root)->value, 11);
}

}  // namespace
