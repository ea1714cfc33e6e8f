/*
 * Writes small libraries and a bundle into memory streams with XBundleWriter and loads them back
 * through the resource manager, so the smoke code meets them as it would loaded data. SmokeScope
 * drives this: its constructor sets up the passes, swaps the default storage, then loads programs,
 * creator names, creators and bundle in that order, and its destructor unloads the bundle and puts
 * the storage back. SmokeWorld switches parts off for tests of missing data. The free functions
 * that take an instance, shape or shader only read, so a test can compare what the creators built
 * with plain strings and pointers.
 */
#pragma once
// The world the smoke effect (and the water's drawing) is built in, for their tests and the smoke's
// benchmark: a render-pass script with the smoke's and the water's passes, layers and canvases; the
// game's custom-draw creators registered and a bundle with the smoke's four custom resources, the
// fluid's five, the water's three and the anti-aliasing's quad (each instance its own copy of the root node
// "CreateRootNode" makes), the front-end and theme bitmaps and "DummyTexture"; a program library
// holding the smoke programs; and "bundles:/PostProcessShaderLib.qel" with the final program in a
// memory storage. Needs the scene engine (GrubsTest::UseSceneEngine).

#include "RenderSetupTestSupport.h"

#include "Grubs/Game/CustomDrawCreators.h"
#include "Grubs/Landscape/SmokeEffect.h"

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomInstance.h"

#include "XS/XCamera.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XShaderProgLibrary.h"
#include "XS/XUniform.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <set>
#include <string>
#include <vector>

namespace GrubsTest {

// SmokeScope's constructor looks up 'Gui1' in 'PostProcess', 'Landscape' in 'Main' and
// 'ForegroundParticles' in 'RenderSmokeInput' and uses the results unchecked, so these passes and
// layers must keep their names here.
inline constexpr const char* kSmokeScript =
    "Define Surface 'Smoke1Col' Format 'RGBAF' Width 256 Height 256\n"
    "Define Surface 'Smoke2Col' Format 'RGBAF' Width 256 Height 256\n"
    "Define Canvas 'Smoke1' Colour 'Smoke1Col' Depth None\n"
    "Define Canvas 'Smoke2' Colour 'Smoke2Col' Depth None\n"
    "Define Pass 'InitialSmokeClear' Using Canvas 'Smoke1' Clear Colour(0,0,0,0) { 'Clear' }\n"
    "Define Pass 'RenderSmokeInput' Using Canvas None { 'ForegroundParticles' }\n"
    "Define Pass 'SmokeProcessing' Using Canvas 'Smoke2' { 'SmokeProcessing' }\n"
    "Define Pass 'MainBack' Using Canvas None { 'BlitBackground' }\n"
    "Define Pass 'Main' Using Canvas None { 'Landscape' 'GuiBackground' }\n"
    "Define Pass 'BlurDownSample' Using Canvas None { 'Blit' }\n"
    "Define Pass 'VerticalBlur' Using Canvas None { 'Blur' }\n"
    "Define Pass 'HorizontalBlur' Using Canvas None { 'Blur' }\n"
    "Define Pass 'VerticalBlur2' Using Canvas None { 'Blur' }\n"
    "Define Pass 'HorizontalBlur2' Using Canvas None { 'Blur' }\n"
    "Define Pass 'PostProcess' Using Canvas None { 'CombineLayers' 'Gui1' }\n"
    "Define Pass 'InitialFluidClear' Using Canvas None Disabled { 'Clear' }\n"
    "Define Pass 'Fluid1' Using Canvas None { 'Advect' }\n"
    "Define Pass 'Fluid2' Using Canvas None { Shared 'SoftenVelocity1' }\n"
    "Define Pass 'Fluid3' Using Canvas None { Shared 'SoftenVelocity2' }\n"
    "Define Pass 'Fluid6' Using Canvas None { 'CalculatePressure' }\n"
    "Define Pass 'Fluid7' Using Canvas None { 'NOP' }\n"
    "Define Pass 'Fluid8' Using Canvas None { Shared 'SoftenPressure1' }\n"
    "Define Pass 'Fluid9' Using Canvas None { Shared 'SoftenPressure2' }\n"
    "Define Pass 'Fluid13' Using Canvas None { 'VelocityPush' }\n"
    "Define Pass 'RenderWater' Using Canvas None { 'WaterFront' }\n"
    "Define Pass 'BlurWaterH' Using Canvas None { 'WaterFront' }\n"
    "Define Pass 'BlurWaterV' Using Canvas None { 'WaterFront' }\n"
    "Define Surface 'AASurfaceCol' Format 'ARGB8' Width 256 Height 256\n"
    "Define Canvas 'AACanvas' Colour 'AASurfaceCol' Depth None\n"
    "Define Pass 'AAPass' Using Canvas None Disabled { 'AALayer' }\n"
    "Define Pass 'DepthForWaterPass' Using Canvas None { 'BlitWaterDepth' }\n";

// The programs the smoke passes look up.
inline constexpr const char* kSmokePrograms[] = {
    "Root.SmokeFluid.TransformSmoke.Vert",          "Root.SmokeFluid.RenderSmoke.Frag",
    "Root.SmokeFluid.RenderBlurScreen.Frag",        "Root.SmokeFluid.RenderBlitScreenWithDepth.Frag",
    "Root.SmokeFluid.RenderBlitDepthOnly.Frag",     "Root.SmokeFluid.RenderBlitScreen.Frag",
    "Root.SmokeFluid.RenderAdvect.Frag",            "Root.SmokeFluid.SoftenVelocity.Frag",
    "Root.SmokeFluid.RenderPressure.Frag",          "Root.SmokeFluid.SoftenPressure.Frag",
    "Root.SmokeFluid.RenderVelocityPush.Frag",      "Root.Water.TransformWaterDroplets.Vert",
    "Root.Water.RenderWaterDroplets.Frag",          "Root.Water.TransformWaterFronts.Vert",
    "Root.Water.RenderWaterFronts.Frag",            "Root.Water.RenderBlurWater.Frag",
    "Root.FXAA.Frag",
};

// Makes an object through the class registry instead of with new, so T's class must be registered
// first.
template <class T>
QelPtr<T> MakeSmokeTestObject()
{
    // The chain of static casts steps from IXUnknown down to T without a check at run time, so it
    // holds only for classes that derive from XContainer by way of IXSerializable. The returned
    // pointer is built before pUnknown goes out of scope, so the object has an owner throughout.
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

// The bytes of a post-process library holding "Root|SmokeFluid|RenderFinalPass" with a
// four-float uniform for each of the game-fed names but those left out.
inline std::string FinalProgramLibrary(const std::set<std::string>& leftOut = {})
{
    QelPtr<XPsShaderInstance> pShader = MakeSmokeTestObject<XPsShaderInstance>();
    QelPtr<XPsShaderPrototype> pPrototype = MakeSmokeTestObject<XPsShaderPrototype>();
    QelPtr<XPsVertProg> pVertex = MakeSmokeTestObject<XPsVertProg>();
    QelPtr<XPsFragProg> pFragment = MakeSmokeTestObject<XPsFragProg>();
    // The compatibility profile is needed because gl_Vertex here and gl_FragColor below do not
    // exist in the core profile.
    pVertex->SetShaderProg("#version 330 compatibility\nvoid main(){ gl_Position = gl_Vertex; }\n");
    pFragment->SetShaderProg("#version 330 compatibility\nvoid main(){ gl_FragColor = vec4(1.0); }\n");
    // The vertex program is appended before the fragment program, which puts them at indices 0 and
    // 1 of the prototype.
    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    pShader->SetPrototype(pPrototype);
    pShader->SetName("RenderFinalPass");
    for (const char* pszName : SmokeEffect::kFinalUniformNames) {
        // A name in leftOut gets no uniform at all, not one with a zero value, so a test can see
        // how a missing uniform is handled.
        if (leftOut.contains(pszName)) continue;
        QelPtr<XUniformVector4f> pUniform = MakeSmokeTestObject<XUniformVector4f>();
        pUniform->SetName(pszName);
        XVector4f value;
        // A component that no longer reads 7 has been written since loading, so a test can tell
        // fed components from untouched ones as long as it does not feed 7 itself.
        value.Set(0.0f, 7.0f, 7.0f, 7.0f);
        pUniform->SetValue(value);
        QelPtr<XUniformInstance> pInstance = MakeSmokeTestObject<XUniformInstance>();
        pInstance->SetContents(pUniform);
        pShader->AppendUniform(pInstance);
    }
    // The entry is given no name of its own; "RenderFinalPass" is set on the shader instance it
    // holds, while the two folders below supply the "Root" and "SmokeFluid" parts of the path.
    QelPtr<XPsShaderLibraryShader> pEntry = MakeSmokeTestObject<XPsShaderLibraryShader>();
    pEntry->SetShaderInstance(pShader);
    QelPtr<XShaderLibraryFolder> pSmokeFluid = MakeSmokeTestObject<XShaderLibraryFolder>();
    pSmokeFluid->SetName("SmokeFluid");
    pSmokeFluid->AppendNode(pEntry);
    QelPtr<XShaderLibraryFolder> pRoot = MakeSmokeTestObject<XShaderLibraryFolder>();
    pRoot->SetName("Root");
    pRoot->AppendNode(pSmokeFluid);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    XBundleWriter::WriteShaderLibrary(pStream, pRoot);
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    // The string copies the bytes while pStream still owns the mapping, and takes the length from
    // the stream's statistics, so zero bytes inside the library do not cut it short.
    return std::string(reinterpret_cast<const char*>(mapping.pData), static_cast<size_t>(stats.nSize));
}

// ---- Reading the shapes a custom instance holds.

// The shapes under the instance's root node.
inline std::vector<XPsShape*> ShapesOf(IXResourceInstance* pInstance)
{
    // The cast to XCustomInstance is unchecked, so pass only custom instances. A null instance, or
    // a root that is not an interior node, gives an empty list. Only direct children are looked
    // at, and those that are not shapes are skipped, so a place in the list can differ from the
    // child's index. The pointers are not owned and last only as long as the instance's tree.
    std::vector<XPsShape*> shapes;
    auto* pCustom = static_cast<XCustomInstance*>(pInstance);
    auto* pRoot = pCustom ? QelDynamicCast<XInteriorNode>(pCustom->GetChild()) : nullptr;
    for (uint32_t i = 0; pRoot && i < pRoot->GetChildCount(); ++i)
        if (auto* pShape = QelDynamicCast<XPsShape>(pRoot->GetChild(i))) shapes.push_back(pShape);
    return shapes;
}

// Null stands both for a null shape and for a shader of another kind, so calls can be nested on a
// lookup that may fail.
inline XPsShaderInstance* ShaderOf(XPsShape* pShape)
{
    return pShape ? QelDynamicCast<XPsShaderInstance>(pShape->GetShader()) : nullptr;
}

// Gives the name a program reference carries, or an empty string when program n is not a
// reference, such as a program held directly. The shader and its prototype must not be null.
inline std::string ProgramName(XPsShaderInstance* pShader, uint32_t n)
{
    auto* pReference = QelDynamicCast<XPsProgReference>(static_cast<XContainer*>(pShader->GetPrototype()->GetProgram(n)));
    return pReference ? pReference->GetName().CStr() : "";
}

// The proxy's buffer for each of the shader's textures, by sampler, in list order.
inline std::vector<std::string> Textures(XPsShaderInstance* pShader)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < pShader->GetTextureCount(); ++i) {
        XPsTextureReference* pTexture = pShader->GetTexture(i);
        // Only proxy textures name a canvas buffer. Any other kind is written with the fixed word
        // "map", so a sampler called Tex would read "Tex=map".
        auto* pProxy = QelDynamicCast<XPsProxyTexture>(pTexture);
        out.push_back(std::string(pTexture->GetPsParameterName().CStr()) + "=" +
                      (pProxy ? pProxy->GetRenderCanvasBufferName().CStr() : "map"));
    }
    return out;
}

// Finds the shader's attribute of class T. The search by class is what justifies the static cast,
// and a negative index means the shader has none, which comes back as null.
template <class T>
T* StateOf(XPsShaderInstance* pShader)
{
    const int32_t n = XShader::FindAttribute(pShader, &T::c_class);
    return n >= 0 ? static_cast<T*>(pShader->GetShaderAttribute(uint32_t(n))) : nullptr;
}

// Which parts of the smoke's world exist.
struct SmokeWorld
{
    // When false, the custom descriptors are left out of the bundle, but the bitmaps are still
    // written and the creators still registered.
    bool customResources = true;
    // When false, the memory storage gets no file under SmokeEffect::kPostProcessLibrary, while
    // the program library is still loaded.
    bool finalLibrary = true;
    // A test can drop a name to run without that bitmap; these are loaded whether or not
    // customResources is set.
    std::vector<const char*> bitmaps = {"Guiwave", "GuiRefMap", "wave", "RefMap", "DummyTexture"};
};

// Keep one alive for as long as the smoke objects under test use its manager, script or storage.
// It replaces the process's default storage, so nested scopes must end in reverse order.
class SmokeScope
{
public:
    // The setup is built from the script before the body runs, so the manager and the layers used
    // below already exist.
    explicit SmokeScope(const SmokeWorld& world = {}) : setup(kSmokeScript)
    {
        // The old storage has to be read before the next line replaces it, or the destructor would
        // have nothing to restore.
        m_pPreviousStorage = GetDefaultFileSystemStorage();
        SetDefaultStorage(storage);
        // The library goes into the storage before the constructor returns, so an effect created
        // inside the scope can already open it.
        if (world.finalLibrary) storage->files[SmokeEffect::kPostProcessLibrary] = FinalProgramLibrary();
        LoadPrograms();
        LoadBundle(world);
        // The cameras the passes are given.
        for (const char* pszLayer : {"PostProcess:Gui1", "Main:Landscape", "RenderSmokeInput:ForegroundParticles"}) {
            // Each of the three layers gets a camera of its own, so a change to one does not show
            // in another.
            QelPtr<XCamera> pCamera = new XCamera;
            setup.script->FindLayer(pszLayer)->SetCamera(pCamera);
        }
    }

    // The body runs before the members are destroyed, so the manager is still there to unload the
    // bundle. The name must match the one LoadBundle passes to LoadBundleByName.
    ~SmokeScope()
    {
        setup.manager->UnloadBundle("Smoke");
        SetDefaultStorage(m_pPreviousStorage);
    }

    // A copy would unload the bundle and restore the storage a second time.
    SmokeScope(const SmokeScope&) = delete;
    SmokeScope& operator=(const SmokeScope&) = delete;

    // The screen's surfaces: "OSC" 1280 x 720, the blur surfaces a quarter and an eighth of it.
    void AddScreenSurfaces()
    {
        // The constructor does not call this, so a test that needs the screen's surfaces must do
        // so itself.
        setup.AddSurface("OSC", 1280, 720);
        setup.AddSurface("BlurCol1", 320, 180);
        setup.AddSurface("BlurCol2", 320, 180);
        setup.AddSurface("BlurCol3", 160, 90);
    }

    // Declared before setup, so it is constructed first and released after it.
    QelPtr<QelTest::MemoryStorage> storage = new QelTest::MemoryStorage;
    RenderSetupScope setup;

private:
    void LoadPrograms()
    {
        // The programs get names but no source text, which is enough for lookups by name.
        QelPtr<XShaderProgLibraryFolder> pLibrary = MakeSmokeTestObject<XShaderProgLibraryFolder>();
        for (const char* pszName : kSmokePrograms) {
            // The suffix alone picks the class: "Root.SmokeFluid.TransformSmoke.Vert" becomes a
            // vertex program and "Root.FXAA.Frag" a fragment program. A new name in kSmokePrograms
            // without ".Vert" is taken as a fragment program.
            const bool bVertex = std::string(pszName).ends_with(".Vert");
            // Both arms must have one type, so each raw pointer is wrapped again as a base-class
            // pointer. That happens before the temporary from MakeSmokeTestObject is destroyed, at
            // the end of the full expression.
            QelPtr<XPsProg> pProgram = bVertex ? QelPtr<XPsProg>(MakeSmokeTestObject<XPsVertProg>().operator->())
                                               : QelPtr<XPsProg>(MakeSmokeTestObject<XPsFragProg>().operator->());
            QelPtr<XShaderProgLibraryReference> pEntry = MakeSmokeTestObject<XShaderProgLibraryReference>();
            pEntry->SetName(pszName);
            pEntry->SetProg(pProgram);
            pLibrary->AppendEntry(pEntry);
        }
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary);
        // Writing leaves the position at the end of the stream, so it is rewound before the
        // manager reads it.
        pStream->Seek(0, kSeekSet, nullptr);
        setup.manager->LoadShaderProgLibrary("ShaderProgLibrary.qel", pStream);
    }

    // The game's creator table as the bundle strings name it, its functions registered, and the
    // four resources as the "Startup" bundle defines them.
    void LoadBundle(const SmokeWorld& world)
    {
        uint32_t uCount = 0;
        const CustomDrawCreator* pCreators = GetCustomDrawCreators(uCount);
        std::vector<XString> names;
        // All names are kept in table order, so a creator's index in the table is also its index
        // in the bundle strings.
        for (uint32_t i = 0; i < uCount; ++i) names.emplace_back(pCreators[i].pszName);
        // Returns the place of the first equal name, so the third entry gives 2, or -1 when the
        // table lacks it.
        const auto index = [&names](const char* pszName) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i].Compare(pszName) == 0) return static_cast<int32_t>(i);
            return -1;
        };
        QelPtr<XBundleStringTables> pTables = MakeSmokeTestObject<XBundleStringTables>();
        pTables->SetStrings(XBundleStringTables::kCallbackFunctions, names);
        QelPtr<XMemoryStream> pStrings = XMemoryStream::Create();
        XBundleWriter::WriteBundleStrings(pStrings, pTables);
        pStrings->Seek(0, kSeekSet, nullptr);
        // The strings are loaded ahead of the bundle because its custom descriptors refer to their
        // creators only by index into them.
        setup.manager->LoadBundleStrings(nullptr, pStrings, 0);
        // The table's functions for the creators the twelve resources call (registering the whole
        // table would report, once a run, the creators other parts bring).
        const std::set<std::string> used = {"CreateRootNode",
                                            "CreateSmokeGeometry",
                                            "CreateBlurGeometry",
                                            "CreateBlitGeometry",
                                            "CreatePostProcessGeometry",
                                            "CreateAdvectGeometry",
                                            "CreateSoftenVelocityGeometry",
                                            "CreateRenderPressureGeometry",
                                            "CreateSoftenPressureGeometry",
                                            "CreateRenderVelocityGeometry",
                                            "CreateWaterGeometry",
                                            "CreateWaterBlurVGeometry",
                                            "CreateWaterBlurHGeometry",
                                            "CreateAntiAliasGeometry"};
        for (uint32_t i = 0; i < uCount; ++i) {
            const CustomDrawCreator& creator = pCreators[i];
            // Skipping a creator here leaves its name in the string table, so the indices of the
            // others do not shift. A resource added below needs its creator in this set too.
            if (!used.contains(creator.pszName)) continue;
            // An entry's object function is taken if it has one, otherwise its geometry function.
            // Both are cast to the one callback type that registration accepts, so the caller must
            // cast back to the real signature before calling.
            const auto pfn = creator.pfnObject ? reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(creator.pfnObject)
                                               : reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(creator.pfnGeometry);
            setup.manager->RegisterCallbackFunction(creator.pszName, pfn);
        }

        // Owns the descriptors until the bundle is written, since the list handed to the writer
        // holds plain pointers.
        std::vector<QelPtr<XBaseResourceDescriptor>> held;
        if (world.customResources) {
            const std::pair<const char*, const char*> resources[] = {{"SmokeProcessing", "CreateSmokeGeometry"},
                                                                     {"Blur", "CreateBlurGeometry"},
                                                                     {"Blit", "CreateBlitGeometry"},
                                                                     {"Combine", "CreatePostProcessGeometry"},
                                                                     {"Fluid.Advect", "CreateAdvectGeometry"},
                                                                     {"Fluid.SoftenVelocity", "CreateSoftenVelocityGeometry"},
                                                                     {"Fluid.RenderPressure", "CreateRenderPressureGeometry"},
                                                                     {"Fluid.SoftenPressure", "CreateSoftenPressureGeometry"},
                                                                     {"Fluid.RenderVelocity", "CreateRenderVelocityGeometry"},
                                                                     {"Water.Render", "CreateWaterGeometry"},
                                                                     {"Water.BlurV", "CreateWaterBlurVGeometry"},
                                                                     {"Water.BlurH", "CreateWaterBlurHGeometry"},
                                                                     {"AntiAlias", "CreateAntiAliasGeometry"}};
            for (const auto& [pszName, pszCreator] : resources) {
                QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
                pCustom->SetResourceId(pszName);
                // The first index is the shared root node's creator and the second the resource's
                // own geometry creator; the third slot stays unused at -1. A misspelt creator name
                // would also turn into -1 without any error here.
                pCustom->SetIndices(index("CreateRootNode"), index(pszCreator), -1);
                pCustom->SetFlags(XCustomDescriptor::kCustomFlagsOwnCopy);
                held.push_back(QelPtr<XBaseResourceDescriptor>(static_cast<XCustomDescriptor*>(pCustom)));
            }
        }
        for (const char* pszName : world.bitmaps)
            held.push_back(QelPtr<XBaseResourceDescriptor>(static_cast<XBitmapDescriptor*>(MakeTestBitmap(pszName))));
        std::vector<IXBaseResourceDescriptor*> descriptors;
        for (const QelPtr<XBaseResourceDescriptor>& pDescriptor : held) descriptors.push_back(pDescriptor);
        QelPtr<XMemoryStream> pBundle = XMemoryStream::Create();
        XBundleWriter::WriteBundle(pBundle, descriptors);
        XStreamStats stats{};
        // The size is taken after writing, when the stream holds the whole bundle, and the loader
        // is given it along with the rewound stream.
        pBundle->Stat(&stats);
        pBundle->Seek(0, kSeekSet, nullptr);
        setup.manager->LoadBundleByName("Smoke", pBundle, static_cast<uint32_t>(stats.nSize));
    }

    // Holds a reference to the replaced storage so that it outlives the scope and can be put back.
    QelPtr<IXStorage> m_pPreviousStorage;
};

}  // namespace GrubsTest
