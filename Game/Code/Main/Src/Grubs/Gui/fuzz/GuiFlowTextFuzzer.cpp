// Flow texts of any bytes, as language tables (outside files) and later players give them. The
// bytes, NUL-terminated, are set on flow items of a few sizes, with fonts measured by a test
// descriptor (0.5 per byte) and the styles and items of a writer-made GUI file. Every page is shown
// and drawn, then the text is stripped of its tags. The layout must end within its state budget,
// and every word and item it places must sit, finite, inside the flow's width and between its
// bottom and the rise its line spacing allows above it.

#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace {

struct GuiFlowFuzzSize
{
    float Width;
    float Height;
};

const GuiFlowFuzzSize kGuiFlowFuzzSizes[] = {{600.0f, 400.0f}, {120.0f, 60.0f}, {15.0f, 20.0f}, {2.0f, 2.0f}};

// Room for rounding in the placement's sums.
constexpr float kGuiFlowFuzzSlack = 0.01f;

bool GuiFlowFuzzInside(float v, float Limit)
{
    return std::isfinite(v) && v >= -kGuiFlowFuzzSlack && v <= Limit + kGuiFlowFuzzSlack;
}

// How far above the flow a line may be placed, and whether the height is kept at all. Aligning a
// page's lines counts the line spacing after its last line, which the search does not reserve:
// centred or bottom-aligned lines that fill the page rise by up to that much. Pages that share out
// their room (vertical alignment 3) scale the spacing and keep no bound.
struct GuiFlowFuzzVertical
{
    float Rise = 0.0f;
    bool bBounded = true;
};

GuiFlowFuzzVertical GuiFlowFuzzVerticalOf(const std::vector<Gui::FlowAtom>& Atoms)
{
    GuiFlowFuzzVertical Vertical;
    uint8_t LineSpacing = 0;
    for (const Gui::FlowAtom& Atom : Atoms) {
        if (Atom.Type == Gui::kAtom_Para) LineSpacing = std::max(LineSpacing, Atom.Spacing);
        if (Atom.Type == Gui::kAtom_Page && Atom.Alignment == 3) Vertical.bBounded = false;
    }
    Vertical.Rise = LineSpacing;
    return Vertical;
}

void GuiFlowFuzzCheckPage(const Gui::FlowItemImpl& Flow, const Gui::FlowPage& Page)
{
    const std::vector<Gui::FlowAtom>& Atoms = Flow.GetBook()->GetAtoms();
    const GuiFlowFuzzVertical Vertical = GuiFlowFuzzVerticalOf(Atoms);
    const int32_t End = Page.End < 0 ? static_cast<int32_t>(Atoms.size()) : Page.End;
    for (int32_t i = Page.First < 0 ? End : Page.First; i < End; ++i) {
        const Gui::FlowAtom& Atom = Atoms[i];
        if (Atom.Type != Gui::kAtom_Word && Atom.Type != Gui::kAtom_Item) continue;
        const bool bHeightKept =
            std::isfinite(Atom.Y) && (!Vertical.bBounded || GuiFlowFuzzInside(Atom.Y, Flow.GetHeight() + Vertical.Rise));
        QelFuzzRequire(GuiFlowFuzzInside(Atom.X, Flow.GetWidth()) && bHeightKept,
                       "every placed word and item is finite, inside the flow's width and no lower than its bottom");
    }
}

void GuiFlowFuzzWriteSeeds()
{
    const char* const kSeeds[][2] = {
        {"plain", "Hi {font Big}there, and welcome."},
        {"pages", "{Page TopPage}{Para Left}One two three.{Para}Four five.{Page}Six {item Button} seven"},
        {"corners", "{icon tl Badge}{icon br Button}{Para Just}aa bb cc dd ee ff gg hh ii jj kk"},
        {"broken", "{Page x {Pagex {font} {item} {icon tx Badge} {font Nope}} {"},
        {"fill", "{Page Fill}aa bb cc dd"},
        {"utf8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\x09\x0a\x01!"},
    };
    for (const auto& Seed : kSeeds) QelFuzzWriteSeed(Seed[0], Seed[1]);
    // The longest a table holds of the shapes that once took the search minutes: one- and
    // two-letter words, one-word pages, font tags, items, tabs and control bytes.
    const auto Repeat = [](const std::string& Piece) {
        std::string Text;
        while (Text.size() + Piece.size() <= 4095) Text += Piece;
        return Text;
    };
    QelFuzzWriteSeed("letters", Repeat("a "));
    QelFuzzWriteSeed("pairs", Repeat("ab "));
    QelFuzzWriteSeed("wordpages", Repeat("w{Page}"));
    QelFuzzWriteSeed("fonts", Repeat("{font Big}a {font StdFont}b "));
    QelFuzzWriteSeed("items", Repeat("{item Button} a "));
    QelFuzzWriteSeed("controls", Repeat("a\t\x01b\x1f"));
    // Shapes the finish bound once could not tell from ordinary texts: a word after a page tag too
    // wide for the top line beside a corner (the whole budget on the widest flow), a tall item with
    // a word too wide for every line beside a corner at its height and corners that together
    // narrow every line (every state of the small flow), one tall item ending a long paragraph,
    // and two-letter words with a few bytes changed, which once ran past the timeout.
    const std::string Letters = Repeat("a ").substr(0, 3800);
    QelFuzzWriteSeed("pagetop", "{icon tl Badge}" + Letters + "{Page}" + std::string(111, 'a'));
    QelFuzzWriteSeed("tallrun", "{icon tl Badge}" + Letters + "{item Badge}aaaaa");
    QelFuzzWriteSeed("narrowed", "{icon tl Badge}{icon bl Badge}" + Letters + std::string(15, 'a'));
    QelFuzzWriteSeed("tallend", Letters + "{item Badge}");
    std::string Changed = Repeat("ab ");
    const std::pair<size_t, char> kChanges[] = {{483, 'i'}, {805, '`'}, {2417, '\xd6'}, {2418, '\x9e'}, {2419, '\x9d'},
                                                {2420, '\xdf'}, {2421, '\x9e'}, {2422, '\x9d'}, {2423, '\xdf'}, {2424, '\x9e'}};
    for (const auto& [At, Byte] : kChanges) Changed[At] = Byte;
    QelFuzzWriteSeed("pairsbytes", Changed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    GuiFlowFuzzWriteSeeds();
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    Gui::ChatImpl::Init();
    Gui::DataLibImpl::Init();
    GuiTest::LoadFlowGuiFile();
    auto* pManager = new GrubsTest::FakeGraphicalResourceManager;
    pManager->fonts = {"Font", "Big"};
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, pManager);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string Bytes(reinterpret_cast<const char*>(pData), nSize);
    Gui::Text Source;
    Source.FromString(Bytes.c_str());  // up to the first NUL
    for (const GuiFlowFuzzSize& Size : kGuiFlowFuzzSizes) {
        Gui::Ref<Gui::FlowItemImpl> Flow(new Gui::FlowItemImpl);
        Flow->SetSize(Size.Width, Size.Height);
        Flow->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        Flow->SetText(Source);
        QelFuzzRequire(Flow->GetLastStateCount() <= Gui::FlowLayout::kMaxStates, "the layout keeps its state budget");
        for (int32_t Page = 0; Page < Flow->GetPageCount(); ++Page) {
            Flow->SetPage(Page);
            GuiFlowFuzzCheckPage(*Flow.Get(), Flow->GetView()->Pages[Page]);
            Flow->Draw(0, Gui::ChildLayout::Identity());
        }
        Flow->SetPage(Flow->GetPageCount());
        Flow->Unload();
        Flow->RemoveAll();
    }
    XString Plain(Bytes.c_str());
    Gui::FlowItemImpl::StripTags(Plain);
    Gui::ScreenImpl::RecycleHitRegions();
    return 0;
}
