/*
 * Checks the text and the results that the XML writer produces. Most tests give a probe a script
 * or build a graph of nodes, write it to memory and compare the text with literals; others use a
 * stream that runs full or capture the writer's assertions. The writer calls an object's Write
 * twice, first to collect the objects it refers to and then to print, so a script here runs twice
 * and must do the same both times unless the test is about that very rule.
 */
#include "XmlTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/tests/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace XmlTest;

// The frame before and after the objects. Expected texts are built as kHead, the object elements,
// then kTail.
const std::string kHead = "<?xml version='1.0' ?>\n<qelArchive>\n  <qelObjects>\n";
const std::string kTail = "  </qelObjects>\n</qelArchive>\n";

// The text of one probe whose Write runs the script.
std::string ProbeText(XmlProbe::WriteScript script, HRESULT* phr = nullptr)
{
    QelPtr<XmlProbe> probe = new XmlProbe(std::move(script));
    const WriteResult result = WriteXml(probe);
    // The result is optional, as many callers compare only the text.
    if (phr) *phr = result.hr;
    return result.text;
}

// The field lines between the probe's opening and closing lines.
std::string FieldLines(XmlProbe::WriteScript script)
{
    const std::string text = ProbeText(std::move(script));
    const std::string open = kHead + "    <XmlProbe id='id-0'>\n";
    const std::string close = "    </XmlProbe>\n" + kTail;
    // The size check comes before the subtraction below, which would wrap around for a text
    // shorter than both frames. Returning the whole text with a marker makes the comparison in the
    // test fail and show what was written.
    if (text.compare(0, open.size(), open) != 0 || text.size() < open.size() + close.size()) return "malformed: " + text;
    return text.substr(open.size(), text.size() - open.size() - close.size());
}

// The name "root" does not show up in the text: the object's element is named after its class. The
// writer stays in its writing state afterwards, which is what allows a second WriteObject on the
// same stream.
TEST(XmlWriter, AnEmptyObjectIsSevenLinesAndALaterWriteOneReference)
{
    QelPtr<XmlProbe> probe = new XmlProbe;
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    ASSERT_EQ(writer->SetStream(stream), S_OK);
    ASSERT_EQ(writer->WriteObject(probe, "root"), S_OK);
    const std::string archive = StreamText(stream);
    EXPECT_EQ(archive,
              "<?xml version='1.0' ?>\n"
              "<qelArchive>\n"
              "  <qelObjects>\n"
              "    <XmlProbe id='id-0'>\n"
              "    </XmlProbe>\n"
              "  </qelObjects>\n"
              "</qelArchive>\n");
    EXPECT_EQ(writer->GetState(), XXmlObjectOut::kStateWriting);

    // The probe already has id-0, so this adds only a reference under the given name. It lands
    // after the closing tags, as the archive's text was complete by then.
    ASSERT_EQ(writer->WriteObject(probe, "again"), S_OK);
    EXPECT_EQ(StreamText(stream), archive + "      <again href='id-0'/>\n");
}

TEST(XmlWriter, ObjectsComeInFirstMeetingOrderAndReferToEachOtherByHref)
{
    QelPtr<XmlNode> a = new XmlNode;
    QelPtr<XmlNode> b = new XmlNode;
    QelPtr<XmlNode> c = new XmlNode;
    // The list has b twice with a null between, so the text must hold three link lines but only
    // one element for b. Ids follow the first meeting: a is 0, b is 1, and c, reached through b,
    // is 2.
    a->links = {QelPtr<IXSerializable>(b), QelPtr<IXSerializable>(nullptr), QelPtr<IXSerializable>(b)};
    b->links = {QelPtr<IXSerializable>(c), QelPtr<IXSerializable>(a)};
    const WriteResult result = WriteXml(a);
    // a and b refer to each other, so neither count could reach zero without this. It stands
    // before the assertion because a failed ASSERT_EQ leaves the test at once.
    b->links.clear();
    ASSERT_EQ(result.hr, S_OK);
    // The lines common to the three nodes. The link count that XmlNode writes has no line of its
    // own; the number of link elements stands for it.
    const std::string body = "      <value>0</value>\n      <label></label>\n";
    EXPECT_EQ(result.text, kHead +
                               "    <XmlNode id='id-0'>\n" + body +
                               "      <link href='id-1'/>\n"
                               "      <link href='Null'/>\n"
                               "      <link href='id-1'/>\n"
                               "    </XmlNode>\n"
                               "    <XmlNode id='id-1'>\n" + body +
                               "      <link href='id-2'/>\n"
                               "      <link href='id-0'/>\n"
                               "    </XmlNode>\n"
                               "    <XmlNode id='id-2'>\n" + body +
                               "    </XmlNode>\n" + kTail);
}

// The part that all names of a list share is left out of the text, so kBlendNone and kBlendAdd
// become None and Add. The next two lists are the edge cases. A single name is all shared part and
// is written whole. In the last list the shared part is kA: the first name would be left empty and
// so stays kA, while kAB becomes B.
const char* const kWriterBlendNames[] = {"kBlendNone", "kBlendAdd", nullptr};
const char* const kWriterOnlyName[] = {"kOnly", nullptr};
const char* const kWriterPrefixNames[] = {"kA", "kAB", nullptr};

TEST(XmlWriter, ValuesAreWrittenInTheirTextForms)
{
    constexpr GUID kId = QelMakeGuid("{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}");
    struct Case
    {
        const char* what;
        XmlProbe::WriteScript write;
        const char* line;
    };
    // Each script writes one value under the name v, with false as the last argument so that it is
    // not skipped as a default. The integers sit at or near the ends of their ranges, and the
    // 8-bit ones must come out as numbers, not characters. Floating-point values keep six
    // significant digits, so 123456789.0 becomes 1.23457e+08. Element text escapes the angle
    // brackets and the ampersand but leaves both kinds of quotes alone.
    const Case cases[] = {
        {"int8", [](auto* s) { return s->WriteInt8(-1, "v", false); }, "<v>-1</v>"},
        {"uint8", [](auto* s) { return s->WriteUint8(255, "v", false); }, "<v>255</v>"},
        {"int16", [](auto* s) { return s->WriteInt16(-2, "v", false); }, "<v>-2</v>"},
        {"uint16", [](auto* s) { return s->WriteUint16(65535, "v", false); }, "<v>65535</v>"},
        {"int32", [](auto* s) { return s->WriteInt32(INT32_MIN, "v", false); }, "<v>-2147483648</v>"},
        {"uint32", [](auto* s) { return s->WriteUint32(4000000000u, "v", false); }, "<v>4000000000</v>"},
        {"int64", [](auto* s) { return s->WriteInt64(INT64_MIN, "v", false); }, "<v>-9223372036854775808</v>"},
        {"uint64", [](auto* s) { return s->WriteUint64(UINT64_MAX, "v", false); }, "<v>18446744073709551615</v>"},
        {"float", [](auto* s) { return s->WriteFloat32(1.0f / 3.0f, "v", false); }, "<v>0.333333</v>"},
        {"small double", [](auto* s) { return s->WriteFloat64(0.00001, "v", false); }, "<v>1e-05</v>"},
        {"large double", [](auto* s) { return s->WriteFloat64(123456789.0, "v", false); }, "<v>1.23457e+08</v>"},
        {"true", [](auto* s) { return s->WriteBool(true, "v", false); }, "<v>true</v>"},
        {"false", [](auto* s) { return s->WriteBool(false, "v", false); }, "<v>false</v>"},
        {"guid", [&](auto* s) { return s->WriteGuid(kId, "v", false); },
         "<v>{01DEF8F6-037B-4028-8DCD-1525D8E6ABFD}</v>"},
        {"enum", [](auto* s) { return s->WriteEnum(1, kWriterBlendNames, "v", false); }, "<v>Add</v>"},
        {"single enum name", [](auto* s) { return s->WriteEnum(0, kWriterOnlyName, "v", false); }, "<v>kOnly</v>"},
        {"name that is all prefix", [](auto* s) { return s->WriteEnum(0, kWriterPrefixNames, "v", false); }, "<v>kA</v>"},
        {"name beyond the prefix", [](auto* s) { return s->WriteEnum(1, kWriterPrefixNames, "v", false); }, "<v>B</v>"},
        {"string", [](auto* s) { return s->WriteString(XString("a<b&c'\"d>"), "v", false); },
         "<v>a&lt;b&amp;c'\"d&gt;</v>"},
        {"empty string", [](auto* s) { return s->WriteString(XString(), "v", false); }, "<v></v>"},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldLines(c.write), std::string("      ") + c.line + "\n") << c.what;
}

TEST(XmlWriter, DefaultsAreSkippedUntilSwitchedOffButArrayElementsAlwaysPrint)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    std::vector<HRESULT> results;
    QelPtr<XmlProbe> probe = new XmlProbe([&](IXObjectOutputStream* s) {
        // The last argument says that the value is the field's default; the value itself does not
        // matter. A skipped value returns S_FALSE, which still counts as success.
        results.push_back(s->WriteInt32(5, "skipped", true));
        static_cast<XXmlObjectOut*>(s)->SetSkipDefaults(false);
        results.push_back(s->WriteInt32(6, "kept", true));
        // Restores the setting for the second pass. Without it that pass would begin with skipping
        // off, print the first value and return S_OK for it.
        static_cast<XXmlObjectOut*>(s)->SetSkipDefaults(true);
        const int16_t values[] = {1, -1, 0};
        // Array elements have no default flag, so the 0 is printed like the others.
        results.push_back(s->WriteInt16Array(values, 3, "n"));
        // The tag and the count below succeed but print nothing, as the expected text shows: the
        // kept line and the three n lines are all there is.
        results.push_back(s->WriteTag("CTNR", 4, "Tag"));
        results.push_back(s->WriteCount(3, "n"));
        return S_OK;
    });
    writer->SetStream(stream);
    ASSERT_EQ(writer->WriteObject(probe, "root"), S_OK);
    // Once for collecting, once for writing.
    EXPECT_EQ(results, (std::vector<HRESULT>{S_FALSE, S_OK, S_OK, S_OK, S_OK, S_FALSE, S_OK, S_OK, S_OK, S_OK}));
    EXPECT_NE(StreamText(stream).find("    <XmlProbe id='id-0'>\n"
                                      "      <kept>6</kept>\n"
                                      "      <n>1</n>\n"
                                      "      <n>-1</n>\n"
                                      "      <n>0</n>\n"
                                      "    </XmlProbe>\n"),
              std::string::npos)
        << StreamText(stream);
}

TEST(XmlWriter, AttributeGroupsAreOneLineWithEscapedValues)
{
    // Values written between BeginAttributes and EndAttributes become attributes of one element.
    // They are quoted with apostrophes, so here quotes are escaped too, unlike in element text.
    EXPECT_EQ(FieldLines([](IXObjectOutputStream* s) {
                  HRESULT hr = s->BeginAttributes("pos", 0);
                  if (XSUCCEEDED(hr)) hr = s->WriteFloat32(1, "x", false);
                  if (XSUCCEEDED(hr)) hr = s->WriteFloat32(2, "y", false);
                  if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
                  if (XSUCCEEDED(hr)) hr = s->BeginAttributes("label", 0);
                  if (XSUCCEEDED(hr)) hr = s->WriteString(XString("it's <a&b> \"q\""), "text", false);
                  if (XSUCCEEDED(hr)) hr = s->EndAttributes(0);
                  return hr;
              }),
              "      <pos x='1' y='2' />\n"
              "      <label text='it&apos;s &lt;a&amp;b&gt; &quot;q&quot;' />\n");
}

TEST(XmlWriter, ByteBlocksAreBase64InLinesOf80Characters)
{
    std::vector<uint8_t> bytes(100);
    // The cast wraps at 256, so i = 37 gives 259 - 256 = 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    const std::string lines = FieldLines([&](auto* s) { return s->WriteBytes(bytes.data(), 100, "data"); });
    const std::string open = "      <data><![CDATA[\n";
    const std::string close = "]]>\n      </data>\n";
    ASSERT_EQ(lines.compare(0, open.size(), open), 0) << lines;
    // 100 bytes take 34 groups of four characters, 136 in all. With the separately padded 8
    // characters checked below that makes 144, split into a full line of 80, a newline and 64. No
    // newline stands between the last character and the closing marker.
    ASSERT_EQ(lines.size(), open.size() + 80 + 1 + 64 + close.size()) << lines;
    EXPECT_EQ(lines.substr(0, open.size() + 8), open + "ZAAAAA==");
    EXPECT_EQ(lines[open.size() + 80], '\n');
    EXPECT_EQ(lines.substr(lines.size() - close.size()), close);

    // A null pointer is accepted with a length of zero, and the block still has its opening 8
    // characters.
    EXPECT_EQ(FieldLines([](auto* s) { return s->WriteBytes(nullptr, 0, "none"); }),
              "      <none><![CDATA[\nAAAAAA==]]>\n      </none>\n");
}

TEST(XmlWriter, IdsComeFromTheGeneratorOrTheWritersOwnCounter)
{
    // Numbers its calls behind a prefix. The default prefix ends in an apostrophe so that the ids
    // need escaping inside an attribute.
    class Generator : public XXmlObjectIdGenerator
    {
    public:
        explicit Generator(bool bSucceed, const char* pszPrefix = "o'") : m_bSucceed(bSucceed), m_pszPrefix(pszPrefix) {}
        HRESULT GenerateId(XString& id, IXSerializable*) override
        {
            // The id is filled in even when the call is to fail, so the test also shows that the
            // writer ignores it then.
            id = XString(m_pszPrefix) + XString(std::to_string(++m_nCalls).c_str());
            return m_bSucceed ? S_OK : E_FAIL;
        }

    private:
        bool m_bSucceed;
        const char* m_pszPrefix;
        int m_nCalls = 0;
    };

    QelPtr<XmlNode> a = new XmlNode;
    QelPtr<XmlNode> b = new XmlNode;
    a->links = {QelPtr<IXSerializable>(b)};

    // Both calls fail, so the two nodes fall back to the writer's own id-0 and id-1.
    Generator failing(false);
    const std::string counted = WriteXml(a, &failing).text;
    EXPECT_NE(counted.find("<XmlNode id='id-0'>"), std::string::npos);
    EXPECT_NE(counted.find("<XmlNode id='id-1'>"), std::string::npos);
    EXPECT_NE(counted.find("<link href='id-1'/>"), std::string::npos);

    // Generated ids are used as they are, escaped in both places.
    Generator succeeding(true);
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    // The writer gets a plain pointer to a local. The generator is declared before the writer and
    // therefore outlives it.
    writer->m_pIdGenerator = &succeeding;
    writer->SetStream(stream);
    ASSERT_EQ(writer->WriteObject(a, "root"), S_OK);
    const std::string generated = StreamText(stream);
    EXPECT_NE(generated.find("<XmlNode id='o&apos;1'>"), std::string::npos) << generated;
    // b is the second object met, so it has the id of the second call, and the link must carry the
    // same escaped text as the element.
    EXPECT_NE(generated.find("<link href='o&apos;2'/>"), std::string::npos) << generated;
    EXPECT_EQ(generated.find("id-"), std::string::npos) << "the counter was not used";

    // An id XML cannot carry gives way to the counter's; the references follow it.
    Generator unusable(true, "bell\x07");
    // The call succeeds, but its id holds a control character that XML 1.0 does not allow even as
    // an escape.
    const std::string replaced = WriteXml(a, &unusable).text;
    EXPECT_NE(replaced.find("<XmlNode id='id-0'>"), std::string::npos) << replaced;
    EXPECT_NE(replaced.find("<link href='id-1'/>"), std::string::npos) << replaced;
    EXPECT_EQ(replaced.find('\x07'), std::string::npos) << replaced;
}

// Whatever the reader accepts writes back: the collecting pass once went one call deeper per
// link, and a chain of 19,117 records overflowed the default stack.
TEST(XmlWriter, AChainOfAnyDepthWritesBack)
{
    // The small stack makes any recursion along the chain overflow, be it in writing, reading or
    // releasing.
    ASSERT_TRUE(QelTest::RunOnSmallStack([] {
        QelPtr<XmlNode> head = new XmlNode;
        XmlNode* pTail = head;
        // Starts at 1 because the head is the first of the 20,000 nodes. Each value differs, so a
        // node lost or moved would change the text.
        for (int32_t i = 1; i < 20000; ++i) {
            auto* pNext = new XmlNode;
            pNext->value = i;
            pTail->links.emplace_back(pNext);
            pTail = pNext;
        }
        const WriteResult written = WriteXml(head);
        // Done before the assertion, which may leave the lambda. Releasing an intact chain from
        // its head would nest one destructor per node and overflow this stack.
        UnlinkXmlChain(head);
        ASSERT_EQ(written.hr, S_OK);
        const ReadResult read = ReadXml(written.text);
        ASSERT_EQ(read.hr, S_OK) << read.reason;
        // Writing the graph just read must give the same text, which covers order, values and ids
        // in one comparison.
        EXPECT_EQ(WriteXml(read.root).text, written.text);
        UnlinkXmlChain(read.root);
    }));
}

// A stream that takes a fixed number of bytes and then fails.
class FullDisc : public QelObject<IXStream, QEL::OnHeap>
{
public:
    explicit FullDisc(uint32_t nRoom) : m_nRoom(nRoom) {}

    QEL_BEGIN_INTERFACE_MAP(FullDisc)
        QEL_INTERFACE_ENTRY(IXStream)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT Read(void*, uint32_t, uint32_t* pnRead) override
    {
        if (pnRead) *pnRead = 0;
        return E_NOTIMPL;
    }
    HRESULT Write(const void*, uint32_t nBytes, uint32_t* pnWritten) override
    {
        // Takes what still fits and reports it, even when the call fails. With room for 100, a
        // write of 250 bytes stores 100, leaves 0 and returns E_OUTOFMEMORY.
        const uint32_t n = std::min(nBytes, m_nRoom);
        m_nRoom -= n;
        // Failed calls count as well, so a test can see whether the writer tried again after an
        // error.
        ++nWrites;
        if (pnWritten) *pnWritten = n;
        return n == nBytes ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Seek(int32_t, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT SetSize(uint32_t) override { return E_NOTIMPL; }
    HRESULT Stat(XStreamStats*) override { return E_NOTIMPL; }

    int nWrites = 0;

private:
    uint32_t m_nRoom;
};

TEST(XmlWriter, TheFirstFailureOfTheStreamOrOfAWriteIsTheArchives)
{
    // Enough objects that the text reaches the stream in several pieces.
    QelPtr<XmlNode> root = new XmlNode;
    for (int i = 0; i < 2000; ++i) {
        QelPtr<XmlNode> leaf = new XmlNode;
        leaf->label = XString("a label long enough to fill the buffer quickly");
        // The link takes a reference of its own, which keeps the leaf alive when the local pointer
        // goes at the end of the round.
        root->links.emplace_back(static_cast<XmlNode*>(leaf));
    }
    // The stream fails at the first byte, within the first piece, and after a whole piece. With
    // 70,000 bytes the first write fits and the second does not, hence two writes; in the other
    // cases the first write is also the last.
    for (uint32_t nRoom : {0u, 100u, 70000u}) {
        QelPtr<FullDisc> disc = new FullDisc(nRoom);
        QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
        writer->SetStream(disc);
        EXPECT_EQ(writer->WriteObject(root, "root"), E_OUTOFMEMORY) << nRoom;
        EXPECT_EQ(disc->nWrites, nRoom == 70000u ? 2 : 1) << "nothing is written after the failure";
    }

    HRESULT hr = S_OK;
    ProbeText([](auto* s) {
        // The value itself is written successfully, so the only error is the one the script
        // returns, and it must come back unchanged.
        const HRESULT hrValue = s->WriteInt32(1, "v", false);
        return XFAILED(hrValue) ? hrValue : E_ABORT;
    }, &hr);
    EXPECT_EQ(hr, E_ABORT);
}

TEST(XmlWriter, AReferenceTheCollectingPassDidNotMeetFailsTheArchive)
{
    QelPtr<XmlNode> stranger = new XmlNode;
    // Counts the passes. The first call refers to null, so the collecting pass never meets the
    // stranger; the second call refers to it, and the writer has no id to print.
    int nWrites = 0;
    QelAssertCapture capture;
    HRESULT hr = S_OK;
    ProbeText([&](auto* s) { return s->WriteObject(++nWrites == 2 ? static_cast<XmlNode*>(stranger) : nullptr, "link"); }, &hr);
    EXPECT_EQ(hr, E_FAIL);
    // The string is the text of the writer's own assertion, so a change to that condition must be
    // repeated here.
    EXPECT_TRUE(capture.Saw("it != m_ObjectMap.end() && \"Write is not repeatable\""));
}

TEST(XmlWriter, CallerErrorsAreReportedAndRefusedRatherThanWritten)
{
    struct Case
    {
        const char* what;
        XmlProbe::WriteScript write;
        const char* condition;
    };
    // A list with only its terminator, so there is no first name to look at.
    const char* const noNames[] = {nullptr};
    // Each script returns the result of the call that must be refused. In the two group cases the
    // first BeginAttributes is valid and only sets the scene. Value 2 in the first case is the
    // position of the terminator in a list of two names.
    const Case cases[] = {
        {"value beyond the names", [](auto* s) { return s->WriteEnum(2, kWriterBlendNames, "v", false); },
         "uEnumValue < uEnumCount"},
        {"no names", [&](auto* s) { return s->WriteEnum(0, noNames, "v", false); }, "ppIt[0]"},
        {"group in a group",
         [](auto* s) {
             s->BeginAttributes("a", 0);
             return s->BeginAttributes("b", 0);
         },
         "m_bEmitAttributes == false"},
        {"block in a group",
         [](auto* s) {
             s->BeginAttributes("a", 0);
             return s->WriteBytes("x", 1, "b");
         },
         "m_bEmitAttributes == false"},
        {"end without a group", [](auto* s) { return s->EndAttributes(0); }, "m_bEmitAttributes"},
        {"value without a name", [](auto* s) { return s->WriteInt32(1, nullptr, false); }, "pszElementName"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that an assertion seen in an earlier one cannot satisfy
        // this one.
        QelAssertCapture capture;
        HRESULT hr = S_OK;
        ProbeText(c.write, &hr);
        EXPECT_TRUE(XFAILED(hr)) << c.what;
        EXPECT_TRUE(capture.Saw(c.condition)) << c.what;
    }
}

}  // namespace
