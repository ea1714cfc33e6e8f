// The GUI source compiler: the file it writes is read back through the GUI's own data library and
// cursors, value by value in each class's order.

#include "Content/GuiContent.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compiles GUI source text, loads the resulting bytes into the GUI's data library and reads the
// records back through cursors against lists of expected values. The lists are put together from
// the small Read helpers and BaseReads, and ExpectGuiReads walks a cursor along them. A record can
// be opened only after its bytes are loaded, and the library is static state that the fixture sets
// up and tears down around each test. ReadGuiRecord walks the same records by class as a second
// check, and is also given records of the wrong length. Two further tests pin the exact bytes of
// one source and the place and wording of refusals.
constexpr std::endian kGuiContentOrders[] = {std::endian::little, std::endian::big};

// Uses the GUI's own hash, so the expected ids follow it if it changes. The same ids open records
// in the library.
uint32_t GuiContentId(const char* pszName)
{
    return Gui::Hash::Of(pszName);
}

// Each byte becomes two digits and a space, the last one included, which is why the golden text
// ends in a space.
std::string GuiContentHex(const std::string& bytes)
{
    std::string hex;
    // Two digits, a space and the terminator fill the four characters exactly.
    char pair[4];
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE4 would widen to a negative int and print as
        // FFFFFFE4; the cast keeps it to two digits.
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<uint8_t>(c));
        hex += pair;
    }
    return hex;
}

// One value a class reads, as the source gave it.
struct GuiRead
{
    // The kind decides which member holds the value: uValue for the three integer kinds, fValue
    // for kF32, name for kName and rgba for kColour. It also decides how ExpectGuiReads takes the
    // value from the cursor, so a new kind needs a case there.
    enum Kind
    {
        kU8,
        kU16,
        kU32,
        kF32,
        kName,
        kColour,
    } eKind = kU8;
    // Holds integers of all three widths; a value too large for its kind, such as 256 for kU8,
    // could never match what is read.
    uint32_t uValue = 0;
    float fValue = 0.0f;
    std::string name;
    // In the source's order of red, green, blue, alpha; ExpectGuiReads reorders it before
    // comparing.
    uint8_t rgba[4] = {};
};

// Fills the number members only; ReadName and ReadColour add their own part afterwards.
GuiRead MakeGuiRead(GuiRead::Kind eKind, uint32_t uValue = 0, float fValue = 0.0f)
{
    GuiRead read;
    read.eKind = eKind;
    read.uValue = uValue;
    read.fValue = fValue;
    return read;
}
GuiRead ReadU8(uint32_t u)
{
    return MakeGuiRead(GuiRead::kU8, u);
}
GuiRead ReadU16(uint32_t u)
{
    return MakeGuiRead(GuiRead::kU16, u);
}
GuiRead ReadU32(uint32_t u)
{
    return MakeGuiRead(GuiRead::kU32, u);
}
// For fields stored as the id of a name, such as a TextItemImpl's Text. In the file an id is a
// plain 32-bit number and is swapped like one.
GuiRead ReadHash(const char* pszName)
{
    return MakeGuiRead(GuiRead::kU32, GuiContentId(pszName));
}
GuiRead ReadF32(float f)
{
    return MakeGuiRead(GuiRead::kF32, 0, f);
}
// For fields stored as text, such as Font, Icon and Mesh: a 32-bit length and then the characters.
// FeCredits keeps its Text this way too, unlike the other classes with a text key here.
GuiRead ReadName(const char* pszName)
{
    GuiRead read = MakeGuiRead(GuiRead::kName);
    read.name = pszName;
    return read;
}
GuiRead ReadColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    GuiRead read = MakeGuiRead(GuiRead::kColour);
    const uint8_t rgba[4] = {r, g, b, a};
    std::memcpy(read.rgba, rgba, 4);
    return read;
}

using GuiReads = std::vector<GuiRead>;

// The left list is taken by value, so it can be extended and returned without touching the
// caller's. Chains of + build a record in file order, with a child's whole list set in the middle
// of its parent's.
GuiReads operator+(GuiReads a, const GuiReads& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Type id, handler id and the base item's fields.
GuiReads BaseReads(const char* pszType, const char* pszName, uint32_t uFlags = 0, uint32_t uMask = 255,
                   uint32_t uCursor = 255, float fWidth = 0.0f, float fHeight = 0.0f, uint32_t uPrompt = 5381,
                   uint32_t uHandler = 5381)
{
    // The order is that of the file and takes 4 + 4 + 4 + 4 + 1 + 1 + 4 + 4 + 4 = 30 bytes; a grid
    // without children adds two 32-bit counts and comes to 38. The default arguments are what the
    // compiler writes for fields the source leaves out: 255 for mask and cursor, 5381 for handler
    // and prompt. Cursor = none gives 255 as well.
    return {ReadHash(pszType), ReadU32(uHandler), ReadHash(pszName), ReadU32(uFlags), ReadU8(uMask),
            ReadU8(uCursor), ReadF32(fWidth), ReadF32(fHeight), ReadU32(uPrompt)};
}

// Reads each value through the cursor as the classes do and compares it with the source's.
void ExpectGuiReads(Gui::DataCursor& cursor, const GuiReads& reads)
{
    // A cursor only moves forward, so after one value of the wrong width the later ones are
    // misread too; the first failing index in the trace is the one to look at.
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        const GuiRead& read = reads[i];
        uint8_t uByte = 0;
        uint16_t uHalf = 0;
        uint32_t uWord = 0;
        float fValue = 0.0f;
        uint8_t colour[4] = {};
        switch (read.eKind) {
        case GuiRead::kU8:
            // A single byte has no byte order, so it is taken raw, while the wider kinds go
            // through Read, which has to give the same value for files of both orders.
            cursor.ReadBytes(1, &uByte);
            EXPECT_EQ(uByte, read.uValue);
            break;
        case GuiRead::kU16:
            cursor.Read(uHalf);
            EXPECT_EQ(uHalf, read.uValue);
            break;
        case GuiRead::kU32:
            cursor.Read(uWord);
            EXPECT_EQ(uWord, read.uValue);
            break;
        case GuiRead::kF32:
            cursor.Read(fValue);
            // Compared exactly, which works because the expected values, such as 12.5 and 0.25,
            // have exact binary forms. A new row with a value like 0.1 needs the f suffix to
            // match.
            EXPECT_EQ(fValue, read.fValue);
            break;
        case GuiRead::kName: {
            cursor.Read(uWord);
            // Stops here on a wrong length, before a buffer of that size is made and the rest of
            // the record is read out of step. The ASSERT leaves this function only; the calling
            // test carries on.
            ASSERT_EQ(uWord, read.name.size());
            std::string bytes(uWord, '\0');
            cursor.ReadBytes(uWord, bytes.data());
            EXPECT_EQ(bytes, read.name);
            break;
        }
        case GuiRead::kColour: {
            // Held as alpha, red, blue, green.
            cursor.ReadColour(colour);
            // A Colour of 1, 2, 3, 4 in the source is therefore expected as 4, 1, 3, 2.
            const uint8_t held[4] = {read.rgba[3], read.rgba[0], read.rgba[2], read.rgba[1]};
            EXPECT_EQ(std::memcmp(colour, held, 4), 0);
            break;
        }
        }
    }
    // m_Size is what the cursor has left, so a record with more values than the list is caught
    // here.
    EXPECT_EQ(cursor.m_Size, 0u) << "the record ends with its last value";
}

// Gives each test a data library that has been initialised and holds nothing from the test before,
// since Init and Done act on static state.
class GuiContentTest : public ::testing::Test
{
protected:
    void SetUp() override { Gui::DataLibImpl::Init(); }
    void TearDown() override { Gui::DataLibImpl::Done(); }

    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. After a
    // failure the test goes on with whatever compiled holds, so callers check the record count or
    // the load before they rely on it.
    GuiCompiledSource Compile(const std::string& text, std::endian order = std::endian::little)
    {
        GuiCompiledSource compiled;
        std::string error;
        EXPECT_TRUE(CompileGuiSourceText(text, "Test.gui.txt", order, compiled, error)) << error;
        return compiled;
    }

    // The library is handed a bare pointer and a size. Both callers keep the compiled bytes in
    // scope for as long as their cursors read.
    static bool Load(const std::string& bytes)
    {
        return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

TEST_F(GuiContentTest, TheBlankScreenSourceGivesTheGoldenBytes)
{
    // Written for little-endian, the default order of Compile.
    const std::string golden =
        "00 01 00 00 00 3A 00 00 00 "
        "01 00 00 00 08 00 00 00 43 E4 3B 76 10 00 00 00 "
        "26 00 00 00 D0 33 4B 88 05 15 00 00 43 E4 3B 76 43 00 00 00 FF FF 00 00 80 44 00 00 10 44 "
        "05 15 00 00 00 00 00 00 00 00 00 00 ";
    const std::string source =
        "FrontEnd { BlankScreen { Type = GridItemImpl; Flags = 0x43; Width = 1024; Height = 576; } }";
    const GuiCompiledSource compiled = Compile(source);
    EXPECT_EQ(compiled.bytes.size(), 67u);
    // Compared as hex text, so that a failure prints bytes that can be read side by side.
    EXPECT_EQ(GuiContentHex(compiled.bytes), golden);
    // The fields' order in the source changes nothing.
    EXPECT_EQ(Compile("FrontEnd { BlankScreen { Height = 576; Width = 1024; Flags = 67; Type = GridItemImpl; } }").bytes,
              compiled.bytes);
    ASSERT_EQ(compiled.records.size(), 1u);
    // The id is written out here and not computed, so a change of the hash function shows up in
    // this test even though the others follow it.
    EXPECT_EQ(compiled.records[0].id, 0x763BE443u);
}

TEST_F(GuiContentTest, EveryClassReadsBackInItsOrderInBothByteOrders)
{
    // Children are written inside their parent's record: Play, Logo and Only are no records of
    // their own, so the table below has rows only for the outer blocks. A Raw block writes its
    // values in the order given, without the base item's fields; its I32 of -2 reads back as
    // 0xFFFFFFFE, and its Chars are two bytes with no length in front.
    const std::string source = R"(FrontEnd
{
    Pointer { Type = BaseItemImpl; Handler = OnPointer; Flags = 0x31; UserMask = 5; Cursor = 3;
              Width = 12.5; Height = -4; Prompt = Gui.Prompt; Hotspot { x = 1.5; y = -2; } }
    Menu
    {
        Type = FormItemImpl;
        Flags = 0x8001;
        Cursor = none;
        Children
        {
            Play { Type = TextItemImpl; Font = Big; Text = Gui.Play; Size = 30; Align = Left;
                   Colour { red = 1; green = 2; blue = 3; alpha = 4; }
                   SecondColour { red = 5; green = 6; blue = 7; alpha = 8; }
                   ShadowColour { red = 9; green = 10; blue = 11; alpha = 12; }
                   X = 10; Y = -20; Rotation = 90; }
            Logo { Type = IconItemImpl; Icon = Logo; WidthFactor = 0.5; HeightFactor = 2; Frame = 7;
                   Colour { red = 13; green = 14; blue = 15; alpha = 16; } }
        }
        Navigation { Link { Item = Play; Down = Logo; Fifth = Menu; } }
    }
    Column { Type = ListItemImpl; Children { Only { Type = BaseItemImpl; Flags = 1; } } }
    Grid { Type = GridItemImpl; Width = 100; }
    Help { Type = FlowItemImpl; Text = Gui.Help; }
    Grub { Type = MeshItemImpl; ModelWidth = 2; ModelHeight = 0.5; Mesh = GrubMesh; Animation = Idle; }
    Frame { Type = FeAnimMeshImpl; Mesh = FE_Frame; PoseAnimation = Unfold; IdleAnimation = Turn;
            AnimationTime = 0.5; IdleTime = 2; }
    Preview { Type = FeGrubItemImpl; Width = 90; Height = 120; ScaleX = 4; Class = Scout; AngleY = -0.5; }
    Roll { Type = FeCredits; BodySize = 18; Text = Gui.Credits; }
    Intro { Type = VideoItemImpl; Movie = Intro; FrameWidth = 640; FrameHeight = 360; Loop = 1; SecondOption = 2; }
    Name { Type = TextEditItemImpl; Placeholder = Gui.Name; FontSize = 18; Align = Right; MaxLength = 16;
           Colour { red = 17; green = 18; blue = 19; alpha = 20; }
           ShadowColour { red = 21; green = 22; blue = 23; alpha = 24; } }
    Plain { Type = TextEditItemImpl; }
    StdPage { Type = PageStyle; VerticalAlign = 2; ParagraphSpacing = 6; }
    StdPara { Type = ParagraphStyle; }
    StdFont { Type = FontStyle; Font = Font; Size = 20.5; MinSpace = 2; NormalSpace = 4; MaxSpace = 8;
              Colour { red = 25; green = 26; blue = 27; alpha = 28; } }
    Panel { Type = FeBaseScreen; Flags = 0x8003; Dialog = 1; Background = MainMenu; InitialFocus = Ok;
            BackgroundPosition { x = 1; y = 2; z = 3; } BackgroundRotation { x = 45; y = -10; }
            MaxFragments = 2; Fragments { Bound = 0; Bound = 512; Fragment { X = 4; Y = 5; Z = 6; Angle = 30; } } }
    Scroll { Type = FeScrollParent; Flags = 0x8003; Horizontal = 1; TopicUp = ScrollUp; TopicRight = ScrollRight;
             MinimumGapX = 4; MinimumGapY = 2.5; ForcedColumns = 3; }
    Speech { Type = FeScrollSpeechbankItem; Width = 100; }
    Blob { Type = Raw; Bytes { U8 = 255; U16 = 0x1234; U32 = 0x89ABCDEF; I32 = -2; F32 = 0.25; Hash = Blob;
                               TextId = Gui.Blob; Chars = "ab"; } }
}
)";
    // What an id field reads as when the source names nothing, such as the directions a Link
    // leaves out.
    const uint32_t kNone = Gui::Hash::kSeed;
    // The rows must stand in the source's order, because row i is checked against
    // compiled.records[i]. Menu shows how a form is laid out: the child count 2, both children in
    // full, the layout count 2 with X, Y, Rotation for each child (10, -20, 90 for Play and zeros
    // for Logo), then one link of six ids, in which Down = Logo comes third and Fifth = Menu last.
    const struct
    {
        const char* pszName;
        // Panel shows the room kept for fragments. MaxFragments = 2 with one Fragment gives the
        // counts 2 and 1, then three bounds, one more than the maximum: 0, 512 and a spare 0. Two
        // fragments of four floats follow, the given 4, 5, 6, 30 and a spare one of zeros. Before
        // them come the form's three zero counts, Dialog, Background, InitialFocus, the position
        // and the rotation.
        GuiReads reads;
    } records[] = {
        {"Pointer", BaseReads("BaseItemImpl", "Pointer", 0x31, 5, 3, 12.5f, -4.0f, GuiContentId("Gui.Prompt"),
                              GuiContentId("OnPointer")) +
                        GuiReads{ReadF32(1.5f), ReadF32(-2.0f)}},
        {"Menu",
         BaseReads("FormItemImpl", "Menu", 0x8001) + GuiReads{ReadU32(2)} +
             BaseReads("TextItemImpl", "Play") +
             GuiReads{ReadName("Big"), ReadHash("Gui.Play"), ReadU8(30), ReadColour(1, 2, 3, 4), ReadColour(5, 6, 7, 8),
                      ReadColour(9, 10, 11, 12), ReadU32(Gui::g_LeftAlignId)} +
             BaseReads("IconItemImpl", "Logo") +
             GuiReads{ReadName("Logo"), ReadF32(0.5f), ReadF32(2.0f), ReadU32(7), ReadColour(13, 14, 15, 16)} +
             GuiReads{ReadU32(2), ReadF32(10.0f), ReadF32(-20.0f), ReadF32(90.0f), ReadF32(0.0f), ReadF32(0.0f),
                      ReadF32(0.0f)} +
             GuiReads{ReadU32(1), ReadHash("Play"), ReadU32(kNone), ReadHash("Logo"), ReadU32(kNone), ReadU32(kNone),
                      ReadHash("Menu")}},
        {"Column", BaseReads("ListItemImpl", "Column") + GuiReads{ReadU32(1)} + BaseReads("BaseItemImpl", "Only", 1) +
                       GuiReads{ReadU32(0)}},
        {"Grid", BaseReads("GridItemImpl", "Grid", 0, 255, 255, 100.0f) + GuiReads{ReadU32(0), ReadU32(0)}},
        {"Help", BaseReads("FlowItemImpl", "Help") + GuiReads{ReadU32(0), ReadU32(0), ReadHash("Gui.Help")}},
        {"Grub", BaseReads("MeshItemImpl", "Grub") +
                     GuiReads{ReadF32(2.0f), ReadF32(0.5f), ReadName("GrubMesh"), ReadName("Idle")}},
        {"Frame", BaseReads("FeAnimMeshImpl", "Frame") +
                      GuiReads{ReadF32(1.0f), ReadF32(1.0f), ReadName("FE_Frame"), ReadName(""), ReadName("Unfold"),
                               ReadName("Turn"), ReadF32(0.5f), ReadF32(2.0f)}},
        {"Preview", BaseReads("FeGrubItemImpl", "Preview", 0, 255, 255, 90.0f, 120.0f) +
                        GuiReads{ReadF32(4.0f), ReadF32(1.0f), ReadName("Scout"), ReadF32(-0.5f)}},
        {"Roll", BaseReads("FeCredits", "Roll") +
                     GuiReads{ReadF32(30.0f), ReadF32(18.0f), ReadF32(50.0f), ReadName("Gui.Credits")}},
        {"Intro", BaseReads("VideoItemImpl", "Intro") +
                      GuiReads{ReadName("Intro"), ReadU32(640), ReadU32(360), ReadU8(1), ReadU8(2)}},
        {"Name", BaseReads("TextEditItemImpl", "Name") +
                     GuiReads{ReadHash("Gui.Name"), ReadU8(18), ReadColour(17, 18, 19, 20), ReadColour(21, 22, 23, 24),
                              ReadU32(Gui::g_RightAlignId), ReadU32(16)}},
        // An item built without data: font size 15, white on an opaque black shadow, centred, 32 long.
        {"Plain", BaseReads("TextEditItemImpl", "Plain") +
                      GuiReads{ReadU32(kNone), ReadU8(15), ReadColour(255, 255, 255, 255), ReadColour(0, 0, 0, 255),
                               ReadU32(Gui::g_CentreAlignId), ReadU32(32)}},
        {"StdPage", {ReadU32(0), ReadU32(2), ReadU8(6)}},
        {"StdPara", {ReadU32(0), ReadU32(0xFFFFFFFF), ReadU8(0), ReadU8(0)}},
        {"StdFont", {ReadU32(0), ReadName("Font"), ReadF32(20.5f), ReadColour(25, 26, 27, 28), ReadU8(2), ReadU8(4),
                     ReadU8(8)}},
        // The form's part, then the screen's: M = 2, N = 1, the bounds and a record of room left.
        {"Panel", BaseReads("FeBaseScreen", "Panel", 0x8003) +
                      GuiReads{ReadU32(0), ReadU32(0), ReadU32(0), ReadU8(1), ReadName("MainMenu"), ReadHash("Ok"),
                               ReadF32(1.0f), ReadF32(2.0f), ReadF32(3.0f), ReadF32(45.0f), ReadF32(-10.0f), ReadU32(2),
                               ReadU32(1), ReadF32(0.0f), ReadF32(512.0f), ReadF32(0.0f), ReadF32(4.0f), ReadF32(5.0f),
                               ReadF32(6.0f), ReadF32(30.0f), ReadF32(0.0f), ReadF32(0.0f), ReadF32(0.0f), ReadF32(0.0f)}},
        // The form's part (the children are the list's to make), then the list's own fields.
        {"Scroll", BaseReads("FeScrollParent", "Scroll", 0x8003) +
                       GuiReads{ReadU32(0), ReadU32(0), ReadU32(0), ReadU8(1), ReadHash("ScrollUp"), ReadU32(kNone),
                                ReadU32(kNone), ReadHash("ScrollRight"), ReadF32(4.0f), ReadF32(2.5f), ReadU8(3)}},
        {"Speech", BaseReads("FeScrollSpeechbankItem", "Speech", 0, 255, 255, 100.0f) + GuiReads{ReadU32(0), ReadU32(0)}},
        {"Blob", {ReadU8(255), ReadU16(0x1234), ReadU32(0x89ABCDEF), ReadU32(0xFFFFFFFE), ReadF32(0.25f), ReadHash("Blob"),
                  ReadHash("Gui.Blob"), ReadU8('a'), ReadU8('b')}},
    };
    // The same expectations serve both orders, since the cursor is to hand out the same values
    // whichever way the file was written.
    for (const std::endian order : kGuiContentOrders) {
        SCOPED_TRACE(order == std::endian::little ? "little-endian" : "big-endian");
        const GuiCompiledSource compiled = Compile(source, order);
        // Has to hold before the loop below indexes compiled.records with the table's positions.
        ASSERT_EQ(compiled.records.size(), std::size(records));
        // Set up before the load and kept to the end of the pass, so that reports from loading and
        // from every read in this order are gathered.
        const QelAssertCapture reports;
        ASSERT_TRUE(Load(compiled.bytes));
        // Compared with the machine's own order, so the check holds on hosts of either kind; one
        // of the two passes always has to swap.
        EXPECT_EQ(Gui::DataLibImpl::IsByteSwapped(), order != std::endian::native);
        for (size_t i = 0; i < std::size(records); ++i) {
            SCOPED_TRACE(records[i].pszName);
            EXPECT_EQ(compiled.records[i].name, records[i].pszName);
            Gui::DataCursor cursor;
            ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, GuiContentId(records[i].pszName)));
            // Copied before anything is read, because ExpectGuiReads uses up the first cursor and
            // the walk has to start at the record's beginning.
            Gui::DataCursor walked = cursor;
            ExpectGuiReads(cursor, records[i].reads);
            std::string error;
            // The walk finds its own way through the record, without the expected list, and has to
            // arrive at the same end.
            EXPECT_TRUE(ReadGuiRecord(walked, compiled.records[i], error)) << error;
            EXPECT_EQ(walked.m_Size, 0u);
        }
        EXPECT_TRUE(reports.Entries().empty()) << "no read passes a record's end";
    }
    // Compiled once more because the loop's results are gone; the checks that follow concern what
    // the compiler notes beside the bytes.
    const GuiCompiledSource compiled = Compile(source);
    EXPECT_EQ(compiled.records[0].bHotspot, true);
    // Record 1 is Menu, which has no text of its own: the key of its child Play is listed under
    // the outer record.
    EXPECT_EQ(compiled.records[1].textKeys, (std::vector<std::string>{"Gui.Play"}));
    // The last record is Blob, so a TextId among raw values counts as a text key too, although the
    // bytes hold only its hash.
    EXPECT_EQ(compiled.records.back().textKeys, (std::vector<std::string>{"Gui.Blob"}));
    // Found by name, so records can be added around it without moving an index.
    const auto roll = std::find_if(compiled.records.begin(), compiled.records.end(),
                                   [](const GuiSourceRecord& record) { return record.name == "Roll"; });
    ASSERT_NE(roll, compiled.records.end());
    EXPECT_EQ(roll->textKeys, (std::vector<std::string>{"Gui.Credits"}));  // looked up by the lint
}

TEST_F(GuiContentTest, SourceFaultsAreRefusedNamingFileLineAndRecord)
{
    const struct
    {
        // Several rows sit one step past a limit: 256 for a byte, 65536 for U16, 16 for a cursor
        // that ends at 15, and 1e39, which is beyond the largest float of about 3.4e38. The names
        // aaB and aba differ but hash to one id, and the later one is refused. One fragment needs
        // two bounds, its start and its end, so a single Bound is too few.
        const char* pszSource;
        const char* pszWhere;  // "<file>(<line>): <record>"
        // A part of the message that names the rule; it may occur anywhere after the place.
        const char* pszSays;
    } cases[] = {
        {"F {\nA { Type = ButtonItemImpl; } }", "Test.gui.txt(2): A", "'ButtonItemImpl' is no type of record"},
        {"F {\nA {\nType = GridItemImpl;\nColour { red = 1; green = 1; blue = 1; alpha = 1; } } }", "Test.gui.txt(4): A",
         "GridItemImpl has no field 'Colour'"},
        {"F {\nA { Type = GridItemImpl;\nwidth = 3; } }", "Test.gui.txt(3): A", "has no field 'width'"},
        {"F {\nA { Type = GridItemImpl; Width = 3;\nWidth = 4; } }", "Test.gui.txt(3): A",
         "Width is given twice, first at line 2"},
        {"F {\nA { Type = GridItemImpl; UserMask = 256; } }", "Test.gui.txt(2): A", "no whole number from 0 to 255"},
        {"F {\nA { Type = GridItemImpl; Flags = -1; } }", "Test.gui.txt(2): A", "'-1' of Flags is no whole number"},
        {"F {\nA { Type = GridItemImpl; Cursor = 16; } }", "Test.gui.txt(2): A", "no cursor from 0 to 15, nor none"},
        {"F {\nA { Type = GridItemImpl; Width = 1e39; } }", "Test.gui.txt(2): A", "'1e39' of Width is no finite"},
        {"F {\nA { Type = GridItemImpl; Height = nan; } }", "Test.gui.txt(2): A", "'nan' of Height is no finite"},
        {"F {\nA { Type = MeshItemImpl; ModelWidth = 0; } }", "Test.gui.txt(2): A", "ModelWidth is 0"},
        {"F {\nA { Type = TextItemImpl; Align = Middle; } }", "Test.gui.txt(2): A", "none of Left, Right and Centre"},
        {"F {\nA { Type = TextItemImpl; Colour { red = 1; green = 1; blue = 1; } } }", "Test.gui.txt(2): A",
         "Colour has no alpha"},
        {"F {\nA { Type = TextItemImpl; Colour = 5; } }", "Test.gui.txt(2): A", "Colour takes a block, not a value"},
        {"F {\nA { Type = GridItemImpl; }\nB { Type = GridItemImpl; }\nA { Type = GridItemImpl; } }", "Test.gui.txt(4): A",
         "the record name is given twice, first (line 2)"},
        {"F {\naaB { Type = GridItemImpl; }\naba { Type = GridItemImpl; } }", "Test.gui.txt(3): aba",
         "has the id 0x0B873287 of the record 'aaB' (line 2)"},
        {"F {\nA { Flags = 1; } }", "Test.gui.txt(2): A", "has no Type"},
        {"F {\nA { Type = GridItemImpl;\nChildren {\nB { Type = GridItemImpl;\nZ = 1; } } } }", "Test.gui.txt(5): A.B",
         "GridItemImpl has no field 'Z'"},
        {"F {\nA { Type = GridItemImpl; Children {\nB { Type = GridItemImpl; Hotspot { x = 1; } } } } }",
         "Test.gui.txt(3): A.B", "has no field 'Hotspot'"},
        {"F {\nA { Type = GridItemImpl; Children {\nS { Type = PageStyle; } } } }", "Test.gui.txt(3): A.S",
         "PageStyle is no item class"},
        {"F {\nA { Type = GridItemImpl; X = 1; } }", "Test.gui.txt(2): A", "has no field 'X'"},
        {"F {\nA { Type = FormItemImpl; Navigation {\nLink { Up = B; } } } }", "Test.gui.txt(3): A",
         "a Link names no Item"},
        {"F {\nA { Type = PageStyle; Flags = 1; } }", "Test.gui.txt(2): A", "PageStyle has no field 'Flags'"},
        {"F {\nA { Type = Raw; Bytes { U16 = 65536; } } }", "Test.gui.txt(2): A", "'65536' of U16 is no whole number"},
        {"F {\nA { Type = Raw; Bytes { U64 = 1; } } }", "Test.gui.txt(2): A", "Bytes has no kind of value 'U64'"},
        {"F {\n\"\" { Type = GridItemImpl; } }", "Test.gui.txt(2): ", "stands for no record"},
        {"F {\nA { Type = FeBaseScreen; } }", "Test.gui.txt(2): A", "FeBaseScreen needs Fragments"},
        {"F {\nA { Type = FeBaseScreen;\nFragments { Bound = 0; } } }", "Test.gui.txt(3): A", "Fragments holds no Fragment"},
        {"F {\nA { Type = FeBaseScreen;\nFragments { Bound = 0; Fragment { X = 1; } } } }", "Test.gui.txt(3): A",
         "Fragments gives 1 bounds for 1 fragments, not 2"},
        {"F {\nA { Type = FeBaseScreen; MaxFragments = 1;\nFragments { Bound = 0; Bound = 1; Bound = 2;"
         " Fragment { } Fragment { } } } }",
         "Test.gui.txt(3): A", "Fragments holds 2 fragments, more than MaxFragments (1)"},
        {"F {\nA { Type = FeBaseScreen; MaxFragments = 3; Fragments { Bound = 0; Bound = 1; Fragment { } } } }",
         "Test.gui.txt(2): A", "no whole number from 0 to 2"},
        {"F {\nA { Type = FeBaseScreen; Fragments { Bound = 0; Bound = 1;\nFragment { W = 1; } } } }",
         "Test.gui.txt(3): A", "a Fragment has no field 'W'"},
        {"F {\nA { Type = FeBaseScreen; Fragments { Bound = 0; Bound = 1; Fragment { } }\nBackgroundRotation { z = 1; } } }",
         "Test.gui.txt(3): A", "BackgroundRotation has no field 'z'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszSource);
        GuiCompiledSource compiled;
        std::string error;
        EXPECT_FALSE(CompileGuiSourceText(c.pszSource, "Test.gui.txt", std::endian::little, compiled, error));
        // The added colon and space close the place, so a message about A.B cannot pass for one
        // about A.
        EXPECT_TRUE(error.starts_with(std::string(c.pszWhere) + ": ")) << error;
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
        // A refused source leaves no bytes behind, so half a file can never be taken for a result.
        EXPECT_TRUE(compiled.bytes.empty());
    }
}

TEST_F(GuiContentTest, ARecordShorterOrLongerThanItsClassReadsIsFound)
{
    // Raw is used because it writes any bytes it is given, which allows records that do not fit
    // the class their first id names. Each row opens with the 30 bytes of a base item. The grid
    // then has its child count but no layout count; the icon claims a name of 100 characters with
    // 4 left; the base item has one byte too many.
    const struct
    {
        const char* pszRecord;
        const char* pszSays;
    } cases[] = {
        // A grid's record that ends inside its layout count.
        {"Type = Raw; Bytes { Hash = GridItemImpl; U32 = 5381; U32 = 1; U32 = 0; U8 = 255; U8 = 255; F32 = 0; F32 = 0;"
         " U32 = 5381; U32 = 0; }",
         "the layout count lies beyond its end"},
        // A child of a class nobody knows.
        {"Type = Raw; Bytes { Hash = ListItemImpl; U32 = 5381; U32 = 1; U32 = 0; U8 = 255; U8 = 255; F32 = 0; F32 = 0;"
         " U32 = 5381; U32 = 1; Hash = ButtonItemImpl; }",
         "the type id 0x"},
        // A base item with a byte to spare.
        {"Type = Raw; Bytes { Hash = BaseItemImpl; U32 = 5381; U32 = 1; U32 = 0; U8 = 255; U8 = 255; F32 = 0; F32 = 0;"
         " U32 = 5381; U8 = 0; }",
         "1 bytes follow what its class reads"},
        // A name longer than what is left.
        {"Type = Raw; Bytes { Hash = IconItemImpl; U32 = 5381; U32 = 1; U32 = 0; U8 = 255; U8 = 255; F32 = 0; F32 = 0;"
         " U32 = 5381; U32 = 100; Chars = \"Logo\"; }",
         "Icon lies beyond its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszSays);
        // Compiling has to succeed: to the compiler these are sound Raw records, and only the walk
        // by class finds them wrong.
        const GuiCompiledSource compiled = Compile(std::string("FrontEnd { Odd { ") + c.pszRecord + " } }");
        ASSERT_TRUE(Load(compiled.bytes));
        Gui::DataCursor cursor;
        // The record is found by the hash of Odd, its name in the source; the id of 1 written
        // inside the item plays no part in that.
        ASSERT_TRUE(Gui::DataLibImpl::Open(cursor, GuiContentId("Odd")));
        // Begins after the opening, so that it holds reports from the walk alone.
        const QelAssertCapture reports;
        std::string error;
        // The walk has to compare each size with what is left before it reads. With 100 claimed
        // and 4 left it must fail through error, without a read that raises a report.
        EXPECT_FALSE(ReadGuiRecord(cursor, compiled.records[0], error));
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
        EXPECT_TRUE(reports.Entries().empty()) << "the walk reads nothing beyond the record";
    }
}

}  // namespace
