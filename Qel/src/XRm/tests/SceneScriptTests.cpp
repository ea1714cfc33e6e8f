/*
 * Parses short scene scripts and checks the answer, the diagnostic lines and the surfaces,
 * canvases, passes and layers left in the script. The fixture installs a sink that collects
 * diagnostics in one list shared by the tests, so a test that parses several scripts has to clear
 * that list or look at its last line. A resolve step after the parse links passes, canvases and
 * shadow sources, and its failures follow those of the text. The last test hands two scripts to
 * the resource manager in turn and follows what moves from the old layers to the new.
 */
#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"

#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XLight.h"
#include "XS/XLightScope.h"

#include "XBase/QelmoImpl.h"
#include "XBase/IXSerializable.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sink lambda captures nothing, so the lines go to storage that lives as long as the program
// and is reached through this function.
std::vector<std::string>& SceneDiagnostics()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

void NoSceneCallback(SceneLayerCallback*, XString) {}
// A second function, distinct from the first, lets a test tell by address which of two
// registrations under one name was kept.
void OtherSceneCallback(SceneLayerCallback*, XString) {}

// A 1280 x 720 script with the game's five callbacks registered; diagnostics are collected.
class SceneScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives each test, so lines from the test before have to go before
        // FirstDiagnostic can be trusted.
        SceneDiagnostics().clear();
        SceneScript::SetDiagnosticSink([](const char* pszLine) { SceneDiagnostics().push_back(pszLine); });
        m_pScript = new SceneScript(1280, 720);
        // A new script starts without a reference: the first AddRef answers 1, as ModelOperations
        // checks. TearDown gives this one back.
        m_pScript->AddRef();
        // Registration has to come before Parse, because a Call Function with an unknown name
        // fails the parse.
        for (const char* pszName : {"ClearZ", "DisableActivePass", "UpdateLandscape", "EnableAlphaWrite", "DisableAlphaWrite"})
            m_pScript->RegisterCallback(&NoSceneCallback, pszName);
    }

    void TearDown() override
    {
        m_pScript->Release();
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // An empty list reads as "", which lets the case table expect silence with the same comparison
    // as a message.
    std::string FirstDiagnostic() const { return SceneDiagnostics().empty() ? "" : SceneDiagnostics().front(); }

    SceneScript* m_pScript = nullptr;
};

// One row of the parse table. Further lines may follow the first, for instance from the resolve
// step, and are not compared.
struct SceneParseCase
{
    const char* pszText;
    // A row can expect E_FAIL with a message from either stage: the reading of the text or the
    // resolve step after it.
    HRESULT hrExpected;
    const char* pszDiagnostic;  // the first line given, "" for none
};

TEST_F(SceneScriptTest, ParseAnswersAndFirstDiagnostics)
{
    // Several rows turn on small points of the grammar. An empty text parses, but one holding
    // nothing but comments fails. A percent sign stands before its number, so in "50%" the width
    // is 50 and the sign is met where Height is due. Spaces count: "{}" is a pass without layers
    // while "{ }" fails looking for a layer name, and the viewport with spaces after its commas
    // fails although PassHeaderAttributesAndLayers parses one written without them. A diagnostic
    // may itself hold a line break, as the one for an invalid canvas does.
    const SceneParseCase cases[] = {
        {"", S_OK, ""},
        {"  // only a comment\n /* and a block */ ", E_FAIL, "Expected a surface/canvas/pass definition"},
        {"/*/Define Pass 'P' Using Canvas None {}", S_OK, ""},
        {"Define Pass 'P' Using Canvas None {} /* never closed", S_OK, ""},
        {"Define Surface 'S' Format 'RGB8' Width 50% Height 10", E_FAIL, "Expected Height"},
        {"Define Surface 'S' Format 'RGB9' Width 1 Height 1", E_FAIL, "Invalid surface format specified: RGB9"},
        {"Define Surface 'S' Format 'RGB8' Width 1 Height 1 Define Surface 'S'", E_FAIL, "S defined twice"},
        {"Define Surface 'S' Format 'RGB8' Width 1 Height 1 MinFilter Nearest", E_FAIL, "Expected a MinFilter string"},
        {"Define Canvas 'C' Colour Nonesuch Depth None", E_FAIL, "Expected 'Depth'"},
        {"Define Canvas 'C' Colour 'Missing' Depth None", E_FAIL, "Surface Missing not found"},
        {"Define Pass 'P' Using Canvas 'Nowhere' {}", E_FAIL, "Invalid canvas specified: Nowhere\nAvailable canvases are:"},
        {"Define Pass 'P' Using Canvas None Viewport(0, 0, %50, %50) {}", E_FAIL, "Expected ')'"},
        {"Define Pass 'P' Using Canvas None Clear Colour(255,128,0, 255) {}", E_FAIL, "Expected ) after Clear Colour"},
        {"Define Pass 'P' Using Canvas None Sideways {}", E_FAIL, "Syntax error reading pass description"},
        {"Define Pass 'P' Using Canvas None { }", E_FAIL, "Error reading layer name in pass P"},
        {"Define Pass 'P' Using Canvas None {'A' Sort(State ,BackToFront) 'B'}", E_FAIL, "Unrecognised sorting method"},
        {"Define Pass 'P' Using Canvas None {Sort(State 'A'}", E_FAIL, "Comma expected after Sort command"},
        {"Define Pass 'P' Using Canvas None {Shared 'Main:Sky'}", E_FAIL,
         "A layer name must not contain a reference to another pass"},
        {"Define Pass 'P' Using Canvas None {Disabled Shared 'Sky'}", E_FAIL,
         "You cannot specify a shared layer as being disabled"},
        {"Define Pass 'P' Using Canvas None {'A' Call Function 'Nope'}", E_FAIL, "Function Nope has not been registered"},
        {"Define Pass 'P' Using Canvas None {Call Function 'ClearZ' 'A'}", E_FAIL,
         "You can only specify a callback AFTER a layer - create a dummy layer in necessary."},
        {"Define Pass 'P' Using Canvas None Expected", E_FAIL, "Syntax error reading pass description"},
        // Damaged texts fail the block without reading past the end or dividing by zero.
        {"Define Pass 'P' Using Canvas None Viewport(0", E_FAIL, "Expected ','"},
        {"Define Pass 'P' Using Canvas None Clear Colour", E_FAIL, "Expected '('"},
        {"Define Pass 'P' Using Canvas None {'A'", E_FAIL, "Error reading layer name in pass P"},
        {"Define Surface 'S' Format 'RGB8' Width 1/0 Height 1", E_FAIL, "Division by zero in dimension"},
        {"Define Surface 'S' Format 'RGB8' Width 40000 Height 1", E_FAIL, "Dimension out of range"},
        {"Define Surface 'S' Format 'RGB8' Width 1 Height %99999999999", E_FAIL, "Dimension out of range"},
        {"Define Pass 'P' Using Canvas None Viewport(0,0,3000000000,1) {}", E_FAIL, "Dimension out of range"},
        // Resolve's checks, also after a failing block.
        {"Define Canvas 'C' Colour None Depth None", E_FAIL, "Canvas C (0) has no surfaces"},
        {"Define Pass 'Sun' Using Canvas None {} Define Pass 'P' Using Canvas None Shadow From 'Sun' {}", E_FAIL,
         "Shadow passes MUST have a valid canvas or a shadow texture will not be produced."},
        {"Define Pass 'P' Using Canvas None Shadow From 'Moon' {}", E_FAIL, "Pass P (0) has an invalid shadow source (Moon)"},
        {"Define Pass 'P' Canvas None {}", E_FAIL, "Expected 'Using Canvas'"},
    };
    for (const SceneParseCase& c : cases) {
        SCOPED_TRACE(c.pszText);
        // Each row gets its own script. Many rows define a surface 'S', and on a shared script the
        // second of them would fail as defined twice.
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        // Rows that call 'ClearZ' need it registered, while 'Nope' has to stay unknown.
        pScript->RegisterCallback(&NoSceneCallback, "ClearZ");
        // Without this, FirstDiagnostic would go on answering with the first failing row's line.
        SceneDiagnostics().clear();
        QelAssertCapture capture;
        EXPECT_EQ(pScript->Parse(c.pszText), c.hrExpected);
        // The left side is a std::string, so the texts are compared, not the pointers.
        EXPECT_EQ(FirstDiagnostic(), c.pszDiagnostic);
        pScript->Release();
    }
}

TEST_F(SceneScriptTest, AFailingBlockStillHasItsCanvasCheckedAndKeepsEarlierBlocks)
{
    // Up and Down are no sorting methods, so the pass block fails after its two layer names have
    // been read. The canvas block before it is complete.
    EXPECT_EQ(m_pScript->Parse("Define Canvas 'C' Colour None Depth None\n"
                               "Define Pass 'P' Using Canvas None { 'A' 'B' Sort(Up,Down) }"),
              E_FAIL);
    // Blocks read before the failure stay in the script, so a failed Parse does not leave it
    // empty.
    EXPECT_EQ(m_pScript->GetCanvasCount(), 1u);
    EXPECT_EQ(m_pScript->GetPassCount(), 0u) << "the failing pass is not added";
    // Layers enter the script as their names are read, ahead of the pass that lists them.
    EXPECT_EQ(m_pScript->GetLayerCount(), 2u) << "its layers are";
    // Resolve's failure is given after the parse error.
    EXPECT_EQ(SceneDiagnostics().back(), "Canvas C (0) has no surfaces");
}

TEST_F(SceneScriptTest, SurfaceDimensionsFiltersAndClamping)
{
    // Fractions and percentages are taken of the script's 1280 x 720: %50 of 1280 is 640, 1/3 of
    // 720 is 240, and -1/2 of 1280 is -640, so a negative size is accepted here.
    ASSERT_EQ(m_pScript->Parse("Define Surface 'Half' Format 'ARGB8' Width %50 Height 1/3 MinFilter 'Point' Clamp 'Yes'\n"
                               "Define Surface 'Neg' Format 'DEPTH24STENCIL8' Width -1/2 Height 7 MagFilter 'Nearest' "
                               "Clamp 'False'\n"
                               "Define Surface 'Min' Format 'RGBF' Width 1 Height 1 MinFilter 'Nearest' MagFilter 'Linear'"),
              S_OK);
    const SceneSurfaceDef* pHalf = m_pScript->FindSurface("Half");
    ASSERT_NE(pHalf, nullptr);
    EXPECT_EQ(pHalf->format, 1u);
    EXPECT_EQ(pHalf->width, 640);
    EXPECT_EQ(pHalf->height, 240);
    // The size is kept as written beside the computed number. TextFormOfAParsedScript sees %50
    // come out again, not 640.
    EXPECT_STREQ(pHalf->widthText.CStr(), "%50");
    EXPECT_STREQ(pHalf->heightText.CStr(), "1/3");
    EXPECT_EQ(pHalf->minFilter, 2u) << "'Point' changes nothing";
    EXPECT_TRUE(pHalf->clamp) << "'Yes' changes nothing";
    // GetSurface counts in the order of definition, so 1 is 'Neg'.
    const SceneSurfaceDef* pNeg = m_pScript->GetSurface(1);
    EXPECT_EQ(pNeg->format, 36u);
    EXPECT_EQ(pNeg->width, -640);
    // 'Neg' names no MinFilter and keeps the same 2 that 'Half' has. Its MagFilter 'Nearest' gives
    // 1.
    EXPECT_EQ(pNeg->minFilter, 2u);
    EXPECT_EQ(pNeg->magFilter, 1u);
    EXPECT_FALSE(pNeg->clamp);
    const SceneSurfaceDef* pMin = m_pScript->GetSurface(2);
    // The two filters are set apart from each other: 'Nearest' gives 1 for one and 'Linear' gives
    // 2 for the other.
    EXPECT_EQ(pMin->minFilter, 1u);
    EXPECT_EQ(pMin->magFilter, 2u);
    // 1280 / 3 truncates.
    ASSERT_EQ(m_pScript->Parse("Define Surface 'Third' Format 'RGB8' Width 1/3 Height 1"), S_OK);
    // 1280 / 3 is 426.67, and the fraction is dropped, not rounded up to 427.
    EXPECT_EQ(m_pScript->FindSurface("Third")->width, 426);

    // The values before any parsing. Clamp starts as true, which is why 'Half' still has it after
    // 'Yes', and only the 'False' of 'Neg' turns it off.
    const SceneSurfaceDef fresh;
    EXPECT_EQ(fresh.format, 39u);
    EXPECT_EQ(fresh.width, -1);
    EXPECT_EQ(fresh.height, -1);
    EXPECT_TRUE(fresh.clamp);
}

TEST_F(SceneScriptTest, PassHeaderAttributesAndLayers)
{
    // One script covers the header attributes and the layer prefixes. 'Main' draws on a 256 x 128
    // canvas, 'Screen' has none, and the third pass has no name.
    ASSERT_EQ(m_pScript->Parse(
                  "Define Surface 'Col' Format 'RGB8' Width 256 Height 128\n"
                  "Define Canvas 'C' Colour 'Col' Depth None NoResolve\n"
                  "Define Pass 'Main' Code 'ABCDEF' Using Canvas 'C' Viewport(0,0,%50,%50) Clear Colour(255,128,0,300)"
                  " Clear Depth Disabled\n"
                  "{\n"
                  "  Disabled Code 'AB' 'Sky' Call Function 'UpdateLandscape'('now')\n"
                  "  Sort( Unsorted,Unsorted) Shared 'Gui' 'Land' Disabled }\n"
                  "Define Pass 'Screen' Using Canvas None Viewport(%50,0,1/2,%50) { Shared 'Gui' Call Function 'ClearZ' 'Sky' }\n"
                  "Define Pass Using Canvas None {}"),
              S_OK)
        << FirstDiagnostic();
    ASSERT_EQ(m_pScript->GetPassCount(), 3u);
    const ScenePass* pMain = m_pScript->FindPass("Main");
    // A code holds four characters, the first in the lowest byte: A is 0x41, B 0x42, C 0x43 and D
    // 0x44. The E and F of 'ABCDEF' are dropped.
    EXPECT_EQ(*pMain->GetCode(), 0x44434241u);
    EXPECT_EQ(pMain->GetCanvasIndex(), 0);
    float afViewport[4];
    pMain->GetViewport(afViewport);
    // Half of the canvas's 256 x 128 is 128 x 64. Taken of the screen it would be 640 x 360.
    EXPECT_EQ(std::vector<float>(afViewport, afViewport + 4), (std::vector<float>{0, 0, 128, 64})) << "the canvas's size";
    const float* pColour = pMain->GetClearColour();
    // Components are divided by 255 without clamping, so 300 gives about 1.18. The division is
    // done in double and then narrowed, and the expected values do the same so that they match
    // exactly.
    EXPECT_EQ(std::vector<float>(pColour, pColour + 4),
              (std::vector<float>{1.0f, static_cast<float>(128 / 255.0), 0.0f, static_cast<float>(300 / 255.0)}));
    EXPECT_TRUE(pMain->GetClearColourFlag());
    EXPECT_TRUE(pMain->GetClearDepthFlag());
    // The Disabled at the end of the header belongs to the pass, although it follows Clear Depth,
    // whose flag is still set.
    EXPECT_FALSE(pMain->IsEnabled());
    // NoResolve is written after the Depth entry here, and it clears the depth flag.
    EXPECT_FALSE(m_pScript->GetCanvas(0)->resolveDepth);

    // Layers in creation order: a pending Disabled before "}" has no effect.
    ASSERT_EQ(m_pScript->GetLayerCount(), 4u);
    // A layer that is not shared is stored under its pass's name, a colon and its own name, so two
    // passes can each have a 'Sky'. A shared one keeps its bare name.
    const SceneLayer* pSky = m_pScript->FindLayer("Main:Sky");
    ASSERT_NE(pSky, nullptr);
    EXPECT_FALSE(pSky->IsEnabled());
    // A shorter code leaves the upper bytes zero: 'AB' gives 0x41 and then 0x42 above it.
    EXPECT_EQ(*pSky->GetCode(), 0x4241u);
    ASSERT_EQ(pSky->GetNumCallbacks(), 1u);
    XString text;
    pSky->GetCallbackName(text, 0);
    EXPECT_STREQ(text.CStr(), "UpdateLandscape");
    pSky->GetCallbackArgument(text, 0);
    EXPECT_STREQ(text.CStr(), "now");
    // The shared layer is one layer drawn by both passes; a callback binds to the pass's last layer.
    const int32_t iGui = m_pScript->FindLayerIndex("Gui");
    // Slots in a pass follow the text and hold the layer's index in the script: 'Sky' is in slot
    // 0, 'Gui' in 1 and 'Land' in 2.
    EXPECT_EQ(pMain->GetLayer(1), iGui);
    EXPECT_EQ(m_pScript->GetPass(1)->GetLayer(0), iGui);
    // The callback was written in 'Screen', after its Shared 'Gui'. It sits on the layer, so
    // 'Main' draws 'Gui' with it too.
    EXPECT_EQ(m_pScript->GetLayer(static_cast<uint32_t>(iGui))->GetNumCallbacks(), 1u);
    const SceneLayer* pLand = m_pScript->FindLayer("Main:Land");
    // Both start at a value other than the expected one, so a GetSort that wrote nothing would be
    // noticed.
    SceneSortMode first = kSceneSort_State;
    SceneSortMode second = kSceneSort_State;
    // Either pointer may be null when just one of the two modes is wanted.
    pLand->GetSort(&first, nullptr);
    pLand->GetSort(nullptr, &second);
    // The Sort is written ahead of Shared 'Gui' yet is read back from 'Land', the next layer with
    // a name of its own.
    EXPECT_EQ(first, kSceneSort_Unsorted);
    EXPECT_EQ(second, kSceneSort_Unsorted);
    EXPECT_TRUE(pLand->IsEnabled()) << "pending values apply to named layers only";
    // The code given to 'Sky' is used up there and does not carry over to 'Land'.
    EXPECT_EQ(*pLand->GetCode(), 0u);
    EXPECT_NE(m_pScript->FindLayer("Screen:Sky"), nullptr);

    // Without a canvas the screen is the reference.
    m_pScript->GetPass(1)->GetViewport(afViewport);
    // On the 1280 x 720 screen, %50 and 1/2 of the width are both 640, and %50 of the height is
    // 360.
    EXPECT_EQ(std::vector<float>(afViewport, afViewport + 4), (std::vector<float>{640, 0, 640, 360}));
    // A pass without a name gets this one, so GetName still has a text to give.
    EXPECT_STREQ(m_pScript->GetPass(2)->GetName().CStr(), "UNDEFINED");
}

TEST_F(SceneScriptTest, ALayerNamedTwiceInOnePassIsDrawnAsItsFirst)
{
    // Both layers are created under the name P:A. The pass finds its layers by name, and the first
    // match is taken for both slots, so the second layer is stored but not drawn.
    ASSERT_EQ(m_pScript->Parse("Define Pass 'P' Using Canvas None {'A' 'A'}"), S_OK);
    EXPECT_EQ(m_pScript->GetLayerCount(), 2u);
    EXPECT_EQ(m_pScript->GetPass(0)->GetLayer(0), 0);
    EXPECT_EQ(m_pScript->GetPass(0)->GetLayer(1), 0);
}

TEST_F(SceneScriptTest, ResolveLinksShadowSourcesAndRefusesOrdinaryPassesOnTheirTargets)
{
    // Used twice: alone it resolves, and with one more pass appended it must fail.
    const char* pszShadows =
        "Define Surface 'Map' Format 'DEPTH24' Width 512 Height 512\n"
        "Define Canvas 'Shadow' Colour None Depth 'Map'\n"
        "Define Pass 'Sun' Using Canvas 'Shadow' { 'Casters' }\n"
        "Define Pass 'Main' Using Canvas None Shadow From 'Sun' { 'World' }\n";
    ASSERT_EQ(m_pScript->Parse(pszShadows), S_OK) << FirstDiagnostic();
    // The link is made from the name: 'Main' names 'Sun', which makes 'Sun' a shadow pass and the
    // depth surface of its canvas a shadow target.
    EXPECT_EQ(m_pScript->FindPass("Main")->GetShadowSource(), m_pScript->FindPass("Sun"));
    EXPECT_TRUE(m_pScript->FindPass("Sun")->IsShadowPass());
    EXPECT_TRUE(m_pScript->FindSurface("Map")->shadowTarget);

    // A fresh script is needed, since the fixture's already holds 'Map' and a surface cannot be
    // defined twice.
    SceneScript* pScript = new SceneScript(1280, 720);
    pScript->AddRef();
    // 'Other' draws on the shadow canvas, but no pass names it as a shadow source.
    EXPECT_EQ(pScript->Parse((std::string(pszShadows) + "Define Pass 'Other' Using Canvas 'Shadow' {}").c_str()), E_FAIL);
    // The list now holds the lines of both scripts, so the newest one is read from its end.
    EXPECT_EQ(SceneDiagnostics().back(), "Shadow target surface Map (0) is referenced by a none-shadow pass (Other)");
    pScript->Release();

    // Canvases whose surfaces differ in size fail; one surface alone passes.
    pScript = new SceneScript(1280, 720);
    pScript->AddRef();
    // 'A' is 2 x 2 and 'B' is 2 x 3, so a difference in one direction is enough.
    EXPECT_EQ(pScript->Parse("Define Surface 'A' Format 'RGB8' Width 2 Height 2\n"
                             "Define Surface 'B' Format 'DEPTH24' Width 2 Height 3\n"
                             "Define Canvas 'Mixed' Colour 'A' Depth 'B'\n"
                             "Define Canvas 'Alone' Colour 'A' Depth None\n"),
              E_FAIL);
    // This being the last line also shows that 'Alone', defined after 'Mixed', gave none.
    EXPECT_EQ(SceneDiagnostics().back(), "Surfaces referenced by canvas Mixed (0) are different sizes");
    pScript->Release();
}

TEST_F(SceneScriptTest, TextFormOfAParsedScript)
{
    // Prefixes, filters, a callback argument, a shared layer and a shadow source are all present,
    // so that the text form of each can be compared below.
    ASSERT_EQ(m_pScript->Parse("Define Surface 'Col' Format 'RGBAF' Width %50 Height 720 MagFilter 'Nearest' Clamp 'False'\n"
                               "Define Canvas 'C' Colour 'Col' NoResolve Depth None\n"
                               "Define Pass 'Main' Code 'AB' Using Canvas 'C' Clear Colour(255,127,0,255) Clear Depth"
                               " Viewport(1,2,3,4) Disabled\n"
                               "{ Disabled Sort(FrontToBack,State) Code 'xy' 'Sky' Call Function 'ClearZ'('arg') Shared 'Gui' }\n"
                               "Define Pass 'Shadow' Using Canvas None Shadow From 'Main' {}"),
              S_OK)
        << FirstDiagnostic();
    XString text;
    // The comparison is exact, down to the tabs and the spaces before line ends, so a change to
    // ToText's spacing has to be made here as well.
    EXPECT_STREQ(m_pScript->ToText(text).CStr(),
                 "Define Surface 'Col' Format 'RGBAF' Width %50 Height 720 MagFilter 'Nearest'\n"
                 "\n"
                 "Define Canvas 'C' Colour 'Col' NoResolve Depth None\n"
                 "\n"
                 "Define Pass 'Main' Code 'AB' Using Canvas 'C' Clear Colour(255,127,0,255) Clear Depth \n"
                 "{\n"
                 "\tDisabled Sort(FrontToBack,State) Code 'xy' 'Sky' \n"
                 "\tCall Function 'ClearZ'arg\n"
                 "\tShared 'Gui'  \n"
                 "}\n"
                 "Define Pass 'Shadow' Using Canvas 'None' Shadow From 'Main' \n"
                 "{\n"
                 "}\n");
    // 0.5 * 255 is 127.5, and the text form drops the fraction to give 127.
    const float afColour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ScenePass pass;
    pass.SetClearColour(afColour);
    pass.GetClearColourText(text);
    EXPECT_STREQ(text.CStr(), "255,127,0,255");
}

TEST_F(SceneScriptTest, ModelOperations)
{
    // The test makes its own script so that it can check the reference count from the first AddRef
    // to the last Release.
    SceneScript* pScript = new SceneScript(1280, 720);
    EXPECT_EQ(pScript->AddRef(), 1u);
    // Starts as a pointer that is not null, so that the refusal can be seen to clear it.
    void* pInterface = this;
    EXPECT_EQ(pScript->QueryInterface(IID_IXUnknown, &pInterface), E_NOTIMPL);
    EXPECT_EQ(pInterface, nullptr);
    // Two passes may share a name, unlike two surfaces. FindPass then gives the first.
    ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'A' 'B'} Define Pass 'P' Using Canvas None {}"), S_OK);
    auto* pSame = new SceneLayer;
    // The name of a layer already in the script. Adding it succeeds, and lookup by name still
    // gives index 0.
    pSame->SetName("P:A");
    EXPECT_EQ(pScript->AddLayer(pSame), S_OK);
    EXPECT_EQ(pScript->FindLayerIndex("P:A"), 0);
    EXPECT_EQ(pScript->FindPass("P"), pScript->GetPass(0));
    EXPECT_EQ(pScript->RemoveLayer(pSame), 1);
    EXPECT_EQ(pScript->RemovePass(pScript->GetPass(0)), 1);
    EXPECT_EQ(pScript->RemoveSurface(nullptr), 1);
    EXPECT_EQ(pScript->RemoveCanvas(nullptr), 1);
    // P:A, P:B and the added layer are all still there after RemoveLayer answered 1.
    EXPECT_EQ(pScript->GetLayerCount(), 3u);
    pScript->ReindexLayers();
    // Reindexing writes each layer's place in the list into the layer, and the added one is third.
    EXPECT_EQ(pSame->GetIndex(), 2);
    EXPECT_EQ(pScript->RegisterCallback(&OtherSceneCallback, "Cb"), S_OK);
    // A name that is taken is refused and keeps its first function, as the lookup below shows.
    EXPECT_EQ(pScript->RegisterCallback(&NoSceneCallback, "Cb"), E_FAIL);
    EXPECT_EQ(pScript->FindCallback("Cb"), &OtherSceneCallback);

    ScenePass* pPass = pScript->GetPass(0);
    // The list of layer indices goes from 0, 1 to 0, 1, 0, and the removal then leaves 1, 0. One
    // entry goes, not each one with that index.
    pPass->AddLayer(0);
    pPass->RemoveLayer(0);
    ASSERT_EQ(pPass->GetLayerCount(), 2u);
    EXPECT_EQ(pPass->GetLayer(0), 1);
    EXPECT_EQ(pPass->GetLayer(1), 0);
    const float afColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    pPass->SetClearColour(afColour);
    // Null switches the clearing off but leaves the stored colour alone, so the 0.75 can still be
    // read.
    pPass->SetClearColour(nullptr);
    EXPECT_FALSE(pPass->GetClearColourFlag());
    EXPECT_EQ(pPass->GetClearColour()[2], 0.75f);
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XInteriorNode));
    pPass->SetCanvas(pObject);
    // Setting an index drops the canvas object set just before. The index is stored unchecked:
    // this script has no canvases at all.
    pPass->SetCanvasIndex(3);
    EXPECT_EQ(pPass->GetCanvas(), nullptr);
    EXPECT_EQ(pPass->GetCanvasIndex(), 3);

    // An object is found by both parts of its key, and letter case counts.
    pScript->AddKeyedObject(pObject, "Canvas", "Main");
    EXPECT_EQ(pScript->FindKeyedObject("Canvas", "Main"), pObject);
    EXPECT_EQ(pScript->FindKeyedObject("Canvas", "main"), nullptr);

    {
        // Each index below is the first one past the end: two passes, no canvases, three layers,
        // no surfaces and two entries in pPass. Layer 0 has no callbacks, and the second pass has
        // no layers. The getters answer null, or -1 where an index is returned.
        QelAssertCapture capture;
        EXPECT_EQ(pScript->GetPass(2), nullptr);
        EXPECT_EQ(pScript->GetCanvas(0), nullptr);
        EXPECT_EQ(pScript->GetLayer(3), nullptr);
        EXPECT_EQ(pScript->GetSurface(0), nullptr);
        EXPECT_EQ(pPass->GetLayer(2), -1);
        EXPECT_EQ(pScript->GetLayer(0)->GetCallback(0), nullptr);
        EXPECT_EQ(pScript->GetPassLayer(1, 0), nullptr);
        // Saw is given the text of the failed condition, so rewording such a check in the library
        // means changing it here too.
        EXPECT_TRUE(capture.Saw("uCanvasIndex < m_pImpl->m_Canvases.size() && \"Invalid canvas index\""));
        EXPECT_TRUE(capture.Saw("uLayerIndex < m_pImpl->m_Layers.size() && \"Invalid layer index\""));
        EXPECT_TRUE(capture.Saw("__n < size()"));
        EXPECT_TRUE(capture.Saw("uIndex<GetNumCallbacks()"));
    }
    pPass->SetCanvasIndex(-1);
    // Zero shows that nothing else still held a reference to the script.
    EXPECT_EQ(pScript->Release(), 0u);
}

TEST_F(SceneScriptTest, EachLayerHoldsARootAGroupAndALightScope)
{
    ASSERT_EQ(m_pScript->Parse("Define Pass 'P' Using Canvas None {'A'}"), S_OK);
    SceneLayer* pLayer = m_pScript->GetLayer(0);
    ASSERT_NE(pLayer->GetRoot(), nullptr);
    ASSERT_EQ(pLayer->GetRoot()->GetChildCount(), 1u);
    // The group hangs below the root from the start, so what is put into the group is reached from
    // the root.
    EXPECT_EQ(pLayer->GetRoot()->GetChild(0), pLayer->GetGroup());
    XLightScope* pScope = pLayer->GetLightScope();
    ASSERT_NE(pScope, nullptr);
    // The link runs both ways: the group's core is the scope, and the scope names the group.
    EXPECT_EQ(pLayer->GetGroup()->GetCore(), pScope);
    EXPECT_EQ(pScope->GetGroupNode(), pLayer->GetGroup());
    // A plain interior node stands in for a light, because AddLight takes a container and this
    // test looks at the count alone.
    QelPtr<IXUnknown> pLight(Qelmo::Get()->CreateObject(CLSID_XInteriorNode));
    pLayer->AddLight(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pLight))));
    EXPECT_EQ(pScope->GetLightCount(), 1u);
    pLayer->ClearLights();
    EXPECT_EQ(pScope->GetLightCount(), 0u);
    // The script's end takes the layer's nodes with it; the sanitizer build finds any ring left.
}

QelPtr<XNode> NewSceneTestNode()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(CLSID_XInteriorNode));
    // The casts go down one base at a time from the factory's interface pointer. They are not
    // checked at run time, so the class created above has to be an XNode.
    return static_cast<XNode*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

TEST_F(SceneScriptTest, ANewScriptTakesOverTheOldLayersContentAndCamera)
{
    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    EXPECT_EQ(pManager->GetLayerRoot("Main:A"), nullptr) << "no script, no layers";
    ASSERT_EQ(m_pScript->Parse("Define Pass 'Main' Using Canvas None {'A' 'Gone'}"), S_OK);
    SceneLayer* pOld = m_pScript->FindLayer("Main:A");
    const QelPtr<XNode> pInstanceRoot = NewSceneTestNode();
    const QelPtr<XNode> pContent = NewSceneTestNode();
    // Appended after the layer's own group, so the old root holds the group first and this node
    // second.
    pOld->GetRoot()->AppendChild(pInstanceRoot);
    // Content inside the group is carried over separately from the root's other children, so the
    // test puts one node in each.
    pOld->GetGroup()->AppendChild(pContent);
    QelPtr<XCamera> pCamera = new XCamera;
    pOld->SetCamera(pCamera);
    // The manager has no earlier script here, so nothing is taken over yet.
    pManager->SetSceneScript(m_pScript);
    EXPECT_EQ(pManager->GetLayerRoot("Main:A"), pOld->GetRoot());

    SceneScript* pNext = new SceneScript(1280, 720);
    pNext->AddRef();
    // 'Gone' is left out, so its old layer has no successor of the same name.
    ASSERT_EQ(pNext->Parse("Define Pass 'Main' Using Canvas None {'A'}"), S_OK);
    SceneLayer* pNew = pNext->FindLayer("Main:A");
    const QelPtr<XNode> pNewContent = NewSceneTestNode();
    pNew->GetGroup()->AppendChild(pNewContent);
    // The takeover happens in this call and pairs the layers by their full name, here Main:A.
    EXPECT_EQ(pManager->SetSceneScript(pNext), S_OK);
    // The manager holds its own reference by now, so pNext and its layers stay valid below.
    pNext->Release();

    EXPECT_EQ(pManager->GetSceneScript(), pNext);
    ASSERT_EQ(pNew->GetRoot()->GetChildCount(), 2u);
    // Nodes taken over go in front of what the new layer already had, both here and in its group.
    EXPECT_EQ(pNew->GetRoot()->GetChild(0), pInstanceRoot);
    EXPECT_EQ(pNew->GetRoot()->GetChild(1), pNew->GetGroup()) << "the old layer's own group stays behind";
    ASSERT_EQ(pNew->GetGroup()->GetChildCount(), 2u);
    EXPECT_EQ(pNew->GetGroup()->GetChild(0), pContent);
    EXPECT_EQ(pNew->GetGroup()->GetChild(1), pNewContent);
    EXPECT_EQ(pNew->GetCamera(), pCamera);
    // A layer missing from the new script is no longer found, even though the old one had it.
    EXPECT_EQ(pManager->GetLayerRoot("Main:Gone"), nullptr);
    pManager = nullptr;  // releases the script it holds
}

}  // namespace
