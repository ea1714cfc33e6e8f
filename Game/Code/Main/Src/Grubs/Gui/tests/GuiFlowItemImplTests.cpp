#include "Grubs/Gui/tests/GuiFlowLayoutTexts.h"
#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiFlowItemImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace GuiTest {
namespace {

using Gui::FlowAtom;
using Gui::FlowBook;
using Gui::FlowItemImpl;
using Gui::FlowLayout;
using Gui::FlowView;

// The atoms as words: "_" a space, "page", "para", "font <name>", "<word>", "item".
std::vector<std::string> Describe(const FlowBook& Book)
{
    std::vector<std::string> Out;
    for (const FlowAtom& Atom : Book.GetAtoms()) {
        switch (Atom.Type) {
        case Gui::kAtom_Space: Out.push_back("_"); break;
        case Gui::kAtom_Page: Out.push_back("page"); break;
        case Gui::kAtom_Para: Out.push_back("para"); break;
        case Gui::kAtom_Font: Out.push_back("font " + Atom.FontName); break;
        case Gui::kAtom_Item: Out.push_back("item"); break;
        default: Out.push_back(Book.GetText().substr(Atom.Begin, Atom.End - Atom.Begin)); break;
        }
    }
    return Out;
}

// The placed words by their text: x, y.
std::map<std::string, std::pair<float, float>> Places(const FlowBook& Book)
{
    std::map<std::string, std::pair<float, float>> Out;
    for (const FlowAtom& Atom : Book.GetAtoms())
        if (Atom.Type == Gui::kAtom_Word) Out[Book.GetText().substr(Atom.Begin, Atom.End - Atom.Begin)] = {Atom.X, Atom.Y};
    return Out;
}

class FlowTest : public RenderItemTest
{
protected:
    void SetUp() override
    {
        RenderItemTest::SetUp();
        ASSERT_TRUE(LoadFlowGuiFile());
    }

    Gui::Ref<FlowItemImpl> MakeFlow(float Width, float Height, const char* pszText)
    {
        Gui::Ref<FlowItemImpl> Flow(new FlowItemImpl);
        Flow->SetSize(Width, Height);
        Flow->SetFlags(kShownActive, 0);
        Flow->SetText(MakeText(pszText));
        return Flow;
    }

    // Parsed, measured and laid out on its own.
    FlowLayout::Result Lay(FlowBook& Book, const char* pszText, float Width, float Height, FlowView& View)
    {
        Book.Parse(pszText);
        Book.Measure();
        return FlowLayout::Run(Book, Width, Height, View);
    }
};

TEST_F(FlowTest, ScansTextsIntoAtoms)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> atoms;
    };
    const Case cases[] = {
        {"Hi {font Big}there", {"_", "page", "para", "font Font", "Hi", "_", "font Big", "there", "_"}},
        {"{Pagex", {"_", "page", "para", "font Font", "{Page", "x", "_"}},
        {"{font}", {"_", "page", "para", "font Font", "{font", "}", "_"}},
        {"a  b", {"_", "page", "para", "font Font", "a", "_", "b", "_"}},
        {"{Para} b", {"_", "page", "para", "font Font", "b", "_"}},
        {" a", {"_", "_", "page", "para", "font Font", "a", "_"}},
        {"{font Nope}x", {"_", "page", "para", "font Font", "{font Nope}", "x", "_"}},
        // A page style's record read as a font's is too short for one.
        {"{font TopPage}x", {"_", "page", "para", "font Font", "{font TopPage}", "x", "_"}},
        {"{item Missing}", {"_", "page", "para", "font Font", "{item Missing}", "_"}},
        {"{item Button}a", {"_", "page", "para", "font Font", "item", "a", "_"}},
        {"{Page abc def}", {"_", "page", "para", "font Font", "{Page abc", "_", "def}", "_"}},
        {"{icon tl Badge}{icon xl Badge}", {"_", "page", "para", "font Font", "{icon ", "xl", "_", "Badge}", "_"}},
        {"\xc3\xa9t\xc3\xa9", {"_", "page", "para", "font Font", "\xc3\xa9t\xc3\xa9", "_"}},
    };
    for (const Case& c : cases) {
        FlowBook Book;
        Book.Parse(c.text);
        EXPECT_EQ(Describe(Book), c.atoms) << c.text;
    }
}

TEST_F(FlowTest, AStyleTagWithoutANameStartsFromTheStandardStyle)
{
    FlowBook Book;
    Book.Parse("{Page}{Para}a");
    ASSERT_EQ(Describe(Book), (std::vector<std::string>{"_", "page", "para", "font Font", "a", "_"}));
    EXPECT_EQ(Book.GetAtoms()[1].Spacing, 3);
}

TEST_F(FlowTest, MissingStandardStylesTakeTheDefaults)
{
    Gui::DataLibImpl::Done();
    Gui::DataLibImpl::Init();
    ASSERT_TRUE(LoadFlowGuiFile(std::endian::native, false));
    FlowBook Book;
    Book.Parse("a");
    ASSERT_EQ(Describe(Book), (std::vector<std::string>{"_", "page", "para", "font ", "a", "_"}));
    EXPECT_EQ(Book.GetAtoms()[1].Alignment, 0xffffffffu);
    EXPECT_EQ(Book.GetAtoms()[3].Size, 30.0f);
    m_asserts.Clear();
    Book.Measure();
    EXPECT_TRUE(m_asserts.Saw("pDesc && \"Font has not been found\""));
    EXPECT_EQ(Book.GetAtoms()[4].Width, 0.0f);
    EXPECT_EQ(Book.GetAtoms()[4].Height, 0.0f);
}

TEST_F(FlowTest, ACornerTagSetsItsCornerAndALaterOneReplacesIt)
{
    FlowBook Book;
    Book.Parse("{icon tl Badge}a{icon tl Button}{icon br Badge}");
    EXPECT_EQ(Describe(Book), (std::vector<std::string>{"_", "page", "para", "font Font", "a", "_"}));
    EXPECT_EQ(Book.GetCorner(Gui::kCorner_TopLeft)->GetWidth(), 20.0f);
    EXPECT_EQ(Book.GetCorner(Gui::kCorner_BottomRight)->GetWidth(), 50.0f);
    EXPECT_TRUE(Book.GetCorner(Gui::kCorner_TopRight).IsEmpty());
}

TEST_F(FlowTest, StripTagsRemovesTheMarkup)
{
    struct Case
    {
        const char* text;
        const char* stripped;
        bool result;
    };
    const Case cases[] = {
        {"A{Para X}B{Page}", "AB", true},
        {"{Page}", "", false},
        {"{Page x", "{Page x", true},
        {"", "", false},
        {"{font Big}{font Big}a{item B}{icon tl C}", "a", true},
    };
    for (const Case& c : cases) {
        XString Text(c.text);
        EXPECT_EQ(FlowItemImpl::StripTags(Text), c.result) << c.text;
        EXPECT_STREQ(Text.CStr(), c.stripped) << c.text;
    }
}

TEST_F(FlowTest, WordsThatFitMakeOneLineOnOnePage)
{
    // Three words 10 wide and two spaces of 5: 40 of 45, and the closing space does not fit, so
    // the line pays for its 5 empty units: 9 steps + 25 + 10000.
    FlowBook Book;
    FlowView View;
    const FlowLayout::Result Found = Lay(Book, "aa bb cc", 45.0f, 100.0f, View);
    ASSERT_TRUE(Found.bFound);
    EXPECT_FLOAT_EQ(Found.Cost, 10034.0f);
    ASSERT_EQ(View.Pages.size(), 1u);
    const auto At = Places(Book);
    EXPECT_EQ(At.at("aa").second, At.at("cc").second);
    // Centred, the spaces widen up to the font's maximum: 7.5 each.
    EXPECT_FLOAT_EQ(At.at("bb").first - At.at("aa").first, 17.5f);
}

TEST_F(FlowTest, TheTextFlowsAroundATopLeftCorner)
{
    Gui::Ref<FlowItemImpl> Flow = MakeFlow(100.0f, 200.0f, "{icon tl Badge}{Page TopPage}{Para Left}"
                                                           "a1 a2 a3 a4 a5 a6 a7 a8 a9 b1 b2 b3 b4 b5 b6 b7 b8 b9");
    ASSERT_EQ(Flow->GetPageCount(), 1);
    const auto At = Places(*Flow->GetBook());
    bool bNarrow = false, bWide = false;
    for (const auto& [word, xy] : At) {
        const float Top = xy.second + 10.0f;  // top alignment: each line's bottom is its y
        if (Top > 160.0f) {
            EXPECT_GE(xy.first, 50.0f) << word;
            EXPECT_LE(xy.first + 10.0f, 100.0f) << word;
            bNarrow = bNarrow || xy.first == 50.0f;
        } else {
            bWide = bWide || xy.first == 0.0f;
        }
    }
    EXPECT_TRUE(bNarrow);
    EXPECT_TRUE(bWide);
    // Vertical alignment 1: the first line's top is the top edge.
    EXPECT_FLOAT_EQ(At.at("a1").second, 190.0f);
    // The corner child sits in its corner.
    ASSERT_EQ(Flow->GetCount(), 1);
    EXPECT_EQ(Flow->GetChildPosition(0).x, -25.0f);
    EXPECT_EQ(Flow->GetChildPosition(0).y, 80.0f);
}

TEST_F(FlowTest, JustifiedSpacesShareTheFreeWidthBeyondTheMaximum)
{
    FlowBook Book;
    FlowView View;
    // Words 20 wide: the first line holds four words and three spaces of 13 (the maximum is 10).
    ASSERT_TRUE(Lay(Book, "{Para Just}{font Big}aa bb cc dd ee", 119.0f, 50.0f, View).bFound);
    const auto At = Places(Book);
    EXPECT_FLOAT_EQ(At.at("aa").first, 0.0f);
    EXPECT_FLOAT_EQ(At.at("bb").first, 33.0f);
    EXPECT_FLOAT_EQ(At.at("dd").first, 99.0f);
    EXPECT_LT(At.at("ee").second, At.at("dd").second);
}

TEST_F(FlowTest, LinesThatFillThePageExactlyStayFinite)
{
    FlowBook Book;
    FlowView View;
    ASSERT_TRUE(Lay(Book, "{Page Fill}aa bb", 15.0f, 20.0f, View).bFound);
    EXPECT_EQ(View.Pages.size(), 1u);
    for (const auto& [word, xy] : Places(Book)) {
        EXPECT_TRUE(std::isfinite(xy.first) && std::isfinite(xy.second)) << word;
    }
    EXPECT_FLOAT_EQ(Places(Book).at("bb").second, 0.0f);
}

TEST_F(FlowTest, ParagraphsBeforeThePagesFirstWordAddNoSpacing)
{
    // The page's paragraph spacing is 3; the word is exactly as high as the flow.
    FlowBook Alone;
    FlowBook Stacked;
    FlowView AloneView;
    FlowView StackedView;
    ASSERT_TRUE(Lay(Alone, "{Para Left}aa", 15.0f, 10.0f, AloneView).bFound);
    ASSERT_TRUE(Lay(Stacked, "{Para Left}{Para}{Para}{Para}aa", 15.0f, 10.0f, StackedView).bFound);
    EXPECT_EQ(Places(Stacked).at("aa"), Places(Alone).at("aa"));
    EXPECT_FLOAT_EQ(Places(Stacked).at("aa").second, 0.0f);
}

TEST_F(FlowTest, CentredLinesLeaveEqualRoomAboveAndBelow)
{
    // The second page's first paragraph follows a word: its spacing (3) counts in the centring.
    FlowBook Book;
    FlowView View;
    ASSERT_TRUE(Lay(Book, "xx{Page}aa{Para}bb", 15.0f, 40.0f, View).bFound);
    ASSERT_EQ(View.Pages.size(), 2u);
    const auto At = Places(Book);
    EXPECT_FLOAT_EQ(At.at("aa").second - At.at("bb").second, 13.0f);
    EXPECT_FLOAT_EQ(At.at("bb").second, 40.0f - (At.at("aa").second + 10.0f));
}

// Each page starts with the font in effect where it begins: the last font tag before it, however
// many pages ago, or the standard font (the first page starts before even that).
TEST_F(FlowTest, EveryPageStartsWithTheFontInEffect)
{
    std::string Text;
    for (int i = 0; i < 300; ++i) Text += (i % 7 == 3 ? "{font Big}w{Page}" : i % 7 == 5 ? "{font StdFont}w{Page}" : "w{Page}");
    FlowBook Book;
    FlowView View;
    ASSERT_TRUE(Lay(Book, Text.c_str(), 100.0f, 50.0f, View).bFound);
    ASSERT_EQ(View.Pages.size(), 301u) << "the last page tag starts a page of its own";
    const auto& Atoms = Book.GetAtoms();
    EXPECT_EQ(View.Pages[0].Font, -1);
    for (size_t p = 1; p < View.Pages.size(); ++p) {
        const Gui::FlowPage& Page = View.Pages[p];
        ASSERT_GE(Page.Font, 0) << p;
        EXPECT_EQ(Atoms[Page.Font].Type, Gui::kAtom_Font) << p;
        EXPECT_LT(Page.Font, Page.First) << p;
        for (int32_t i = Page.Font + 1; i < Page.First; ++i) EXPECT_NE(Atoms[i].Type, Gui::kAtom_Font) << p << " " << i;
        const size_t Before = p - 1;  // the last piece of text before the page
        const bool bBig = Before % 7 == 3 || Before % 7 == 4;
        EXPECT_EQ(Atoms[Page.Font].FontName, bBig ? "Big" : "Font") << p;
    }
}

// A digest of a layout: found, cost and states, each page's atoms, font and items, and where every
// word and item was placed.
uint64_t LayoutDigest(const FlowBook& Book, const FlowView& View, const FlowLayout::Result& Found)
{
    uint64_t Hash = 0xcbf29ce484222325u;
    const auto Mix = [&Hash](uint64_t v) {
        for (int i = 0; i < 8; ++i) Hash = (Hash ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3u;
    };
    Mix(Found.bFound);
    Mix(std::bit_cast<uint32_t>(Found.Cost));
    Mix(Found.States);
    for (const Gui::FlowPage& Page : View.Pages) {
        Mix(static_cast<uint32_t>(Page.First));
        Mix(static_cast<uint32_t>(Page.End));
        Mix(static_cast<uint32_t>(Page.Font));
        for (int32_t Item : Page.Items) Mix(static_cast<uint32_t>(Item));
    }
    for (const FlowAtom& Atom : Book.GetAtoms()) {
        if (Atom.Type != Gui::kAtom_Word && Atom.Type != Gui::kAtom_Item) continue;
        Mix(std::bit_cast<uint32_t>(Atom.X));
        Mix(std::bit_cast<uint32_t>(Atom.Y));
    }
    return Hash;
}

struct FlowSize
{
    float Width;
    float Height;
};

const FlowSize kDigestSizes[] = {{600.0f, 400.0f}, {300.0f, 200.0f}, {200.0f, 600.0f}, {120.0f, 60.0f}};

// The layouts of the shipped table's texts, and of seeded ordinary texts up to the table's
// 4,095 bytes, are the ones the search has always made, states and all (the digests were taken
// from the search as it stood when it kept its states in a fixed table and an ordered set; a change
// of the shipped texts alone takes the shipped digests again from the search unchanged). A few
// ordinary texts have a word too wide for the smallest flow and keep failing.
TEST_F(FlowTest, ShippedAndOrdinaryTextsKeepTheirLayouts)
{
    const std::vector<std::string> Shipped = ShippedFlowTexts(QEL_CONTENT_DIR);
    ASSERT_GT(Shipped.size(), 500u);
    const uint64_t kShipped[] = {0xb7644bb346da5665u, 0x01d2d3c738a20f7bu, 0x4fe527df742b838bu, 0x47eebb3a92388cf8u};
    for (size_t s = 0; s < std::size(kDigestSizes); ++s) {
        uint64_t Hash = 0;
        for (const std::string& Text : Shipped) {
            FlowBook Book;
            FlowView View;
            const FlowLayout::Result Found = Lay(Book, Text.c_str(), kDigestSizes[s].Width, kDigestSizes[s].Height, View);
            Hash = Hash * 31 + LayoutDigest(Book, View, Found);
        }
        EXPECT_EQ(Hash, kShipped[s]) << s;
    }
    const struct
    {
        uint32_t Seed;
        uint64_t Digest;
    } kOrdinary[] = {
        {1, 0x9e8712e9a75326f9u},
        {2, 0xcd70b86685b3b8bau},
        {3, 0xedf3f6b012e01b1du},
        {4, 0x3993e40097d4dadcu},
        {5, 0x99e1c6fe3fbcc1ddu},
        {6, 0x3de6a36d844a2d4fu},
        {7, 0xaa6bee21e6b9e3d9u},
        {8, 0x3aee289f070fe1beu},
        {9, 0xfe960d4bf384ed03u},
        {10, 0xbb911deda0252daau},
        {11, 0x335ee7f9abec98acu},
        {12, 0x1e4a8940fe4c7094u},
        {13, 0x251fbc3b3eebd4cau},
        {14, 0x7a648bfedc1fb04bu},
        {15, 0xaf5cd036c2082772u},
        {16, 0x91691023d5084eceu},
        {17, 0x3472b40177cdd271u},
        {18, 0xe190b0c7f7df2038u},
        {19, 0x9946d093f7c67adau},
        {20, 0x3d831481693a5dbu},
        {21, 0xdf60942399d1bb36u},
        {22, 0x94034e5256c65c99u},
        {23, 0x7db7f66a5e2cab64u},
        {24, 0x79f39190594de292u},
        {25, 0x10907e83edac7564u},
        {26, 0x11d088a9337c0e55u},
        {27, 0xc9dbf4324cfe7d4au},
        {28, 0xa0621fd053795bc0u},
        {29, 0x4394f12eb4a9acdcu},
        {30, 0x953be51600038eeu},
        {31, 0xe302db0c1e281303u},
        {32, 0x6e597bdb01fba6bu},
        {33, 0xa2044e395132fa69u},
        {34, 0x34b9908ba1ee2d96u},
        {35, 0x9549764c0dd5f34au},
        {36, 0xb9d3127933f03746u},
        {37, 0xcb80c5d1afb65555u},
        {38, 0x2b92eb5fe6c7d42u},
        {39, 0xccf6f24636a6a551u},
        {40, 0x6316499f36a0bbdu},
        {41, 0x38b9ab81aa62604u},
        {42, 0x16a3154831fb46cdu},
        {43, 0x476b77e9babc906fu},
        {44, 0x7220a3d387079c0u},
        {45, 0x2b7d86bd5827751bu},
        {46, 0x486cf001dc19a2afu},
        {47, 0x26894c17b4713c54u},
        {48, 0x1d6857aed7e0b8dbu},
    };
    for (const auto& Case : kOrdinary) {
        const std::string Text = OrdinaryFlowText(Case.Seed, 64 + (Case.Seed * 997) % 4000);
        const FlowSize& Size = kDigestSizes[Case.Seed % std::size(kDigestSizes)];
        FlowBook Book;
        FlowView View;
        const FlowLayout::Result Found = Lay(Book, Text.c_str(), Size.Width, Size.Height, View);
        EXPECT_EQ(LayoutDigest(Book, View, Found), Case.Digest) << Case.Seed;
    }
}

TEST_F(FlowTest, ATextThatCannotBeLaidOutShowsABangOnce)
{
    Gui::Ref<FlowItemImpl> Wide = MakeFlow(100.0f, 50.0f, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(Wide->GetText().GetChars(), "!");
    EXPECT_EQ(Wide->GetPageCount(), 1);
    // Too small even for "!": an empty view.
    Gui::Ref<FlowItemImpl> Tiny = MakeFlow(2.0f, 50.0f, "{icon br Button}abc");
    EXPECT_STREQ(Tiny->GetText().GetChars(), "!");
    EXPECT_EQ(Tiny->GetPageCount(), 0);
    EXPECT_EQ(Tiny->GetPage(), -1);
}

TEST_F(FlowTest, ASearchOverItsBudgetFails)
{
    FlowBook Book;
    Book.Parse("a b c d e f g h i j k l m n o p");
    Book.Measure();
    FlowView View;
    const FlowLayout::Result Found = FlowLayout::Run(Book, 30.0f, 100.0f, View, 20);
    EXPECT_FALSE(Found.bFound);
    EXPECT_EQ(Found.States, 20u);
    EXPECT_TRUE(View.Pages.empty());
    EXPECT_TRUE(m_asserts.Saw("States < kMaxStates"));
}

TEST_F(FlowTest, TurnsPagesAndKeepsThePageOnABadIndex)
{
    Gui::Ref<FlowItemImpl> Flow = MakeFlow(100.0f, 50.0f, "{item Button} aa {Page}bb");
    ASSERT_EQ(Flow->GetPageCount(), 2);
    EXPECT_EQ(Flow->GetPage(), 0);
    EXPECT_EQ(Flow->GetCount(), 1);  // the button

    EXPECT_EQ(DrawItem(Flow.Get()), 1);
    ASSERT_EQ(grm->texts.size(), 1u);
    EXPECT_EQ(LastText()->runs.size(), 1u);
    Flow->SetPage(0);
    EXPECT_EQ(grm->texts.size(), 1u);  // nothing happened: still loaded

    Flow->SetPage(5);
    EXPECT_EQ(Flow->GetCount(), 0);
    EXPECT_EQ(Flow->GetPage(), 0);
    DrawItem(Flow.Get());
    ASSERT_EQ(grm->texts.size(), 2u);
    EXPECT_EQ(LastText()->runs[0].text, "aa");

    Flow->SetPage(1);
    DrawItem(Flow.Get());
    EXPECT_EQ(LastText()->runs[0].text, "bb");
    EXPECT_EQ(Flow->GetCount(), 0);
}

TEST_F(FlowTest, DrawsOneInstancePerFontOfThePage)
{
    Gui::Ref<FlowItemImpl> Flow = MakeFlow(200.0f, 100.0f, "Hi {font Big}there {item Button}");
    EXPECT_EQ(DrawItem(Flow.Get()), 2);
    ASSERT_EQ(grm->texts.size(), 2u);
    GrubsTest::FakeTextInstance* pFont = grm->texts[0];
    GrubsTest::FakeTextInstance* pBig = grm->texts[1];
    EXPECT_EQ(pFont->font, "Font");
    EXPECT_EQ(pBig->font, "Big");
    ASSERT_EQ(pFont->runs.size(), 1u);
    EXPECT_EQ(pFont->runs[0].text, "Hi");
    EXPECT_EQ(pFont->runs[0].scale, 10.0f);
    EXPECT_EQ(pFont->runs[0].colour.g, 100);
    EXPECT_EQ(pBig->runs[0].text, "there");
    EXPECT_EQ(pFont->placement.order, 0);
    EXPECT_EQ(pBig->placement.order, 1);
    EXPECT_FLOAT_EQ(pFont->placement.matrix.m[3][0], -100.0f);
    EXPECT_FLOAT_EQ(pFont->placement.matrix.m[3][1], -50.0f);
    // The button is centred on its box.
    const FlowAtom& Button = Flow->GetBook()->GetAtoms()[Flow->GetView()->Pages[0].Items[0]];
    EXPECT_FLOAT_EQ(Flow->GetChildPosition(0).x, Button.X + 10.0f - 100.0f);

    Flow->SetFlags(0, Gui::kBaseFlag_Shown);
    EXPECT_EQ(DrawItem(Flow.Get()), 0);
    pFont->AddRef();
    EXPECT_EQ(pFont->Release(), 1u);  // only the double's reference is left
}

TEST_F(FlowTest, SetTextFReportsACutText)
{
    Gui::Ref<FlowItemImpl> Flow = MakeFlow(1000.0f, 1000.0f, "");
    Flow->SetTextF("%s %d", "page", 2);
    EXPECT_STREQ(Flow->GetText().GetChars(), "page 2");
    EXPECT_EQ(m_asserts.Count(), 0u);
    Flow->SetTextF("%s", std::string(200, 'x').c_str());
    EXPECT_TRUE(m_asserts.Saw("(Size >= 0) && (Size < sizeof(Buff))"));
    EXPECT_EQ(std::string(Flow->GetText().GetChars()).size(), 127u);
}

}  // namespace
}  // namespace GuiTest
