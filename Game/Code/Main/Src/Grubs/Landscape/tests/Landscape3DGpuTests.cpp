// The 3-D landscape's engine objects over the real graphical resource manager: the "Landscape"
// instance and its group, the programs by shader kind, the shader instances' render states,
// uniforms and textures (with "DummyTexture" standing in), the multi-shapes and the per-frame
// batch lists. The object graph only: nothing is drawn.

#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"
#include "XS/XCullSortAction.h"
#include "XS/XGroup.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives the same answer to every setting name, so no lookup made by the manager fails for want of
// a settings file.
HRESULT LandscapeSettings(const char*, int32_t* pnValue)
{
    *pnValue = 8;
    return S_OK;
}

// Rewinds first, because a stream that has just been written stands at its end and would read as
// empty. The string tables go through their own loader, which takes no bundle name, so pszName is
// ignored when bStrings is true.
HRESULT LoadFromMemory(XGraphicalResourceManager* pManager, const char* pszName, XMemoryStream* pStream,
                       bool bStrings)
{
    XStreamStats stats{};
    pStream->Stat(&stats);
    pStream->Seek(0, kSeekSet, nullptr);
    if (bStrings) return pManager->LoadBundleStrings(nullptr, pStream, 0);
    return pManager->LoadBundleByName(pszName, pStream, static_cast<uint32_t>(stats.nSize));
}

// The real manager with the landscape's two layers, the custom resource "Landscape" whose
// instances run "CreateLandscapeGeometry", and the bitmaps "Land_D" and "DummyTexture".
class Landscape3DGpuTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        // An empty sink silences the script parser's messages; TearDown removes it again together
        // with the setting lookup, as both are static and would outlive the test.
        SceneScript::SetDiagnosticSink([](const char*) {});
        // The bundle loaded at the end of SetUp holds one custom and two bitmap descriptors, so
        // both pools have to be registered before that.
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        XBitmapDescriptor::RegisterInstancePool();
        XGraphicalResourceManager::SetSettingLookup(&LandscapeSettings);
        m_pManager = new XGraphicalResourceManager;
        m_pCullSort = new XCullSortAction;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(640, 480);
        // The script starts as a raw pointer, so the test takes a reference of its own to keep it
        // alive through parsing, and gives it back once the manager has been handed the script.
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'Main' Using Canvas None {'Landscape'}\n"
                                 "Define Pass 'ForegroundShadow' Using Canvas None {'Shadow'}"),
                  S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();

        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
        // The object arrives as IXUnknown while QelDynamicCast starts from an XContainer, so the
        // pointer is walked down through IXSerializable one base at a time. A wrong type then
        // shows up as null in the assertion below.
        auto* pTables = QelDynamicCast<XBundleStringTables>(
            static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
        ASSERT_TRUE(pTables);
        // The position in this list is what a descriptor refers to: "CreateLandscapeGeometry" has
        // index 0, the number passed to SetIndices below. The strings are loaded and the function
        // registered under that name before the bundle that uses the index.
        pTables->SetStrings(XBundleStringTables::kCallbackFunctions, {"CreateLandscapeGeometry"});
        QelPtr<XMemoryStream> pStrings = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteBundleStrings(pStrings, pTables), S_OK);
        ASSERT_EQ(LoadFromMemory(m_pManager, nullptr, pStrings, true), S_OK);
        // Assigning to the typed pointer first lets the compiler check the function's signature,
        // which the reinterpret_cast below would otherwise hide.
        const XCustomDescriptor::InstanceInitCallback pfnCreate = &Landscape3D::OnCreateLandscapeGeometry;
        ASSERT_EQ(m_pManager->RegisterCallbackFunction(
                      "CreateLandscapeGeometry", reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(pfnCreate)),
                  S_OK);

        QelPtr<XCustomDescriptor> pLandscape = new XCustomDescriptor;
        pLandscape->SetResourceId("Landscape");
        // Index 0 picks the callback name loaded above; the two entries of -1 refer to nothing.
        pLandscape->SetIndices(-1, 0, -1);
        // Of the land bitmaps only "Land_D" is supplied. The others are left out deliberately, so
        // that the tests can see "DummyTexture" take their place.
        QelPtr<XBitmapDescriptor> pLand = GrubsTest::MakeTestBitmap("Land_D");
        QelPtr<XBitmapDescriptor> pDummy = GrubsTest::MakeTestBitmap("DummyTexture");
        QelPtr<XMemoryStream> pBundle = XMemoryStream::Create();
        ASSERT_EQ(XBundleWriter::WriteBundle(pBundle, {pLandscape, pLand, pDummy}), S_OK);
        ASSERT_EQ(LoadFromMemory(m_pManager, "Land", pBundle, false), S_OK);
    }

    void TearDown() override
    {
        // The landscape goes first, while the manager and the bundle behind its instance and
        // textures still exist. The manager is shut down before its pointer is dropped.
        land.reset();
        m_pManager->UnloadBundle("Land");
        m_pManager->Shutdown();
        m_pManager = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        SceneScript::SetDiagnosticSink(nullptr);
    }

    // The order of the switches differs from Init, which takes the fast shader last. When a test
    // calls this repeatedly, the old landscape is destroyed after the new one is constructed but
    // before the new one is initialised.
    void MakeLand(uint32_t fort, bool fast, bool obstruction = false, bool shadow = false)
    {
        land = std::make_unique<Landscape3D>();
        land->Init(256.0f, 128.0f, 150.0f, 256, 128, fort, obstruction, shadow, fast);
    }

    // The cast is unchecked and the result is used at once, so the name must belong to a bitmap
    // that the bundle has loaded.
    XOglTextureMap* BitmapMap(const char* pszName)
    {
        return static_cast<XBitmapDescriptor*>(m_pManager->GetDescriptor(pszName))->GetTextureMap();
    }

    // Index 0 is the vertex program and index 1 the fragment program. A program that is not a
    // named reference yields an empty string, so the comparison fails with a readable message
    // instead of a crash.
    static std::string ProgramName(XPsShaderInstance* pInstance, uint32_t n)
    {
        auto* pReference = QelDynamicCast<XPsProgReference>(static_cast<XContainer*>(pInstance->GetPrototype()->GetProgram(n)));
        return pReference ? pReference->GetName().CStr() : "";
    }

    static bool HasUniform(XPsShaderInstance* pInstance, const char* pszName)
    {
        return XPsShaderInstance::FindUniform(pInstance, pszName) != nullptr;
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XCullSortAction> m_pCullSort;
    std::unique_ptr<Landscape3D> land;
};

// The two choices are not independent. The fast switch decides the vertex program, but the fort's
// fragment program wins over the fast one: fort 1 with fast on pairs RenderLodLandFast.Vert with
// RenderLodLandFort3Texs.Frag.
TEST_F(Landscape3DGpuTest, ProgramsFollowTheFortAndFastShaderChoices)
{
    struct Case
    {
        uint32_t fort;
        bool fast;
        const char* vert;
        const char* frag;
    };
    const Case cases[] = {
        {0, false, "Root.Landscape.TransformLodLand.Vert", "Root.Landscape.RenderLodLand3Texs.Frag"},
        {0, true, "Root.Landscape.RenderLodLandFast.Vert", "Root.Landscape.RenderLodLandFast.Frag"},
        {1, false, "Root.Landscape.TransformLodLand.Vert", "Root.Landscape.RenderLodLandFort3Texs.Frag"},
        {1, true, "Root.Landscape.RenderLodLandFast.Vert", "Root.Landscape.RenderLodLandFort3Texs.Frag"},
    };
    for (const Case& c : cases) {
        MakeLand(c.fort, c.fast);
        XPsShaderInstance* pMain = land->GetShaderInstance(true);
        XPsShaderInstance* pShadow = land->GetShaderInstance(false);
        ASSERT_NE(pMain, nullptr);
        EXPECT_EQ(ProgramName(pMain, 0), c.vert);
        EXPECT_EQ(ProgramName(pMain, 1), c.frag);
        // The shadow instance uses the same pair of programs in all four cases, as it depends on
        // neither choice.
        EXPECT_EQ(ProgramName(pShadow, 0), "Root.Landscape.TransformLodLandShadow.Vert");
        EXPECT_EQ(ProgramName(pShadow, 1), "Root.Landscape.RenderLodLandShadow.Frag");
        // This uniform follows the fast switch and not the fragment program: fort 1 has it with
        // fast off and lacks it with fast on, though the fragment program is the same.
        EXPECT_EQ(HasUniform(pMain, "InfoFragRep"), !c.fast);
    }
}

TEST_F(Landscape3DGpuTest, InstancesCarryTheirStatesUniformsAndTextures)
{
    // The capture begins before the landscape is made, to show that creation accepts missing
    // bitmaps silently. The same gap is reported later, when the textures are loaded explicitly.
    QelAssertCapture asserts;
    MakeLand(1, false, true, true);
    EXPECT_EQ(asserts.Count(), 0u);
    XPsShaderInstance* pMain = land->GetShaderInstance(true);
    XPsShaderInstance* pShadow = land->GetShaderInstance(false);

    // Only the main instance writes depth; the fill mode that holds is the solid one.
    EXPECT_GE(XShader::FindAttribute(pMain, &XZBufferWriteEnable::c_class), 0);
    EXPECT_LT(XShader::FindAttribute(pShadow, &XZBufferWriteEnable::c_class), 0);
    const int32_t fill = XShader::FindAttribute(pShadow, &XFillMode::c_class);
    // FindAttribute returns an index, negative when the attribute is absent. This has to stop the
    // test, because a negative value cast to unsigned below would ask for an attribute far out of
    // range.
    ASSERT_GE(fill, 0);
    EXPECT_EQ(static_cast<XFillMode*>(pShadow->GetShaderAttribute(uint32_t(fill)))->GetFillMode(), FillMode(3));

    for (const char* pszName : {"ModelViewProj", "InfoTransform", "CamPos"}) {
        EXPECT_TRUE(HasUniform(pMain, pszName)) << pszName;
        EXPECT_TRUE(HasUniform(pShadow, pszName)) << pszName;
    }
    // The shadow instance must lack these, as it shares just the three transform and camera
    // uniforms checked above. Array elements are found by their full name, index included.
    for (const char* pszName : {"ShadowMatrix", "InfoFrag", "IlluminationRect", "IlluminationSettings", "Shadowcolour",
                                "LightDir", "ShadowIntensity", "ColourScale", "BaseWaterLevel", "IsCavern",
                                "ShadowTweak", "Lights[5]", "LightTweak[5]"}) {
        EXPECT_TRUE(HasUniform(pMain, pszName)) << pszName;
        EXPECT_FALSE(HasUniform(pShadow, pszName)) << pszName;
    }
    // The uniforms the renderer writes are the ones the instance draws with.
    EXPECT_EQ(XPsShaderInstance::FindUniform(pMain, "ColourScale")->GetContents(),
              static_cast<XUniform*>(land->GetFloatUniform("ColourScale")));
    // This uniform holds no colour of its own: its contents are a proxy that names another
    // uniform, from which the theme's colour is taken.
    auto* pShadowColour = static_cast<XUniformProxy*>(XPsShaderInstance::FindUniform(pMain, "Shadowcolour")->GetContents());
    EXPECT_STREQ(pShadowColour->GetProxyName().CStr(), "Themeshadowcolour");
    EXPECT_EQ(static_cast<XUniformLightData*>(XPsShaderInstance::FindUniform(pMain, "Lights[3]")->GetContents())->GetLightIndex(), 3u);

    // "Land_D" is there; the other land bitmaps and "Landscape01" take "DummyTexture".
    EXPECT_EQ(XPsShaderInstance::FindTexture(pMain, "MainMap_D")->GetTextureMap(), BitmapMap("Land_D"));
    for (const char* pszName : {"MainMap_N", "MainMap_Mat", "MainMap_Indestructible_D", "SideMap"})
        EXPECT_EQ(XPsShaderInstance::FindTexture(pMain, pszName)->GetTextureMap(), BitmapMap("DummyTexture")) << pszName;
    EXPECT_EQ(XPsShaderInstance::FindTexture(pMain, "NormalMap")->GetTextureMap(),
              static_cast<XTextureMap*>(land->GetNormalTexture()));
    // These samplers are bound to no bitmap. Each names a render canvas buffer, and the sampler's
    // name and the buffer's differ, as with "IlluminationMap" and "ILC".
    const struct
    {
        const char* sampler;
        const char* surface;
    } proxies[] = {{"IlluminationMap", "ILC"}, {"ShadowMap", "Shadow"}, {"ambientmap", "ObstructionMap"}};
    for (const auto& proxy : proxies) {
        auto* pProxy = QelDynamicCast<XPsProxyTexture>(
            static_cast<XContainer*>(XPsShaderInstance::FindTexture(pMain, proxy.sampler)));
        ASSERT_NE(pProxy, nullptr) << proxy.sampler;
        EXPECT_STREQ(pProxy->GetRenderCanvasBufferName().CStr(), proxy.surface);
    }
    // Nine textures are looked up by name above: "MainMap_D", the four dummies, the normal map and
    // the three proxies. The tenth is covered by this count alone.
    EXPECT_EQ(pMain->GetTextureCount(), 10u);

    // Binding the land textures again reports the missing side bitmap and keeps its texture.
    land->LoadLandTextures();
    EXPECT_TRUE(asserts.Saw(
        "pBitmapDesc && \"Landscape texture file not loaded - Has the theme land bundle been loaded?\""));
    EXPECT_EQ(XPsShaderInstance::FindTexture(pMain, "SideMap")->GetTextureMap(), BitmapMap("DummyTexture"));
    // The bundle has no bitmaps for this theme, so the preview path must report it too, with its
    // own assertion text.
    land->LoadPreviewTextures("Desert");
    EXPECT_TRUE(asserts.Saw(
        "pBitmapDesc_D && \"Landscape texture file not loaded - Has the theme land bundle been loaded?\""));
}

TEST_F(Landscape3DGpuTest, TheGroupHoldsBothShapesAndEachFrameListsTheVisibleBatches)
{
    MakeLand(0, false);
    XGroup* pGroup = land->GetGroup();
    ASSERT_NE(pGroup, nullptr);
    auto* pInstance = static_cast<XCustomInstance*>(land->GetLandscapeInstance());
    EXPECT_EQ(pGroup, pInstance->GetGraph());
    XPsMultiShape* pMain = land->GetMultiShape(true);
    XPsMultiShape* pShadow = land->GetMultiShape(false);
    ASSERT_EQ(pGroup->GetChildCount(), 2u);
    EXPECT_EQ(pGroup->GetChild(0), static_cast<XNode*>(pMain));
    EXPECT_EQ(pGroup->GetChild(1), static_cast<XNode*>(pShadow));
    EXPECT_STREQ(pMain->GetName().CStr(), "3DLandscape");
    EXPECT_STREQ(pShadow->GetName().CStr(), "3DLandscapeShadow");
    EXPECT_EQ(pMain->GetPassTag(), XPfxEmitterBase::MakePassTag("NORM"));
    EXPECT_EQ(pShadow->GetPassTag(), XPfxEmitterBase::MakePassTag("SHAD"));
    EXPECT_EQ(pMain->GetShader(), static_cast<XShader*>(land->GetShaderInstance(true)));
    // A new landscape starts hidden, which the batch checks below rely on.
    EXPECT_FALSE(pInstance->GetVisible());

    // Each section: its data set carries the vertices once a frame has passed.
    Landscape3D::LandscapeSection* pSection = land->GetSection(Landscape3D::kLowLOD, 1, 0);
    ASSERT_NE(pSection->pGeoSet, nullptr);
    EXPECT_EQ(pSection->pGeoSet->GetType(), XPsGeoSet::kPsGeoType_IndexedTriangleStrip);
    // In a triangle strip every index after the first two adds one triangle, so n indices give n -
    // 2 primitives.
    EXPECT_EQ(pSection->pGeoSet->GetPrimitiveCount(), pSection->indexCount - 2);
    XPsVertexDataSet* pData = pSection->pGeoSet->GetVertexData(0);
    EXPECT_STREQ(pData->GetPsParameterName().CStr(), "INvert.Position");
    EXPECT_EQ(pData->GetFormat(), 5122);
    EXPECT_EQ(pData->GetDimensions(), 4);
    EXPECT_EQ(pSection->pMainBatch->GetGeometry(), static_cast<XPsGeoSet*>(pSection->pGeoSet));
    EXPECT_EQ(pSection->pShortScaler->GetValue().x, 1.0f / 30.0f);
    uint32_t bytes = 0;
    EXPECT_EQ(land->GetSection(Landscape3D::kHighLOD, 0, 0)->pVertexData->GetData(&bytes) != nullptr, true);
    // Each vertex has four 16-bit components, 8 bytes, so 33800 bytes are 4225 vertices, which is
    // 65 times 65.
    EXPECT_EQ(bytes, 33800u);

    land->SetLODDistanceValues(15.0f, 30.0f, 4294967296.0f);
    // The map has two samples per unit of the 256 by 128 landscape in each direction, hence 512 by
    // 256 values. A flat height other than zero makes the rebuilt vertices differ from empty ones.
    std::fill_n(land->GetFrontHeightMap(), 512 * 256, uint16_t(20000));
    land->RebuildVertices(0, false);
    // The last row moves (64, 64) to the origin, so the window of -40 to 40 covers 24 to 104 on
    // both axes. With four columns over 256 and two rows over 128, a section is 64 wide, and the
    // window crosses the border at 64 into columns 0 and 1 and rows 0 and 1.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -64, -64, 0, 1};
    // Culling marks the sections while the landscape is still hidden; the marks are kept and used
    // by the later RebuildBatches, once it is visible.
    land->CullShadowSections(view, {-40.0f, 40.0f, -40.0f, 40.0f}, 0.0f);
    land->RebuildBatches();
    EXPECT_EQ(pMain->GetBatchCount(), 0u);  // hidden: no batches
    const int16_t* pVertices = reinterpret_cast<const int16_t*>(
        land->GetSection(Landscape3D::kHighLOD, 0, 0)->pVertexData->GetData(&bytes));
    // Component 2 of the first vertex carries the height. It matches the section's own copy even
    // though no batch was listed, so vertex data is brought up to date for a hidden landscape as
    // well.
    EXPECT_EQ(pVertices[2], land->GetSection(Landscape3D::kHighLOD, 0, 0)->vertices[2]);
    EXPECT_NE(pVertices[2], 0);

    land->SetVisible(true);
    land->RebuildBatches();
    EXPECT_TRUE(pInstance->GetVisible());
    // The shadow view sees the sections round (64, 64): section (0, 0) and (1, 0) and the row
    // above, none of the right half.
    uint32_t expected = 0;
    // The number is taken from the sections' own marks, and the bounds then make sure that culling
    // kept some of the 2 x 4 sections and dropped others. Otherwise a cull that did nothing would
    // pass.
    for (int32_t sy = 0; sy < 2; ++sy)
        for (int32_t sx = 0; sx < 4; ++sx) expected += land->GetSection(Landscape3D::kHighLOD, sx, sy)->shadowVisible;
    EXPECT_GT(expected, 0u);
    EXPECT_LT(expected, 8u);
    EXPECT_EQ(pShadow->GetBatchCount(), expected);
    // Section (0, 0) is in view and comes first, so the list's first entry has to be its shadow
    // batch.
    EXPECT_EQ(pShadow->GetBatch(0), static_cast<XPsGeoBatch*>(land->GetSection(Landscape3D::kHighLOD, 0, 0)->pShadowBatch));
    land->RebuildBatches();
    EXPECT_EQ(pShadow->GetBatchCount(), expected);  // refilled, not appended
}

}  // namespace
