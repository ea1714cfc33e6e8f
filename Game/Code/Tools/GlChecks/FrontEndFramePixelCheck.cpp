// The front end's screens on the headless GL with the shipped content: the legal and the title
// screens of the staged GUI file, built and laid out as the game builds them and seen through a
// GUI camera set up by FeCamera, draw their texts into the frame, inside the places their records
// give them; a standard dialog flies in on the shipped rig and comes to rest on its panel with its
// title and buttons; the boot video screen shows the shipped studio movie in its item. The GUI cameras look along +Z at the screens' plane: a view that showed that
// plane mirrored would turn every quad's back to the camera and cull it, and the frame would stay
// black.

#include "GlCheckSupport.h"

#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "media/XMovieBlackBoxPC.h"

#include "app/IXMediaManagers.h"
#include "app/QelTaskAppBase.h"

#include "xsogl/IXOpenGLRenderManager.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"
#include "XS/XImage.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

// The frame has the GUI's shape, so the GUI's whole width is seen.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 180;
constexpr float kGuiHalfWidth = 512.0f;
constexpr float kGuiHalfHeight = 288.0f;
constexpr uint32_t kFrameMs = 33;

constexpr const char* kGuiScript =
    "Define Pass 'PostProcess' Using Canvas None Clear Colour(0,0,0,255) Clear Depth\n"
    "{ Sort(Unsorted,Unsorted) 'Gui1' Sort(Unsorted,Unsorted) 'Gui2' }\n";

using Rgb = std::array<int, 3>;

// Where an item lies on the frame, in pixels from the top left.
struct FrameRect
{
    int32_t x0, y0, x1, y1;  // inclusive
};

// The frame read back, rows top first.
class Frame
{
public:
    explicit Frame(XImage& image)
    {
        uint32_t uCount = 0;
        const uint32_t* pStrides = image.GetStrides(&uCount);
        m_uStride = uCount > 0 ? pStrides[0] : 0;
        uint32_t uBytes = 0;
        m_pPixels = image.GetData(&uBytes);
        if (uBytes < m_uStride * static_cast<uint32_t>(kFrameHeight) || m_uStride < 3u * kFrameWidth) m_pPixels = nullptr;
    }

    bool IsRead() const { return m_pPixels != nullptr; }
    Rgb At(int32_t x, int32_t y) const
    {
        // The image keeps its rows bottom first, red, green and blue.
        const uint8_t* p = m_pPixels + static_cast<size_t>(kFrameHeight - 1 - y) * m_uStride + static_cast<size_t>(x) * 3;
        return {p[0], p[1], p[2]};
    }
    uint32_t Count(const FrameRect& r, const std::function<bool(const Rgb&)>& is) const
    {
        uint32_t n = 0;
        for (int32_t y = std::max(r.y0, 0); y <= std::min(r.y1, kFrameHeight - 1); ++y)
            for (int32_t x = std::max(r.x0, 0); x <= std::min(r.x1, kFrameWidth - 1); ++x) n += is(At(x, y)) ? 1 : 0;
        return n;
    }

private:
    const uint8_t* m_pPixels = nullptr;
    uint32_t m_uStride = 0;
};

bool IsLit(const Rgb& c)
{
    return std::max({c[0], c[1], c[2]}) > 64;
}

bool IsWhite(const Rgb& c)
{
    return std::min({c[0], c[1], c[2]}) > 170;
}

// The item's rectangle: its place is its middle from the screen's middle, x to the right and y up.
FrameRect RectOf(const Gui::ChildLayout& place, const Gui::BaseItemImpl& item)
{
    const float fPerUnitX = (kFrameWidth * 0.5f) / kGuiHalfWidth;
    const float fPerUnitY = (kFrameHeight * 0.5f) / kGuiHalfHeight;
    const float fHalfWidth = item.GetWidth() * 0.5f;
    const float fHalfHeight = item.GetHeight() * 0.5f;
    return {static_cast<int32_t>(kFrameWidth * 0.5f + (place.x - fHalfWidth) * fPerUnitX),
            static_cast<int32_t>(kFrameHeight * 0.5f - (place.y + fHalfHeight) * fPerUnitY),
            static_cast<int32_t>(kFrameWidth * 0.5f + (place.x + fHalfWidth) * fPerUnitX),
            static_cast<int32_t>(kFrameHeight * 0.5f - (place.y - fHalfHeight) * fPerUnitY)};
}

FrameRect Inset(const FrameRect& r, int32_t n)
{
    return {r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n};
}

// A child of the screen with its place; null when the screen has no such child.
const Gui::BaseItemImpl* FindChild(const Gui::ListItemImpl& list, const char* pszName, Gui::ChildLayout& place)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetChild(i)->GetId() == Gui::Hash::Of(pszName)) {
            place = *list.GetLayout(i);
            return list.GetChild(i);
        }
    return nullptr;
}

class FrontEndFramePixelCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pManager = QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
        ASSERT_NE(m_pManager, nullptr);
        XDisplayMode mode{};
        mode.nWidth = kFrameWidth;
        mode.nHeight = kFrameHeight;
        m_pManager->SetDisplayMode(mode);
        ASSERT_EQ(m_pManager->Initialise(), S_OK);
        XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr();
        ASSERT_NE(pResources, nullptr);
        ASSERT_EQ(pResources->LoadBundleStringsFile("bundles:/BundleStrings.qel"), S_OK);
        ASSERT_EQ(pResources->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel"), S_OK);
        for (const char* pszBundle : kBundles) ASSERT_EQ(pResources->LoadBundleByName(pszBundle), S_OK) << pszBundle;

        m_pScript = new SceneScript(kFrameWidth, kFrameHeight);
        m_pScript->AddRef();
        ASSERT_EQ(m_pScript->Parse(kGuiScript), S_OK);
        m_pManager->SetSceneScript(m_pScript);
        m_pCamera = QelCreateInstance<IXCamera>(CLSID_XCamera, IID_IXCamera);
        ASSERT_NE(m_pCamera, nullptr);
        for (const char* pszLayer : {"PostProcess:Gui1", "PostProcess:Gui2"})
            ASSERT_EQ(m_pManager->SetLayerCamera(pszLayer, m_pCamera), S_OK);

        Gui::CoreSettings settings;
        settings.Size = {2.0f * kGuiHalfWidth, 2.0f * kGuiHalfHeight};
        settings.HalfSize = {kGuiHalfWidth, kGuiHalfHeight};
        Gui::Init(settings);
        Gui::TextLibImpl::Load(0, "data:/language/AllTextEng.bin");
        Gui::DataLibImpl::Load();
        FeScreenFactory::RegisterItemTypes();
        XCamera* pCamera = QelDynamicCast<XCamera>(static_cast<IXCamera*>(m_pCamera));
        FeCamera::Update(kFrameWidth, kFrameHeight, pCamera, pCamera);
        // Without an application the screens are placed about the origin rather than about the
        // camera's place (the application's camera is added to every placement): the camera goes
        // there, looking the same way.
        const XVector3f from = pCamera->GetPosition();
        const XVector3f to = pCamera->GetTarget();
        pCamera->SetPosition(0.0f, 0.0f, 0.0f);
        pCamera->SetTarget(to.x - from.x, to.y - from.y, to.z - from.z);
    }

    void TearDown() override
    {
        Gui::Done();
        if (m_pManager) m_pManager->SetSceneScript(nullptr);
        if (m_pScript) m_pScript->Release();
        if (XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr())
            for (const char* pszBundle : kBundles) pResources->UnloadBundle(pszBundle);
        m_pCamera = nullptr;
        if (m_pManager) m_pManager->Shutdown();
        m_pManager = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager));
    }

    // The GUI laid out and drawn, the frame read back.
    QelPtr<XImage> DrawFrame()
    {
        {
            QelAssertCapture quiet;  // the GUI reports what this frame's bare set-up lacks
            Gui::CoreImpl::Relayout();
        }
        if (m_pManager->Render(kFrameMs) != S_OK) return nullptr;
        XImage* pFound = nullptr;
        if (m_pManager->CaptureScreen(&pFound) != S_OK) return nullptr;
        QelPtr<XImage> pImage;
        pImage.Attach(pFound);
        return pImage;
    }

    static constexpr const char* kBundles[] = {"bundles:/core.bdl", "bundles:/font.bdl", "bundles:/Gui.bdl"};
    QelPtr<IXOpenGLRenderManager> m_pManager;
    QelPtr<IXCamera> m_pCamera;
    SceneScript* m_pScript = nullptr;
};

TEST_F(FrontEndFramePixelCheck, TheLegalAndTitleScreensDrawTheirTextsInsideTheirItems)
{
    const struct
    {
        const char* pszScreen;
        const char* pszText;  // the screen's child that shows the text
        int32_t nLines;  // the text's lines: bands of rows with ink, apart
    } cases[] = {
        {"ScreenLegal", "LegalText", 3},
        {"ScreenTitle", "TitleName", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszScreen);
        Gui::Ref<Gui::ListItemImpl> screen;
        Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of(c.pszScreen));
        ASSERT_TRUE(screen);
        FeGetGuiRootGrid().AddChild(screen);
        screen->SetFlags(Gui::kBaseFlag_Shown, 0);
        // Only the text is drawn: the screen's other children (the title's crest and invitation)
        // light pixels of their own.
        for (int32_t i = 0; i < screen->GetCount(); ++i)
            if (screen->GetChild(i)->GetId() != Gui::Hash::Of(c.pszText)) screen->GetChild(i)->SetFlags(0, Gui::kBaseFlag_Shown);
        Gui::ChildLayout place;
        const Gui::BaseItemImpl* pText = FindChild(*screen.Get(), c.pszText, place);
        ASSERT_NE(pText, nullptr);

        const QelPtr<XImage> pImage = DrawFrame();
        ASSERT_NE(pImage, nullptr);
        const Frame frame(*pImage);
        ASSERT_TRUE(frame.IsRead());
        const FrameRect all{0, 0, kFrameWidth - 1, kFrameHeight - 1};
        const FrameRect item = RectOf(place, *pText);
        const uint32_t uLit = frame.Count(all, IsLit);
        EXPECT_GT(uLit, 40u) << "the frame shows nothing";
        EXPECT_EQ(frame.Count(Inset(item, -1), IsLit), uLit) << "the text lies outside its item";
        // Each paragraph of the text stands on a line of its own (a line feed was once laid out
        // as a space, and the legal screen ran its three lines together).
        int32_t nBands = 0, y0 = kFrameHeight, y1 = -1;
        bool bInk = false;
        for (int32_t y = 0; y < kFrameHeight; ++y) {
            const bool bRow = frame.Count({0, y, kFrameWidth - 1, y}, IsLit) > 0;
            if (bRow && !bInk) ++nBands;
            if (bRow) {
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
            bInk = bRow;
        }
        EXPECT_EQ(nBands, c.nLines);
        if (c.nLines == 3) {
            // Upright: the short first line ("Salvo") lies at the top of the ink.
            const int32_t third = (y1 - y0 + 1) / 3;
            EXPECT_LT(frame.Count({0, y0, kFrameWidth - 1, y0 + third - 1}, IsLit),
                      frame.Count({0, y1 - third + 1, kFrameWidth - 1, y1}, IsLit));
        }
        screen.Kill();
        Gui::CoreImpl::KillQueued();
    }
}

// The mean colour of a rectangle of the frame.
std::array<float, 3> MeanColour(const Frame& frame, const FrameRect& r)
{
    std::array<float, 3> sum{};
    uint32_t n = 0;
    frame.Count(r, [&](const Rgb& c) {
        for (int i = 0; i < 3; ++i) sum[i] += static_cast<float>(c[i]);
        ++n;
        return true;
    });
    for (float& v : sum) v /= static_cast<float>(std::max(n, 1u));
    return sum;
}

float Brightness(const std::array<float, 3>& c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

float Colourfulness(const std::array<float, 3>& c)
{
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

TEST_F(FrontEndFramePixelCheck, ADisabledButtonIsDarkerAndGreyerThanAPlainOne)
{
    // The main menu's column, the third entry unusable. The focused look brightens a button, so a
    // disabled one that brightened too would look like a second focus.
    Gui::Ref<Gui::ListItemImpl> screen;
    Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of("ScreenMain"));
    ASSERT_TRUE(screen);
    FeGetGuiRootGrid().AddChild(screen);
    screen->SetFlags(Gui::kBaseFlag_Shown, 0);
    Gui::ChildLayout plainPlace, disabledPlace;
    const Gui::BaseItemImpl* pPlain = FindChild(*screen.Get(), "CustomisationButton", plainPlace);
    Gui::BaseItemImpl* pDisabled =
        const_cast<Gui::BaseItemImpl*>(FindChild(*screen.Get(), "OnlineMultiplayerButton", disabledPlace));
    ASSERT_TRUE(pPlain && pDisabled);
    pDisabled->SetFlags(0, Gui::kBaseFlag_Active);
    for (int i = 0; i < 5; ++i) {
        Gui::CoreImpl::Pump();
        ASSERT_NE(DrawFrame(), nullptr);
    }
    const QelPtr<XImage> pImage = DrawFrame();
    ASSERT_NE(pImage, nullptr);
    const Frame frame(*pImage);
    ASSERT_TRUE(frame.IsRead());
    // The slab's middle band, clear of the text.
    const auto slab = [](const FrameRect& r) { return FrameRect{r.x0 + 2, r.y0 + 2, r.x0 + (r.x1 - r.x0) / 5, r.y1 - 2}; };
    const std::array<float, 3> plain = MeanColour(frame, slab(RectOf(plainPlace, *pPlain)));
    const std::array<float, 3> disabled = MeanColour(frame, slab(RectOf(disabledPlace, *pDisabled)));
    EXPECT_LT(Brightness(disabled), Brightness(plain) - 10.0f) << "the disabled button is not darkened";
    EXPECT_LT(Colourfulness(disabled), Colourfulness(plain) * 0.5f) << "the disabled button is not greyed";
    screen.Kill();
    Gui::CoreImpl::KillQueued();
}

TEST_F(FrontEndFramePixelCheck, ASettingsBarsSegmentsStandWholeInFrontOfTheBar)
{
    // The mouse sensitivity's one bar at level 5: five lit (green) segments, five off (red) and the
    // mute box, all standing on the blue slab. A segment whose face shares the slab's depth fights
    // it and shows a blue pattern through its own colour.
    Gui::Ref<Gui::ListItemImpl> screen;
    Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of("ScreenMouse"));
    ASSERT_TRUE(screen);
    FeGetGuiRootGrid().AddChild(screen);
    screen->SetFlags(Gui::kBaseFlag_Shown, 0);
    Gui::ChildLayout barPlace;
    auto* pBar = const_cast<Gui::BaseItemImpl*>(FindChild(*screen.Get(), "FXBar", barPlace));
    ASSERT_NE(pBar, nullptr);
    auto* pBarList = static_cast<Gui::ListItemImpl*>(pBar);
    static_cast<FeAudioButton*>(pBar)->SetLevel(5);
    for (int i = 0; i < 3; ++i) ASSERT_NE(DrawFrame(), nullptr);
    const QelPtr<XImage> pImage = DrawFrame();
    ASSERT_NE(pImage, nullptr);
    const Frame frame(*pImage);
    ASSERT_TRUE(frame.IsRead());
    const auto isSlab = [](const Rgb& c) { return c[2] > c[1] + 20 && c[2] > c[0] + 20; };
    const auto isSegment = [](const Rgb& c) { return c[1] > c[2] + 20 || c[0] > c[2] + 20; };
    uint32_t uBoxes = 0;
    for (int32_t i = 0; i < pBarList->GetCount(); ++i) {
        const Gui::BaseItemImpl* pPart = pBarList->GetChild(i);
        if (!pPart->IsKindOf(Gui::MeshItemImpl::g_TypeId) || pPart->GetId() == Gui::Hash::Of("BoxButton")) continue;
        Gui::ChildLayout place = *pBarList->GetLayout(i);
        place.x += barPlace.x;
        place.y += barPlace.y;
        const FrameRect box = Inset(RectOf(place, *pPart), 2);
        SCOPED_TRACE(testing::Message() << "segment " << i << " at " << box.x0 << "," << box.y0);
        const uint32_t uArea = static_cast<uint32_t>((box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1));
        EXPECT_EQ(frame.Count(box, isSlab), 0u) << "the slab shows through the segment";
        EXPECT_EQ(frame.Count(box, isSegment), uArea) << "the segment is not drawn whole";
        ++uBoxes;
    }
    EXPECT_EQ(uBoxes, FeAudioButton::kSegments + 1) << "the bar's segments and mute box";
    screen.Kill();
    Gui::CoreImpl::KillQueued();
}

TEST_F(FrontEndFramePixelCheck, ADialogFliesInAndStandsOnItsPanelWithItsTitleAndButtons)
{
    FeStandardDialog dialog;
    const auto key = [](const char* pszKey) {
        Gui::Text text;
        text.FromString(pszKey);
        return text;
    };
    dialog.Show(FeGetGuiRootGrid(), 0xFF, key("Gui.Common.Continue"), key("Gui.Legal.Text"), key("Gui.Common.Yes"),
                key("Gui.Common.No"), Gui::Text(), true, FeStandardDialog::kHighlight_ButtonA);
    ASSERT_EQ(dialog.GetResult(), FeStandardDialog::kResult_Open);
    const auto* pScreen = static_cast<const FeBaseScreen*>(dialog.GetScreen().Get());
    ASSERT_TRUE(pScreen->IsPopupActive()) << "the dialog flies in on its rig";
    // The fly-in runs on the frames' time; the dialog pumps itself until it has ended.
    for (int i = 0; i < 30 && pScreen->IsPopupActive(); ++i) {
        Gui::CoreImpl::Pump();
        ASSERT_NE(DrawFrame(), nullptr);
    }
    ASSERT_FALSE(pScreen->IsPopupActive()) << "the fly-in never ended";

    const QelPtr<XImage> pImage = DrawFrame();
    ASSERT_NE(pImage, nullptr);
    const Frame frame(*pImage);
    ASSERT_TRUE(frame.IsRead());
    Gui::ChildLayout place;
    const Gui::BaseItemImpl* pPanel = FindChild(*pScreen, "BoxBackground", place);
    ASSERT_NE(pPanel, nullptr);
    const FrameRect panel = Inset(RectOf(place, *pPanel), 3);
    const uint32_t uPanelArea = static_cast<uint32_t>((panel.x1 - panel.x0 + 1) * (panel.y1 - panel.y0 + 1));
    EXPECT_GT(frame.Count(panel, [](const Rgb& c) { return c[2] > c[0] + 8 && c[2] > 40; }) * 2, uPanelArea)
        << "the panel is not drawn behind the dialog";
    const Gui::BaseItemImpl* pTitle = FindChild(*pScreen, "Title", place);
    ASSERT_NE(pTitle, nullptr);
    EXPECT_GT(frame.Count(RectOf(place, *pTitle), IsWhite), 10u) << "no title";
    for (const char* pszButton : {"ButtonA", "ButtonB"}) {
        SCOPED_TRACE(pszButton);
        const Gui::BaseItemImpl* pButton = FindChild(*pScreen, pszButton, place);
        ASSERT_NE(pButton, nullptr);
        const FrameRect button = Inset(RectOf(place, *pButton), 2);
        const uint32_t uArea = static_cast<uint32_t>((button.x1 - button.x0 + 1) * (button.y1 - button.y0 + 1));
        EXPECT_GT(frame.Count(button, [](const Rgb& c) { return c[2] > 100 && c[2] > c[0] + 30; }) * 2, uArea)
            << "the button's slab is not drawn";
        EXPECT_GT(frame.Count(button, IsWhite), 3u) << "the button has no text";
    }
    dialog.Close(true);
}

// The studio's sting on the boot video screen, through the program's movie manager, player and
// black box, a frame at a time, in either of its items: the pale moon in the middle of the item on
// its dark sky, upright, and nothing of it outside the item.
TEST_F(FrontEndFramePixelCheck, TheBootVideoScreenShowsTheStudioMovieInItsItem)
{
    XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr();
    {
        QelAssertCapture quiet;  // the creators other parts of the game bring are reported
        RegisterCustomDrawCreators(*pResources);
    }
    ASSERT_EQ(pResources->LoadBundleByName("bundles:/Startup.bdl"), S_OK);
    XMovieBlackBoxPC::SetPacing({nullptr, true});
    const auto isShown = [](const Rgb& c) { return std::max({c[0], c[1], c[2]}) > 8; };
    for (const auto& [pszShown, pszHidden] : {std::pair{"bootVideo", "bootVideo43"}, std::pair{"bootVideo43", "bootVideo"}}) {
        SCOPED_TRACE(pszShown);
        QelHelp::QelTaskAppBase app;
        Gui::Ref<Gui::ListItemImpl> screen;
        Gui::BaseItem::Create(nullptr, screen, Gui::Hash::Of("BootVideo"));
        ASSERT_TRUE(screen);
        FeGetGuiRootGrid().AddChild(screen);
        screen->SetFlags(Gui::kBaseFlag_Shown, 0);
        Gui::ChildLayout place, other;
        Gui::BaseItemImpl* pItem = const_cast<Gui::BaseItemImpl*>(FindChild(*screen.Get(), pszShown, place));
        Gui::BaseItemImpl* pOther = const_cast<Gui::BaseItemImpl*>(FindChild(*screen.Get(), pszHidden, other));
        ASSERT_TRUE(pItem && pOther);
        pOther->SetFlags(0, Gui::kBaseFlag_Shown);
        Gui::Text name;
        name.FromString("Corvid");
        static_cast<Gui::VideoItemImpl*>(pItem)->SetMovie(name);

        ASSERT_NE(DrawFrame(), nullptr);
        IXMovieManager* pMovies = app.GetMovieManager();
        ASSERT_NE(pMovies, nullptr) << "the video item made no movie manager";
        ASSERT_TRUE(pMovies->IsPlaying());
        EXPECT_TRUE(pMovies->CanSkip()) << "a held key cannot cut the boot movie short";
        // A second in: past the fade-in.
        for (int i = 0; i < 25; ++i) pMovies->Update(kFrameMs);
        ASSERT_TRUE(pMovies->IsPlaying());
        const QelPtr<XImage> pImage = DrawFrame();
        ASSERT_NE(pImage, nullptr);
        const Frame frame(*pImage);
        ASSERT_TRUE(frame.IsRead());
        const FrameRect item = RectOf(place, *pItem);
        const int32_t cx = (item.x0 + item.x1) / 2, cy = (item.y0 + item.y1) / 2;
        const int32_t w = item.x1 - item.x0, h = item.y1 - item.y0;
        // The moon's upper part (the bird covers its middle), the sky above it in a corner.
        const std::array<float, 3> moon = MeanColour(frame, {cx - w / 40, cy - h / 4, cx + w / 40, cy - h / 5});
        const std::array<float, 3> sky = MeanColour(frame, {item.x0 + 2, item.y0 + 2, item.x0 + w / 10, item.y0 + h / 10});
        EXPECT_GT(Brightness(moon), 150.0f) << "no moon in the middle of the item";
        EXPECT_LT(Brightness(sky), 60.0f) << "the sky is not dark";
        EXPECT_GT(frame.Count(Inset(item, 2), isShown), static_cast<uint32_t>((w - 4) * (h - 4)) * 9 / 10)
            << "the movie does not fill its item";
        EXPECT_EQ(frame.Count({0, 0, item.x0 - 2, kFrameHeight - 1}, isShown) +
                      frame.Count({item.x1 + 2, 0, kFrameWidth - 1, kFrameHeight - 1}, isShown),
                  0u)
            << "the movie lies outside its item";
        // The sky lightens downwards: a movie upside down would be lighter at the top.
        const std::array<float, 3> low = MeanColour(frame, {item.x0 + 2, item.y1 - h / 10, item.x0 + w / 10, item.y1 - 2});
        EXPECT_GT(Brightness(low), Brightness(sky)) << "the movie is upside down";
        screen.Kill();
        Gui::CoreImpl::KillQueued();
    }
    XMovieBlackBoxPC::SetPacing({});
    pResources->UnloadBundle("bundles:/Startup.bdl");
}

}  // namespace
