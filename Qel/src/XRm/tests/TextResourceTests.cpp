/*
 * Checks text resources from the stored descriptor through measuring to laid-out sprites. MakeText
 * turns a small font description into a descriptor; the plain tests query its character map,
 * widths and fitting, or send it through XML and binary archives held in memory. The fixture tests
 * add a manager, a layer and an instance pool, create instances through Create, and compare sprite
 * positions, sizes and colours with sums worked out from the font. The expected numbers depend on
 * that font's glyph order, advances, bearings and kerning, so a change to it alters many tests at
 * once.
 */
#include "../fuzz/TextFixtureFont.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XTextDescriptor.h"
#include "XRm/XTextInstance.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/XGroup.h"
#include "XS/XSpriteSets.h"
#include "XS/XUniform.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelObjectFile.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace XRmTextFixture;

// The size comes from Stat because the mapping is a bare pointer. The bytes are copied into a
// string, as the stream ends with this function.
std::string TextArchiveXml(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Gives null when the read fails. Attach takes over the reference from ReadObject without adding
// one, and does so before the result is tested, so an object handed out by a failed read is
// released too.
QelPtr<IXSerializable> TextArchiveRead(const std::string& xml)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(xml.data(), static_cast<uint32_t>(xml.size()));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, nullptr, 0);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    return XSUCCEEDED(hr) ? pHeld : nullptr;
}

QelPtr<IXSerializable> TextBinaryRoundTrip(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    // The writer leaves the stream at its end; without the seek the reader would start behind the
    // data.
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, "root", 0);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    return XSUCCEEDED(hr) ? pHeld : nullptr;
}

// A manager whose script has the layer "Main:Text", a text pool of eight, and the small font.
class TextResource : public ::testing::Test
{
protected:
    // The text pool is registered before it is filled, and the script is parsed before the manager
    // receives it. The extra reference on the script covers the time until the manager has it.
    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Text'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
        XTextDescriptor::RegisterInstancePool();
        XResourceInstancePool<XTextInstance>::InitialiseInstancePool(8);
    }

    // Instances are released before the count is checked, so a slot still taken here means that a
    // test kept a reference, for instance through a face it did not release.
    void TearDown() override
    {
        m_instances.clear();
        EXPECT_EQ(XResourceInstancePool<XTextInstance>::GetNumAllocatedInstances(), 0u);
        XResourceInstancePool<XTextInstance>::InitialiseInstancePool(0);
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // The returned pointer borrows the reference kept in m_instances. A test that clears that
    // vector must hold the instance some other way, as the last test does through its face.
    XTextInstance* Create(XTextDescriptor* pText)
    {
        QelPtr<IXResourceInstance> pInstance;
        EXPECT_EQ(pText->CreateInstance(pInstance, "Main:Text", false), S_OK);
        m_instances.push_back(pInstance);
        return static_cast<XTextInstance*>(static_cast<IXResourceInstance*>(pInstance));
    }

    // Copies the sprite centres, so a saved result stays as it was when a later layout or scroll
    // moves the sprites. With a shadow on, the shadow sprites are included.
    static std::vector<float> XPositions(XTextInstance* pText)
    {
        const XMultiPageSpriteSet* pSet = pText->GetSpriteSet();
        std::vector<float> xs;
        for (uint32_t i = 0; i < pSet->GetPositionCount(); ++i) xs.push_back(pSet->GetPositions()[i].x);
        return xs;
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    std::vector<QelPtr<IXResourceInstance>> m_instances;
};

TEST(TextDescriptor, WritesItsKeysInOrderAndReadsThemBack)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont(), "Font", 0x0213);
    pText->SetForegroundColour({12, 34, 56, 78});
    pText->SetShadowOffset(0.25f, -0.5f);
    pText->SetCloneShaders(true);
    const std::string xml = TextArchiveXml(pText.operator->());
    size_t uAt = 0;
    for (const char* pszKey : {"ResourceId", "SectionId", "TextGroup", "TextShape", "TextFont", "NumChars", "SceneIndex",
                               "Flags", "ShadowX", "ShadowY", "CloneShaders", "ForegroundColour", "BackgroundColour",
                               "Index", "MappedVal", "Unicode"}) {
        // The search resumes at the last key found, so a key written too early is not seen and the
        // test fails. The opening bracket keeps "Index" from matching inside "SceneIndex".
        const size_t uFound = xml.find(std::string("<") + pszKey, uAt);
        ASSERT_NE(uFound, std::string::npos) << pszKey << " missing or out of order";
        uAt = uFound;
    }
    // The colour is stored as one decimal number with red in the top byte: 12, 34, 56, 78 are 0C,
    // 22, 38, 4E in hexadecimal, which makes 203569230.
    EXPECT_NE(xml.find(std::to_string(0x0C22384Eu)), std::string::npos);

    // The values read back (the graph stays out: its classes have tests of their own).
    pText->SetGraph(nullptr, nullptr, nullptr);
    QelPtr<IXSerializable> pRead = TextBinaryRoundTrip(pText.operator->());
    auto* pCopy = QelDynamicCast<XTextDescriptor>(static_cast<IXSerializable*>(pRead));
    ASSERT_TRUE(pCopy);
    EXPECT_EQ(pCopy->GetForegroundColour().g, 34);
    EXPECT_EQ(pCopy->GetForegroundColour().a, 78);
    EXPECT_EQ(pCopy->GetBackgroundColour().a, 255);
    EXPECT_EQ(pCopy->GetFlags(), 0x0213);
    EXPECT_FLOAT_EQ(pCopy->GetShadowOffset().y, -0.5f);
    EXPECT_TRUE(pCopy->GetCloneShaders());
    ASSERT_EQ(pCopy->GetUnicodeMap().size(), pText->GetUnicodeMap().size());
    // 0x100 does not fit in one byte, so this also shows that the mapped value keeps its upper
    // byte through the archive.
    EXPECT_EQ(pCopy->MapCodePoint(u'W'), 0x100);
}

TEST(TextDescriptor, DefaultsAreASoftShadowWhiteTextAndBlackShadow)
{
    // No font, flags or load are involved, so these are the values a new descriptor starts with.
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    EXPECT_FLOAT_EQ(pText->GetShadowOffset().x, 0.1f);
    EXPECT_FLOAT_EQ(pText->GetShadowOffset().y, -0.1f);
    EXPECT_EQ(pText->GetForegroundColour().r, 255);
    EXPECT_EQ(pText->GetForegroundColour().a, 255);
    EXPECT_EQ(pText->GetBackgroundColour().r, 0);
    EXPECT_EQ(pText->GetBackgroundColour().a, 255);
}

TEST(TextDescriptor, ABuiltMapAscendsByCodePointWithIndicesInFontOrder)
{
    FontSpec spec = SmallFont();
    std::swap(spec.glyphs[0], spec.glyphs[4]);  // 'x' first, space last
    QelPtr<XTextDescriptor> pText = MakeText(spec);
    const auto& map = pText->GetUnicodeMap();
    ASSERT_EQ(map.size(), 6u);
    // Strictly less, so a code point listed twice would fail as well.
    for (size_t i = 1; i < map.size(); ++i) EXPECT_LT(map[i - 1].Unicode, map[i].Unicode);
    EXPECT_EQ(map.front().Unicode, u' ');
    EXPECT_EQ(map.front().Index, 5);  // the space stands fifth in the character map
    EXPECT_EQ(map.back().Unicode, u'x');
    // Index counts from 1 in font order: 'x', moved to the front of the glyphs, gets 1 though it
    // sorts last by code point.
    EXPECT_EQ(map.back().Index, 1);
}

TEST(TextDescriptor, AMissingCharacterMapsToTheQuestionMarkElseToGlyphZero)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    EXPECT_EQ(pText->MapCodePoint(u'A'), 2);
    EXPECT_EQ(pText->MapCodePoint(u'\u00E9'), 1);
    FontSpec spec = SmallFont();
    // Removes the question mark, the second glyph, so the fallback has nothing left but glyph 0.
    spec.glyphs.erase(spec.glyphs.begin() + 1);
    QelPtr<XTextDescriptor> pNoQuestion = MakeText(spec);
    EXPECT_EQ(pNoQuestion->MapCodePoint(u'\u00E9'), 0);
}

TEST(TextDescriptor, WidthsAddKerningBeforeEachAdvance)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    // kern(0, A) 0 + adv(A) 1 + kern(A, V) -1 + adv(V) 2
    EXPECT_FLOAT_EQ(pText->GetTextWidth(u"AV", nullptr), 2.0f);
    EXPECT_FLOAT_EQ(pText->GetTextWidthUtf8("AV", nullptr), 2.0f);
    // Kerning belongs to an ordered pair: V then A has none, so the advances 2 and 1 add up to 3.
    EXPECT_FLOAT_EQ(pText->GetTextWidthUtf8("VA", nullptr), 3.0f);
    const char* pszText = "AVx";
    // The end pointer is exclusive and leaves just 'A', with advance 1; a null end measures up to
    // the terminator.
    EXPECT_FLOAT_EQ(pText->GetTextWidthUtf8(pszText, pszText + 1), 1.0f);
}

TEST(TextDescriptor, FittingCountsGlyphWidthsAgainstTheLimit)
{
    // Fitting adds glyph widths, 0.9 for 'A' and 1.8 for 'V', with neither advances nor kerning.
    // "AV" therefore needs 2.7 here although GetTextWidth gives 2.0, and a sum equal to the limit
    // still fits.
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    struct Case
    {
        const char* pszUtf8;
        float fWidth;
        uint32_t uChars;
        uint32_t uBytes;
    } const cases[] = {
        {"AV", 0.5f, 0, 0},          // the first character alone is too wide
        {"", 0.0f, 0, 0},            //
        {"AV", 2.7f, 2, 2},          // 0.9 + 1.8
        {"AV", 2.6f, 1, 1},          //
        {"A\xC3\xA9x", 1.4f, 2, 3},  // 'A' and 'é' (shown as '?', 0.5 wide)
        {"A\xC3", 10.0f, 0, 0},      // a cut sequence ends both with 0
    };
    for (const Case& c : cases) {
        // The two counts part at a multi-byte character: 'A' and 'é' are two characters but three
        // bytes. The byte count tells a caller where to cut the string, so it must not fall inside
        // a sequence.
        EXPECT_EQ(pText->GetFittingCharCountUtf8(c.pszUtf8, c.fWidth, 1.0f), c.uChars) << c.pszUtf8;
        EXPECT_EQ(pText->GetFittingByteCountUtf8(c.pszUtf8, c.fWidth, 1.0f), c.uBytes) << c.pszUtf8;
    }
    EXPECT_EQ(pText->GetFittingCharCount(u"AV", 0.5f, 1.0f), 0u);
    // The scale multiplies the widths: 2.7 at scale 2 is 5.4, which fits exactly.
    EXPECT_EQ(pText->GetFittingCharCount(u"AV", 5.4f, 2.0f), 2u);
}

TEST(TextDescriptor, OnlyTheSixteenBitFittingPassesOverPrivateGlyphCodes)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    std::vector<XTextDescriptor::UnicodeMapEntry> map = pText->GetUnicodeMap();
    // 0xE000 lies above the font's other characters, so appending it keeps the map in ascending
    // order.
    map.push_back({0xE000, 0xF001, 7});
    pText->SetUnicodeMap(map);
    QelAssertCapture capture;  // the private glyph lies outside the font
    EXPECT_EQ(pText->GetFittingCharCount(u"\uE000\uE000A", 0.95f, 1.0f), 3u);
    // The literal is split before 'A' because a hexadecimal escape would otherwise take the letter
    // as another digit. The two glyphs outside the font add no width, which leaves the 0.9 of 'A'
    // under 0.95.
    EXPECT_EQ(pText->GetFittingCharCountUtf8("\xEE\x80\x80\xEE\x80\x80" "A", 0.95f, 1.0f), 3u);
    // The limit still holds for glyphs of the font: two of them need 1.8, so one fits.
    EXPECT_EQ(pText->GetFittingCharCountUtf8("AA", 0.95f, 1.0f), 1u);
}

TEST(TextDescriptor, GlyphsOutsideTheFontAreEmptyAndReportedOnce)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    pText->SetUnicodeMap({{u'A', 0x0705, 1}, {u'B', 0x0109, 2}, {u'C', 2, 3}});
    QelAssertCapture capture;
    // 'A' and 'B' map outside the font and add nothing, while 'C' maps to glyph 2 with advance 1.
    // Four of the five characters miss, yet one report is expected.
    EXPECT_FLOAT_EQ(pText->GetTextWidth(u"ABCAB", nullptr), 1.0f);
    EXPECT_EQ(capture.Entries().size(), 1u);
    // A glyph run skips the character map and takes mapped values directly: 0 for 0x0705 plus 1
    // for glyph 2.
    const uint16_t glyphs[] = {0x0705, 2};
    EXPECT_FLOAT_EQ(pText->GetGlyphRunWidth(glyphs, glyphs + 2), 1.0f);
}

TEST(TextDescriptor, AFontWithoutPagesOrHeightFitsNothing)
{
    FontSpec spec = SmallFont();
    // The zero height is on the first glyph, not on the 'A' being fitted, and the limit of 100
    // would be ample. A result of 0 thus comes from the height.
    spec.glyphs[0].height = 0.0f;
    EXPECT_EQ(MakeText(spec)->GetFittingCharCount(u"A", 100.0f, 1.0f), 0u);
    spec.glyphs.clear();
    EXPECT_EQ(MakeText(spec)->GetFittingCharCountUtf8("A", 100.0f, 1.0f), 0u);
}

TEST(TextDescriptor, AnUnsortedStoredMapIsSortedWithAReport)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    pText->SetUnicodeMap({{u'x', 4, 5}, {u'A', 2, 3}, {u'?', 1, 2}});
    pText->SetGraph(nullptr, nullptr, nullptr);
    // Starts after the unsorted map has been set, so the report it holds comes from the round
    // trip.
    QelAssertCapture capture;
    QelPtr<IXSerializable> pRead = TextBinaryRoundTrip(pText.operator->());
    auto* pCopy = QelDynamicCast<XTextDescriptor>(static_cast<IXSerializable*>(pRead));
    ASSERT_TRUE(pCopy);
    EXPECT_FALSE(capture.Entries().empty());
    // Sorting has to move whole entries: 'A' keeps its value 2 and 'x' its 4, wherever they stood.
    EXPECT_EQ(pCopy->MapCodePoint(u'A'), 2);
    EXPECT_EQ(pCopy->MapCodePoint(u'x'), 4);
}

TEST(TextDescriptor, AStoredCountBeyondAnyMapFailsTheRead)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    std::string xml = TextArchiveXml(pText.operator->());
    const std::string count = "<NumChars>6<";
    const size_t uAt = xml.find(count);
    ASSERT_NE(uAt, std::string::npos);
    // 4000000000 still fits an unsigned 32-bit number, so the read must refuse the count itself,
    // not fail on parsing it.
    xml.replace(uAt, count.size(), "<NumChars>4000000000<");
    QelAssertCapture capture;
    EXPECT_FALSE(TextArchiveRead(xml));

    // In a binary archive the entries end first.
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    pText->SetUnicodeMap({{u'A', 2, 1}});
    pText->SetGraph(nullptr, nullptr, nullptr);
    ASSERT_EQ(writer->WriteObject(pText.operator->(), "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    std::string bytes(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    // One entry is three 16-bit values, low byte first: Index 1, MappedVal 2, Unicode 0x41. The
    // explicit length is needed because the bytes contain zeros.
    const std::string entry("\x01\x00\x02\x00\x41\x00", 6);
    const size_t uEntry = bytes.rfind(entry);
    ASSERT_NE(uEntry, std::string::npos);
    // Keeps the index and half of the mapped value, so the data stops in the middle of the one
    // entry it announces.
    bytes.resize(uEntry + 3);
    QelPtr<XMemoryStream> cut = XMemoryStream::Create();
    cut->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(cut);
    IXSerializable* pRead = nullptr;
    EXPECT_TRUE(XFAILED(reader->ReadObject(&pRead, "root", 0)));
    // A failed read may still have handed out an object, and nothing else here holds it.
    if (pRead) pRead->Release();
}

// A stored reference may name any object of the archive, here the descriptor itself.
TEST(TextDescriptor, AReferenceToAnObjectOfAnotherKindReadsAsNone)
{
    std::ifstream in(std::filesystem::path(QEL_XRM_FUZZ_FINDINGS) / "descriptor-reference-to-itself.hex");
    std::stringstream text;
    text << in.rdbuf();
    std::string bytes;
    std::string digits;
    // Keeps the hexadecimal digits and drops spacing and line ends. The cast matters because
    // isxdigit is undefined for negative char values.
    for (char c : text.str())
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    // Two digits make one byte, so "1F" becomes 31; a single digit left at the end is ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    // A file that could not be opened gives no bytes and stops the test here.
    ASSERT_FALSE(bytes.empty());
    QelAssertCapture capture;
    IXSerializable* pRaw = nullptr;
    QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRaw);
    auto* pText = QelDynamicCast<XTextDescriptor>(static_cast<IXSerializable*>(pRoot));
    ASSERT_TRUE(pText);
    // The stored reference led to an object that is no group, so the group reads as null and a
    // report is made, while the descriptor itself is still delivered.
    EXPECT_EQ(pText->GetTextGroup(), nullptr);
    EXPECT_FALSE(capture.Entries().empty());
}

TEST(TextDescriptor, CopyFromAGroupWithoutItsShapeFailsAndStaysUnloaded)
{
    QelPtr<XTextDescriptor> pRegistered = MakeText(SmallFont());
    QelPtr<XTextDescriptor> pRead = new XTextDescriptor;
    QelPtr<XGroup> pEmpty = new XGroup;
    pRead->SetGraph(pEmpty, nullptr, nullptr);
    QelAssertCapture capture;
    EXPECT_EQ(pRead->CopyFrom(pRegistered), E_FAIL);
    EXPECT_FALSE(pRead->IsLoaded());

    QelPtr<XTextDescriptor> pGood = new XTextDescriptor;
    // Passes the group alone. CopyFrom has to find the shape and the font in it, and since the
    // group is the registered one, the font must be the same object.
    pGood->SetGraph(pRegistered->GetTextGroup(), nullptr, nullptr);
    pRegistered->SetFlags(0x0201);
    EXPECT_EQ(pGood->CopyFrom(pRegistered), S_OK);
    EXPECT_TRUE(pGood->IsLoaded());
    EXPECT_EQ(pGood->GetFlags(), 0x0201);
    EXPECT_EQ(pGood->GetFont(), pRegistered->GetFont());
}

TEST_F(TextResource, LayoutAlignsThePensAndKernsByCharacterKeys)
{
    FontSpec spec = SmallFont();
    // The entry names V before A, and -128 stands for a shift of -0.5, as the expected position of
    // V below shows.
    spec.kerning = {{3, 2, static_cast<uint16_t>(-128)}};  // (V after A) by low bytes
    QelPtr<XTextDescriptor> pText = MakeText(spec);
    XTextInstance* pInstance = Create(pText);
    pInstance->SetAlignment(XTextInstance::kAlignLeft);
    ASSERT_EQ(pInstance->SetText("AV"), S_OK);
    // A at 0 + bearing 0.05; V at 1 - 0.5 + bearing 0.1.
    EXPECT_EQ(XPositions(pInstance), (std::vector<float>{0.05f, 0.6f}));

    struct Case
    {
        uint32_t uAlignment;
        float fFirstPen;
    } const cases[] = {{XTextInstance::kAlignCentre, -1.25f}, {XTextInstance::kAlignRight, -2.5f}, {12, 0.0f}};
    // The line is 1 - 0.5 + 2 = 2.5 long, so centring starts the pen at -1.25 and right alignment
    // at -2.5, while 12 starts it at 0 as left does. SetAlignment lays the present text out again
    // without another SetText.
    for (const Case& c : cases) {
        pInstance->SetAlignment(c.uAlignment);
        EXPECT_FLOAT_EQ(XPositions(pInstance)[0], c.fFirstPen + 0.05f) << c.uAlignment;
    }
    // The width query looks the pair up as (previous glyph, glyph): no triple (2, 3) here.
    EXPECT_FLOAT_EQ(pInstance->GetTextWidth(), 3.0f);
}

TEST_F(TextResource, VerticalModesPlaceTheBaselineFromAscentAndDescent)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    pInstance->SetText("A");
    // Ascent 0.8 and descent 0.2 add up to 1, so the four modes meet at a baseline of -0.3, and
    // the 0.1 added in the check puts the sprite of 'A' at -0.2.
    const struct
    {
        uint32_t uMode;
        float fBaseline;
    } cases[] = {{1, 0.5f - 0.8f}, {2, -0.5f + 0.2f}, {3, -0.3f}, {0, -0.3f}};
    for (const auto& c : cases) {
        // The low two bits choose the vertical mode; the 4 holds the horizontal part fixed.
        pInstance->SetAlignment(4 | c.uMode);
        EXPECT_FLOAT_EQ(pInstance->GetSpriteSet()->GetPositions()[0].y, c.fBaseline + 0.1f) << c.uMode;
    }
}

TEST_F(TextResource, AShadowDoublesTheSpritesBehindTheGlyphs)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont(), "Font", XTextDescriptor::kFlagShadow);
    pText->SetBackgroundColour({1, 2, 3, 4});
    XTextInstance* pInstance = Create(pText);
    pInstance->SetAlignment(XTextInstance::kAlignLeft);
    pInstance->SetText("Ax");
    // Fetched once and read after each later change, so the test relies on the instance keeping
    // the same geometry object across layouts.
    const XMultiPageSpriteSet* pSet = pInstance->GetSpriteSet();
    ASSERT_EQ(pSet->GetSpriteCount(), 4u);
    ASSERT_EQ(pSet->GetColorCount(), 4u);
    // Sprites 0 and 1 are the shadow and come first, so they are drawn behind sprites 2 and 3, the
    // glyphs. The gradient starts at 2 to pass over the shadow.
    EXPECT_EQ(pSet->GetColors()[0].r, 1);
    EXPECT_EQ(pSet->GetColors()[3].r, 255);
    EXPECT_FLOAT_EQ(pSet->GetPositions()[0].x, pSet->GetPositions()[2].x + 0.1f);
    EXPECT_FLOAT_EQ(pSet->GetPositions()[0].y, pSet->GetPositions()[2].y - 0.1f);
    EXPECT_EQ(pSet->GetFirstGradientCharacter(), 2u);

    EXPECT_EQ(pInstance->SetColour({9, 9, 9, 9}), S_OK);
    EXPECT_EQ(pSet->GetColors()[0].r, 1);
    EXPECT_EQ(pSet->GetColors()[2].r, 9);
    EXPECT_EQ(pInstance->SetShadowColour({7, 7, 7, 7}), S_OK);
    EXPECT_EQ(pSet->GetColors()[1].r, 7);

    pInstance->SetShadow(false);
    EXPECT_EQ(pSet->GetSpriteCount(), 2u);
    EXPECT_EQ(pSet->GetFirstGradientCharacter(), 0u);
    // Without a shadow there are no sprites for this colour, so the call fails. SetColour then
    // needs just one colour for the whole set.
    EXPECT_EQ(pInstance->SetShadowColour({7, 7, 7, 7}), E_FAIL);
    EXPECT_EQ(pInstance->SetColour({5, 5, 5, 5}), S_OK);
    EXPECT_EQ(pSet->GetColorCount(), 1u);
    pInstance->SetText("");
    EXPECT_EQ(pSet->GetSpriteCount(), 0u);
    EXPECT_EQ(pSet->GetColorCount(), 1u);  // an empty text leaves the colour
}

TEST_F(TextResource, EveryDecodedCharacterIsOneGlyphWhateverTheBytes)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    struct Case
    {
        const char* pszText;
        std::vector<uint16_t> glyphs;
    } const cases[] = {
        {"A\xF0\x9F\x98\x80V", {2, 0, 3}},  // a four-byte character shows one space
        {"\x80" "A", {0, 2}},                // a leading continuation byte
        {"A\xE2\x82", {2, 0}},               // cut at the end
        {"\xC3\xA9", {1}},                   // 'é' the font lacks
    };
    // Bytes that do not decode and characters beyond 16 bits become glyph 0, while a valid
    // character the font lacks becomes the question mark, glyph 1.
    for (const Case& c : cases) {
        pInstance->SetText(c.pszText);
        EXPECT_EQ(pInstance->GetGlyphs(), c.glyphs) << c.pszText;
        // Glyph 0 takes a sprite as well, so sprite and glyph indices stay in step.
        EXPECT_EQ(pInstance->GetSpriteSet()->GetSpriteCount(), c.glyphs.size());
    }
}

TEST_F(TextResource, ScrollLeavesAFittingTextAloneAndMovesALongOne)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    pInstance->SetText("AVAVAVAV");
    const std::vector<float> laidOut = XPositions(pInstance);
    // -1 reports that the text fits, and the positions must stay exactly as laid out.
    EXPECT_FLOAT_EQ(pInstance->Scroll(0.0f, 100.0f), -1.0f);
    EXPECT_EQ(XPositions(pInstance), laidOut);

    float fOffset = 0.0f;
    fOffset = pInstance->Scroll(fOffset, 3.0f);
    EXPECT_FLOAT_EQ(fOffset, 0.05f);
    const std::vector<float> resting = XPositions(pInstance);
    // The returned offset is meant to be passed back in, and it grows by 0.05 a call. At 4.9 the
    // text still rests where it stood at the start; by 6.0 it has moved.
    fOffset = pInstance->Scroll(4.9f, 3.0f);
    EXPECT_FLOAT_EQ(fOffset, 4.95f);
    EXPECT_EQ(XPositions(pInstance), resting);
    pInstance->Scroll(6.0f, 3.0f);
    EXPECT_NE(XPositions(pInstance), resting);

    // Inside a box of 5 (from -2.5 to 2.5) the glyphs crossing an edge are narrowed towards
    // it and those beyond it are off.
    pInstance->Scroll(7.0f, 5.0f);
    const XMultiPageSpriteSet* pSet = pInstance->GetSpriteSet();
    uint32_t uEnabled = 0;
    uint32_t uCut = 0;
    for (uint32_t i = 0; i < pSet->GetEnableCount(); ++i) {
        XVector2f position{};
        XVector2f size{};
        ASSERT_EQ(pInstance->GetGlyphRect(i, position, size), S_OK);
        // GetGlyphRect gives the size from the layout, so a smaller sprite has been narrowed at an
        // edge. Sprites switched off count here too.
        if (!pSet->GetEnables()[i] || pSet->GetSizes()[i].x < size.x) ++uCut;
        // A sprite that is off is not drawn, so its edges are not held to the box.
        if (!pSet->GetEnables()[i]) continue;
        ++uEnabled;
        // Sizes reach from the centre to either side, so the edges are position minus and plus
        // size; 1e-4 allows for rounding.
        EXPECT_GE(pSet->GetPositions()[i].x - pSet->GetSizes()[i].x, -2.5f - 1e-4f) << i;
        EXPECT_LE(pSet->GetPositions()[i].x + pSet->GetSizes()[i].x, 2.5f + 1e-4f) << i;
    }
    // Both counts must be above zero, otherwise the loop could pass without having tested a
    // visible or a cut glyph.
    EXPECT_GT(uEnabled, 0u);
    EXPECT_GT(uCut, 0u);
}

TEST_F(TextResource, ScrollSwingsASlightlyLongText)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    pInstance->SetText("AV");  // 2.7 wide from the first glyph's left to the last's right
    EXPECT_FLOAT_EQ(pInstance->Scroll(0.0f, 2.0f), 0.02f);
    // The offset of a swinging text is an angle that advances by 0.02 and wraps after a full turn:
    // 6.27 becomes 6.29, less 6.2831855, about 0.0068.
    EXPECT_NEAR(pInstance->Scroll(6.27f, 2.0f), 6.29f - 6.2831855f, 1e-5f);
}

TEST_F(TextResource, UniformColoursNeedTheInstancesOwnFont)
{
    QelPtr<XTextDescriptor> pShared = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pShared);
    // Without cloned shaders the instance draws with the descriptor's font, so setting its colours
    // would recolour the other users of that font; the call must fail. The block ends the capture
    // before the cloned case begins.
    EXPECT_EQ(pInstance->GetFont(), pShared->GetFont());
    {
        QelAssertCapture capture;
        EXPECT_EQ(pInstance->SetUniformColours({255, 0, 0, 255}, {0, 0, 255, 255}), E_FAIL);
    }

    QelPtr<XTextDescriptor> pCloned = MakeText(SmallFont(), "Cloned");
    for (uint32_t p = 0; p < pCloned->GetFont()->GetPageCount(); ++p) {
        XPsMultiTexFontPage* pPage = pCloned->GetFont()->GetPage(p);
        for (const char* pszName : {"colour0", "colour1"}) {
            QelPtr<XUniformVector4f> pValue = new XUniformVector4f;
            pValue->SetName(pszName);
            QelPtr<XUniformInstance> pUniform = new XUniformInstance;
            pUniform->SetContents(pValue);
            pPage->AppendUniform(pUniform);
        }
    }
    // Set after the uniforms are added and before Create, so that the instance's copy of the font
    // includes them.
    pCloned->SetCloneShaders(true);
    XTextInstance* pOwn = Create(pCloned);
    EXPECT_NE(pOwn->GetFont(), pCloned->GetFont());
    ASSERT_EQ(pOwn->SetUniformColours({255, 0, 0, 255}, {0, 0, 51, 255}), S_OK);
    // The colour has to reach both pages. Bytes become fractions, so blue 51 of 255 reads 0.2,
    // while the descriptor's own uniforms stay at 0.
    for (uint32_t p = 0; p < 2; ++p) {
        auto* pColour1 = static_cast<XUniformVector4f*>(
            XPsShaderInstance::FindUniform(pOwn->GetFont()->GetPage(p), "colour1")->GetContents());
        EXPECT_FLOAT_EQ(pColour1->GetValue().z, 0.2f);
        auto* pShared1 = static_cast<XUniformVector4f*>(
            XPsShaderInstance::FindUniform(pCloned->GetFont()->GetPage(p), "colour1")->GetContents());
        EXPECT_FLOAT_EQ(pShared1->GetValue().z, 0.0f);
    }
}

TEST_F(TextResource, GlyphRectsComeFromTheLayoutAndRefuseOtherIndices)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    pInstance->SetAlignment(XTextInstance::kAlignLeft);
    pInstance->SetText("xA");
    XVector2f position{7.0f, 7.0f};
    XVector2f size{7.0f, 7.0f};
    ASSERT_EQ(pInstance->GetGlyphRect(1, position, size), S_OK);
    // The pen stands at 0.75 after 'x', and the bearing of 'A' adds 0.05.
    EXPECT_FLOAT_EQ(position.x, 0.8f);
    EXPECT_FLOAT_EQ(size.x, 0.9f);
    EXPECT_EQ(pInstance->GetGlyphRect(2, position, size), E_FAIL);
    // A refused index leaves the outputs alone, so the value from the previous call is still
    // there.
    EXPECT_FLOAT_EQ(position.x, 0.8f);
}

TEST_F(TextResource, AppendedGlyphsMoveThePenWithoutANewLayout)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    XTextInstance* pInstance = Create(pText);
    XVector3f pen{1.0f, 2.0f, 0.0f};
    const char* pszRun = "AVx";
    // The end pointer leaves out 'x'. The pen is passed by reference and ends after the last
    // glyph: advance 1, kerning -1 and advance 2 make 2, doubled by the scale to 4, so x goes from
    // 1 to 5. 'V' itself sits at 1.2, and no alignment shifts the run.
    pInstance->AppendText(pszRun, pszRun + 2, pen, {2.0f, 1.0f}, 0xFFFFFFFF);
    EXPECT_EQ(pInstance->GetGlyphCount(), 2u);
    EXPECT_FLOAT_EQ(pen.x, 1.0f + 2.0f * (1.0f - 1.0f + 2.0f));
    EXPECT_FLOAT_EQ(pInstance->GetSpriteSet()->GetPositions()[1].x, 1.0f + 2.0f * (1.0f - 1.0f + 0.1f));
}

}  // namespace

namespace {

TEST_F(TextResource, TheGameMeasuresAndPlacesTextThroughItsFaces)
{
    QelPtr<XTextDescriptor> pText = MakeText(SmallFont());
    IXTextDescriptor* pMeasure = nullptr;
    ASSERT_EQ(pText->QueryInterface(IID_IXTextDescriptor, reinterpret_cast<void**>(&pMeasure)), S_OK);
    const char* pszText = "AVx";
    EXPECT_FLOAT_EQ(pMeasure->MeasureText(pszText, pszText + 2), 2.0f);
    pMeasure->Release();

    XTextInstance* pInstance = Create(pText);
    IXTextInstance* pFace = nullptr;
    ASSERT_EQ(pInstance->QueryInterface(IID_IXTextInstance, reinterpret_cast<void**>(&pFace)), S_OK);
    pFace->SetAlignment(IXTextInstance::kAlign_Left);
    // Setting the alignment before there is text must not create glyphs.
    EXPECT_EQ(pInstance->GetGlyphCount(), 0u);
    ASSERT_EQ(pFace->SetText("AV"), S_OK);
    float centre[2] = {};
    float size[2] = {};
    ASSERT_EQ(pFace->GetGlyphRect(0, centre, size), S_OK);
    EXPECT_FLOAT_EQ(centre[0], 0.05f);
    EXPECT_EQ(pFace->GetGlyphRect(2, centre, size), E_FAIL);

    // The layer draws its children in order: a text takes the place its order gives it, as a
    // mesh does, so that what is drawn later covers it; no order leaves it where it stands.
    XTextInstance* pLater = Create(pText);
    XInteriorNode* pRoot = m_pManager->GetLayerRoot("Main:Text");
    ASSERT_TRUE(pRoot);
    const uint32_t uCount = pRoot->GetChildCount();
    ASSERT_GE(uCount, 2u);
    // pLater was created after pInstance, so taking the last index really moves pInstance. The
    // order -1 below must then keep it there.
    pFace->SetLayer("Main:Text", static_cast<int32_t>(uCount - 1));
    EXPECT_EQ(pRoot->GetChild(uCount - 1), static_cast<XNode*>(pInstance->GetGraph()));
    pFace->SetLayer("Main:Text", -1);
    EXPECT_EQ(pRoot->GetChild(uCount - 1), static_cast<XNode*>(pInstance->GetGraph()));
    EXPECT_NE(pRoot->GetChild(uCount - 1), static_cast<XNode*>(pLater->GetGraph()));

    // The face counts through its instance: the pool slot stays taken while the game holds it.
    m_instances.clear();
    // pLater has gone with the vector and its pointer must not be used again. pInstance lives on
    // through the reference held by pFace, hence one slot.
    EXPECT_EQ(XResourceInstancePool<XTextInstance>::GetNumAllocatedInstances(), 1u);
    IXResourceInstance* pBack = nullptr;
    ASSERT_EQ(pFace->QueryInterface(IID_IXResourceInstance, reinterpret_cast<void**>(&pBack)), S_OK);
    EXPECT_EQ(pBack, static_cast<IXResourceInstance*>(pInstance));
    pBack->Release();
    // Gives up the last reference, which returns the slot to the pool, so pInstance is invalid
    // from here on.
    pFace->Release();
    EXPECT_EQ(XResourceInstancePool<XTextInstance>::GetNumAllocatedInstances(), 0u);
}

}  // namespace
