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

// A digest of a layout: found and cost, each page's atoms, font and items, and where every word and
// item was placed (not the states the search made on its way).
uint64_t LayoutDigest(const FlowBook& Book, const FlowView& View, const FlowLayout::Result& Found)
{
    uint64_t Hash = 0xcbf29ce484222325u;
    const auto Mix = [&Hash](uint64_t v) {
        for (int i = 0; i < 8; ++i) Hash = (Hash ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3u;
    };
    Mix(Found.bFound);
    Mix(std::bit_cast<uint32_t>(Found.Cost));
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
// 4,095 bytes, are the ones the search has always made, in at most the states it made for them
// (the digests and counts were taken from the search as it stood before it left out the states
// that cannot beat a layout it knows, when it still made every state of a cost below the layout's;
// a change of the shipped texts alone takes the shipped digests again from the search unchanged).
// A few ordinary texts have a word too wide for the smallest flow and keep failing.
TEST_F(FlowTest, ShippedAndOrdinaryTextsKeepTheirLayouts)
{
    const std::vector<std::string> Shipped = ShippedFlowTexts(QEL_CONTENT_DIR);
    ASSERT_GT(Shipped.size(), 500u);
    const struct
    {
        uint64_t Digest;
        uint64_t MostStates;
    } kShipped[] = {{0x03ee3b115e9ec9b6u, 34139}, {0xc4d049e6922155b0u, 34566}, {0x06a6a5019b659d10u, 36506},
                    {0x87348b168537cec5u, 53321}};
    for (size_t s = 0; s < std::size(kDigestSizes); ++s) {
        uint64_t Hash = 0;
        uint64_t States = 0;
        for (const std::string& Text : Shipped) {
            FlowBook Book;
            FlowView View;
            const FlowLayout::Result Found = Lay(Book, Text.c_str(), kDigestSizes[s].Width, kDigestSizes[s].Height, View);
            Hash = Hash * 31 + LayoutDigest(Book, View, Found);
            States += Found.States;
        }
        EXPECT_EQ(Hash, kShipped[s].Digest) << s;
        EXPECT_LE(States, kShipped[s].MostStates) << s;
    }
    const struct
    {
        uint32_t Seed;
        uint64_t Digest;
        uint32_t MostStates;
    } kOrdinary[] = {
        {1, 0xefb7043b897844fu, 7047},
        {2, 0x6e894e86c2bd0166u, 67621},
        {3, 0x67506be3bd5905aau, 14555},
        {4, 0x9e13d9a82f63e7a6u, 111896},
        {5, 0x69a65600537f456du, 14962},
        {6, 0xfab95b9905fbcde9u, 66892},
        {7, 0xa60e86f3b2449d5du, 13803},
        {8, 0xee24ea41ded31d8fu, 78398},
        {9, 0x98d08fedd65815dcu, 10431},
        {10, 0xe04418f4deb215e1u, 42854},
        {11, 0x57c4dc072202e825u, 1061},
        {12, 0x3d78d43d02595e3fu, 22607},
        {13, 0x7f0b28262d6e0172u, 18142},
        {14, 0xd9c23e04c6de3ebeu, 59878},
        {15, 0x24ddcdb5ce380a03u, 10192},
        {16, 0x3a8eb902a482cb47u, 81713},
        {17, 0xec4bc649c27abfa2u, 9512},
        {18, 0x3c6378673381bd8fu, 42360},
        {19, 0xd68982b2ac1d7aebu, 9807},
        {20, 0x61abbf1e84da28d3u, 95317},
        {21, 0x11f01903dd2c5f12u, 9507},
        {22, 0xef33295e2cf655c8u, 64488},
        {23, 0x7e1bfde94c9522efu, 12206},
        {24, 0x89705010e3c631f6u, 69384},
        {25, 0xfbbf520f7d8b60e5u, 6442},
        {26, 0x5a125b4688413880u, 55417},
        {27, 0xa6b0077e20186ce5u, 4609},
        {28, 0xfa6bdea8e67f77b9u, 55015},
        {29, 0x5585f1db8c82ea23u, 15784},
        {30, 0x1d753a43e41687dbu, 44410},
        {31, 0x7f36c1d7b776eaa4u, 11969},
        {32, 0xea053da50cf91431u, 35520},
        {33, 0xb8d13009f7e19d44u, 6907},
        {34, 0x4aca312c62788f2u, 32589},
        {35, 0x1d9de4202e18e7aeu, 13811},
        {36, 0x236f6a9aea81b1u, 92812},
        {37, 0x910c44233b6282bdu, 7268},
        {38, 0xf37bc5dcd2462d22u, 43797},
        {39, 0x3f5f436e0aedb06fu, 12804},
        {40, 0x350da000f8f12e2fu, 133308},
        {41, 0xf9d5e78278fdcf17u, 5576},
        {42, 0xd325f40930d4090cu, 35234},
        {43, 0x77d0f916365e22e5u, 6027},
        {44, 0xd915547768937207u, 82221},
        {45, 0xe1a3eba845edee12u, 6221},
        {46, 0x3d9c98034dba96f3u, 50137},
        {47, 0x4e7bed6911b04923u, 13290},
        {48, 0xd408c49b36935df7u, 35068},
    };
    for (const auto& Case : kOrdinary) {
        const std::string Text = OrdinaryFlowText(Case.Seed, 64 + (Case.Seed * 997) % 4000);
        const FlowSize& Size = kDigestSizes[Case.Seed % std::size(kDigestSizes)];
        FlowBook Book;
        FlowView View;
        const FlowLayout::Result Found = Lay(Book, Text.c_str(), Size.Width, Size.Height, View);
        EXPECT_EQ(LayoutDigest(Book, View, Found), Case.Digest) << Case.Seed;
        EXPECT_LE(Found.States, Case.MostStates) << Case.Seed;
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

// A flow one line high puts each line on a page of its own, so the search's queue holds few states
// at a time. The layout is the cheapest there is (21 steps, three page breaks of 20,000 and the
// leftovers 11, 16 and 11 squared), even where a costlier finish was queued before the cheapest
// came: taken first because nothing else was waiting, it once won by 500.
TEST_F(FlowTest, TheCheapestLayoutWinsWhenFewStatesWait)
{
    FlowBook Book;
    FlowView View;
    const FlowLayout::Result Found = Lay(Book, "ccc ccc a a ffffff ccc eeeee ffffff bb", 56.0f, 10.0f, View);
    ASSERT_TRUE(Found.bFound);
    EXPECT_EQ(Found.Cost, 60519.0f);
    std::vector<std::string> Pages;
    for (const Gui::FlowPage& Page : View.Pages) {
        std::string Words;
        const int32_t End = Page.End < 0 ? static_cast<int32_t>(Book.GetAtoms().size()) : Page.End;
        for (int32_t i = Page.First; i < End; ++i) {
            const FlowAtom& Atom = Book.GetAtoms()[i];
            if (Atom.Type == Gui::kAtom_Word) Words += (Words.empty() ? "" : " ") + Book.GetText().substr(Atom.Begin, Atom.End - Atom.Begin);
        }
        Pages.push_back(Words);
    }
    EXPECT_EQ(Pages, (std::vector<std::string>{"ccc ccc a", "a ffffff", "ccc eeeee", "ffffff bb"}));
}

// The longest table texts of one- and of two-letter words once ran the search out of its budget
// (every partial layout cheaper than the best was made); leaving out those that cannot beat a
// layout known from the start, they take a few hundredths of it. On a flow of six lines a page
// the page breaks count too (they took 279,000 states when only line breaks did), and one tall
// item at the end of the one paragraph no longer sends the known layout to a new page at every
// third line (271,000 states).
TEST_F(FlowTest, TheLongestTextsOfShortWordsLayOutWellWithinTheBudget)
{
    const struct
    {
        std::string Text;
        float Width;
        float Height;
        uint32_t MostStates;
        size_t Pages;
    } kCases[] = {
        {ShortWordFlowText(1), 600.0f, 400.0f, FlowLayout::kMaxStates / 20, 1},
        {ShortWordFlowText(2), 600.0f, 400.0f, FlowLayout::kMaxStates / 20, 1},
        {ShortWordFlowText(1), 120.0f, 60.0f, FlowLayout::kMaxStates / 10, 29},
        {ShortWordFlowText(1).substr(0, 3800) + "{item Badge}", 120.0f, 60.0f, FlowLayout::kMaxStates / 10, 27},
    };
    for (const auto& Case : kCases) {
        FlowBook Book;
        FlowView View;
        const FlowLayout::Result Found = Lay(Book, Case.Text.c_str(), Case.Width, Case.Height, View);
        EXPECT_TRUE(Found.bFound) << Case.Text.size() << " " << Case.Width;
        EXPECT_LT(Found.States, Case.MostStates) << Case.Text.size() << " " << Case.Width;
        EXPECT_EQ(View.Pages.size(), Case.Pages) << Case.Text.size() << " " << Case.Width;
    }
    EXPECT_FALSE(m_asserts.Saw("States < kMaxStates"));
}

// A word no line can take ends the search before it makes a state: corners that together reach
// every height of the page leave no line wider than 50; one at the top leaves the top line, where a
// page tag's first word goes, 50 wide, and on a flow 60 high every line tall enough for the badge
// item (40) beside a letter. Where a line can take the word it is laid out.
TEST_F(FlowTest, AWordNoLineCanTakeEndsTheSearchAtOnce)
{
    const struct
    {
        const char* pszText;
        float Height;
        bool bFound;
    } kCases[] = {
        {"{icon tl Badge}{icon bl Badge}aa bb cc dd aaaaaaaaaaaa", 60.0f, false},
        {"{icon tl Badge}{icon bl Badge}aa bb cc dd aaaaaaaaaaaa", 100.0f, true},
        {"{icon tl Badge}aa bb{Page}aaaaaaaaaaaa", 400.0f, false},
        {"{icon tl Badge}aa bb cc dd ee aaaaaaaaaaaa", 400.0f, true},
        {"{icon tl Badge}aa bb cc dd {item Badge}a", 60.0f, false},
        {"{icon tl Badge}aa bb cc dd {item Badge}a", 100.0f, true},
    };
    for (const auto& Case : kCases) {
        FlowBook Book;
        FlowView View;
        const FlowLayout::Result Found = Lay(Book, Case.pszText, 100.0f, Case.Height, View);
        EXPECT_EQ(Found.bFound, Case.bFound) << Case.pszText << " " << Case.Height;
        if (!Case.bFound) {
            EXPECT_EQ(Found.States, 0u) << Case.pszText << " " << Case.Height;
        }
    }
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
