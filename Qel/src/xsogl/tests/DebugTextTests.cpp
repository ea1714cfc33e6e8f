// The debug text overlay: its buffer parsed into screen-text lines, the font cut into cells, the
// font's attributes, and the screen-text handler's quads on a recording GL table.
#include "OglTestSupport.h"

#include "xsogl/XDebugText.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XOglDrawHandlers.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XS/IXResourceManager.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XScreenText.h"
#include "XS/XShape.h"
#include "XS/XTexFont.h"

#include "app/IXResourceManagers.h"

#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using OglTest::RecordingGl;

// One expected or actual line: its text and its start in pixels. The defaulted comparison is exact
// on the floats, which holds here because the expected positions are small whole numbers.
struct Line
{
    std::string text;
    float x, y;
    bool operator==(const Line&) const = default;
};

// gtest finds this when a comparison fails and prints a line as "AB"@4,8 in place of its raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << '"' << line.text << "\"@" << line.x << ',' << line.y;
}

// Text and position are parallel arrays, entry i of one belonging to entry i of the other. Copying
// them into Line values lets a whole overlay be compared at once.
std::vector<Line> LinesOf(const XScreenText& text)
{
    std::vector<Line> lines;
    for (uint32_t i = 0; i < text.GetTextCount(); ++i)
        lines.push_back({text.GetText()[i].CStr(), text.GetPosition()[i].x, text.GetPosition()[i].y});
    return lines;
}

// Only the format and sides are set and the pixels stay as Allocate leaves them, because the tests
// look at where cells lie and not at what they show.
QelPtr<XImage> FontImage(uint16_t uWidth, uint16_t uHeight)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(kImageFormat_A8);
    pImage->SetWidth(uWidth);
    pImage->SetHeight(uHeight);
    pImage->Allocate();
    return pImage;
}

QelPtr<IXResourceManager> SceneCache()
{
    IXResourceManager* pCache = nullptr;
    Qelmo::Get()->GetInstance(CLSID_XResourceManager)->QueryInterface(IID_IXResourceManager,
                                                                    reinterpret_cast<void**>(&pCache));
    QelPtr<IXResourceManager> pHeld;
    // QueryInterface has already added a reference for the caller. Attach takes that one over; an
    // ordinary assignment would add another and leak the first.
    pHeld.Attach(pCache);
    return pHeld;
}

class DebugTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image goes into the cache under this name first, because BuildDebugText gets the
        // font by name and fails when there is none.
        SceneCache()->AddImage("TestDebugFont", FontImage(256, 256));
        ASSERT_EQ(text.BuildDebugText("TestDebugFont"), S_OK);
        text.SetStartPosition(4, 8);
    }

public:
    // Passes the length along, so bytes after an embedded zero reach the buffer too.
    void Write(const std::string& bytes) { text.GetBuffer()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr); }

    XDebugText text;
};

TEST_F(DebugTextTest, TheBufferBecomesLinesPlacedByItsCommands)
{
    const struct
    {
        const char* pszName;
        std::function<void(DebugTextTest&)> write;
        // Text, x and y of each expected line. The start is (4, 8) and a newline moves down 12, so
        // the second line lies at 8 + 12 = 20. In the cut-short case the explicit length of 6
        // keeps the string from ending at its zero byte.
        std::vector<Line> lines;
    } cases[] = {
        {"two lines", [](DebugTextTest& t) { t.Write("AB\nCD"); }, {{"AB", 4, 8}, {"CD", 4, 20}}},
        {"a placed line and a return",
         [](DebugTextTest& t) {
             t.text.WriteDebugPosition(100, 50);
             t.Write("X");
             t.text.WriteDebugReturn();
             t.Write("Y");
         },
         {{"X", 100, 50}, {"Y", 4, 8}}},
        {"spaces advance the next line", [](DebugTextTest& t) { t.Write("  \nZ"); }, {{"  ", 4, 8}, {"Z", 4, 20}}},
        {"a command cut short ends the text", [](DebugTextTest& t) { t.Write(std::string("Q\0@@\x01\x02", 6)); }, {{"Q", 4, 8}}},
        {"formatted text", [](DebugTextTest& t) { t.text.WriteDebugText("%d fps", 60); }, {{"60 fps", 4, 8}}},
    };
    for (const auto& c : cases) {
        c.write(*this);
        text.FillScreenText();
        EXPECT_EQ(LinesOf(*text.GetScreenText()), c.lines) << c.pszName;
        // All cases share one overlay, so drawing must empty it or a case would see the lines of
        // the one before. It does so even with no action to draw with.
        EXPECT_EQ(text.DrawDebugText(nullptr), S_OK);
        EXPECT_EQ(text.GetScreenText()->GetTextCount(), 0u) << c.pszName;
    }
}

TEST_F(DebugTextTest, TheFontIsCutIntoCellsFromTheTopAndCarriesTheOverlayState)
{
    XTexFont* pFont = text.GetFont();
    ASSERT_EQ(pFont->GetCellCount(), 256u);
    XFontRect cell{};
    ASSERT_TRUE(pFont->GetCellRect(65, &cell));
    // Cell 65 is 4 * 16 + 1, so row 4, column 1 of a 16 by 16 grid. Across it runs from 1/16 to
    // 2/16. Rows count from the top while v grows upwards, so its top edge is 1 - 4/16 = 12/16 and
    // its bottom 11/16.
    EXPECT_EQ(cell, (XFontRect{1.0f / 16, 11.0f / 16, 2.0f / 16, 12.0f / 16}));
    ASSERT_TRUE(pFont->GetCellRect(0, &cell));
    EXPECT_EQ(cell.v1, 1.0f);

    // Sides that are no multiple of 16 give whole cells only.
    QelPtr<XTexFont> pSmall = new XTexFont;
    // 40 / 16 gives 2 whole columns and 20 / 16 gives 1 whole row, so 2 cells; the remaining 8
    // columns and 4 rows of pixels belong to none.
    XDebugText::BuildFontCells(pSmall, FontImage(40, 20));
    EXPECT_EQ(pSmall->GetCellCount(), 2u);

    std::vector<std::string> classes;
    for (uint32_t i = 0; i < pFont->GetAttributeCount(); ++i) classes.push_back(pFont->GetAttribute(i)->GetClass()->GetName());
    EXPECT_EQ(classes, (std::vector<std::string>{"XDepthTest", "XLightingEnable", "XAlphaTest", "XBlendModeGL", "XCullFace"}));
    EXPECT_STREQ(text.GetShape()->GetName().CStr(), "Debug Text");
}

// A failed build leaves an object that can still be written to and drawn, so callers need not
// guard these calls after the failure.
TEST(DebugTextFont, AMissingFontImageLeavesTheOverlayEmpty)
{
    XDebugText text;
    EXPECT_EQ(text.BuildDebugText("NoSuchFontImage.tga"), E_FAIL);
    text.WriteDebugText("lost");
    EXPECT_EQ(text.DrawDebugText(nullptr), S_OK);
}

// Puts a fresh API state behind the global pointer and creates a draw action that has already
// begun a traversal, so a test can dispatch to it directly.
class ScreenTextDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = g_pApiState;
        g_pApiState = &m_state;
        IXOglDrawAction* pAction = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction));
        ASSERT_NE(pAction, nullptr);
        action = static_cast<XOglDrawAction*>(pAction);
        // CreateInstance handed out a reference of its own. It is released only after the smart
        // pointer has taken one; the other way round the action would be destroyed in between.
        pAction->Release();
        // Takes the GL calls that BeginApply makes, so they neither need a context nor turn up in
        // the test's own recording.
        RecordingGl quiet;
        action->BeginApply(nullptr);
    }

    // m_state goes with the fixture, so the global must stop pointing at it.
    void TearDown() override { g_pApiState = m_pPrevious; }

    XglApiState m_state;
    XglApiState* m_pPrevious = nullptr;
    QelPtr<XOglDrawAction> action;
};

TEST_F(ScreenTextDrawTest, CharactersAreSquaresOfTheLineSizeAndSpacesOnlyAdvance)
{
    QelPtr<XTexFont> font = new XTexFont;
    XDebugText::BuildFontCells(font, FontImage(256, 32));  // 32 cells: "A" (65) has none
    QelPtr<XScreenText> screen = new XScreenText;
    // A space and then the character with code 1, at a fractional position that has to be
    // truncated to (10, 20).
    screen->AddText(" \x01", {10.5f, 20.9f}, 12, {1, 0, 0.5f, 0.5f});
    screen->AddText("A", {0, 0}, 8, {1, 1, 1, 1});

    RecordingGl gl;
    action->SetCurrentFont(font);
    action->RefreshMethods();
    EXPECT_EQ(Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), screen), S_OK);
    std::vector<std::string> vertices;
    for (const std::string& call : gl.Calls())
        if (call.rfind("glVertex2i", 0) == 0) vertices.push_back(call);
    // Cell 1 one square right of the line's truncated position, drawn bottom-left first.
    EXPECT_EQ(vertices, (std::vector<std::string>{"glVertex2i 0x16 0x20", "glVertex2i 0x22 0x20", "glVertex2i 0x22 0x14",
                                                  "glVertex2i 0x16 0x14"}));
    // The colour is set for both lines, also for the one whose character has no cell, while
    // glBegin comes once in all.
    EXPECT_EQ(gl.Count("glColor4fv"), 2u);
    EXPECT_EQ(gl.Count("glBegin"), 1u);
    EXPECT_EQ(gl.Count("glPopMatrix"), 2u);

    // Without a texture font nothing is drawn.
    gl.ClearCalls();
    action->SetCurrentFont(nullptr);
    Dispatch(static_cast<XActionBase*>(static_cast<XOglDrawAction*>(action)), screen);
    EXPECT_EQ(gl.Count("glBegin"), 0u);
}

}  // namespace
