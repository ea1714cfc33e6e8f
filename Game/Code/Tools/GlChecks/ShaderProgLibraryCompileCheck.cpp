// The shipped shader program library on the headless GL: loaded from the staged run folder as the
// game loads it, every program compiles through the render context in every combination of the
// shadow-quality and ambient-occlusion settings, on a driver of no known vendor and on faked ATI
// and Intel ones (a vendor changes what the context hands to every compile); the skinned template
// compiles for 1, 24 and 32 bones; and the names the programs' callers look up are there and used.
// The post-process library's final combination is held to the same, with the streams, samplers
// and uniforms the smoke effect gives it.

#include "GlCheckSupport.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/XGraphicalResourceManager.h"

#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XShaderLibraryNode.h"

#include "Grubs/Landscape/SmokeEffect.h"

#include "Grubs/Game/GameDrives.h"

#include "QelStartup/RegisterAllClasses.h"

#include "port/cg/cg.h"
#include "port/gl/GlFunctions.h"
#include "port/window/VideoBackend.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// A global environment brings up the engine and its storage once, and the tests then drive the
// shader programs through render contexts built by MakeContext. Library programs come from a
// fixture that holds a resource manager for each test, while the post-process test reads its own
// object file and needs no fixture. CompileWith sets the options, makes the context current and
// compiles. IsReferenced then asks the Cg runtime about the handle the program holds, so a compile
// has to come before any question about names.
constexpr const char* kLibraryFile = "bundles:/ShaderProgLibrary.qel";

// The names each program's callers look up in it: every program of the library is listed.
const std::map<std::string, std::vector<const char*>> kCallerNames = {
    {"Root.Movie.Vert", {"INvert.position", "INvert.texCoord", "ModelViewProj"}},
    {"Root.Movie.Frag", {"VideoTexture0"}},
    {"Root.FXAA.Frag", {"texture0", "rcpFrame"}},
    {"Root.Fade.Frag", {"FadeColour"}},
    {"Root.Unlit.Vert", {"INvert.position", "INvert.texCoord", "ModelViewProj"}},
    {"Root.Unlit.Frag", {"texture0", "colour0"}},
    {"Root.Unlit.Skinned.32",
     {"INvert.position", "INvert.texCoord", "INvert.blendIndices", "INvert.blendWeights", "skinMatrixs", "ModelViewProj"}},
    {"Root.Mesh.Vert", {"INvert.position", "INvert.normal", "INvert.texCoord", "INvert.colour", "ModelViewProj"}},
    {"Root.Mesh.Skinned.32",
     {"INvert.position", "INvert.normal", "INvert.texCoord", "INvert.colour", "INvert.blendIndices",
      "INvert.blendWeights", "skinMatrixs", "ViewMatrix"}},
    {"Root.Mesh.Frag",
     {"texture0", "colour0", "MeshLook", "AlphaNum", "TeamcolourNum", "DamageNum", "PoisonNum", "StrengthNum",
      "SelfharmNum", "Normal_highlightNum", "IconnumberNum", "BrownNum", "AvailableNum", "SecondaryiconnumberNum", "Icon_numberNum",
      "GreyscaleNum", "FadeNum"}},
    {"Root.Sprite.Vert", {"INvert.position", "ModelViewProj"}},
    {"Root.Sprite.Frag", {"texture0"}},
    {"Root.Landscape.TransformLodLand.Vert", {"INvert.Position", "ShortScaler", "InfoTransform", "ModelViewProj"}},
    {"Root.Landscape.RenderLodLandFast.Vert", {"INvert.Position", "ShortScaler", "InfoTransform", "ModelViewProj"}},
    {"Root.Landscape.TransformLodLandShadow.Vert", {"INvert.Position", "ShortScaler", "InfoTransform", "ModelViewProj"}},
    {"Root.Landscape.RenderLodLand3Texs.Frag",
     {"MainMap_D", "MainMap_N", "MainMap_Mat", "MainMap_Indestructible_D", "MainMap_Indestructible_N", "NormalMap",
      "InfoFrag", "InfoFragRep", "LightDir"}},
    {"Root.Landscape.RenderLodLandFort3Texs.Frag",
     {"MainMap_D", "MainMap_N", "MainMap_Mat", "MainMap_Indestructible_D", "MainMap_Indestructible_N", "NormalMap",
      "InfoFrag", "InfoFragRep", "LightDir"}},
    {"Root.Landscape.RenderLodLandFast.Frag", {"MainMap_D", "MainMap_Mat", "MainMap_Indestructible_D", "NormalMap"}},
    {"Root.Landscape.RenderLodLandShadow.Frag", {}},
    {"Root.Particle.Vert", {"ModelViewProj", "cameraPosition", "cameraUp", "INvert.quadPositions", "INvert.TexCoord1"}},
    {"Root.Particle.Frag", {"texture0"}},
    {"Root.Particle.Geom.Vert",
     {"ModelViewProj", "cameraPos", "cameraUp", "cameraLookAt", "INvert.quadPositions", "INvert.TexCoord1"}},
    {"Root.SmokeFluid.TransformSmoke.Vert", {}},
    {"Root.SmokeFluid.RenderSmoke.Frag", {"PrevTxtr", "ParticleTxtr", "FluidTxtr", "CanvasSize"}},
    {"Root.SmokeFluid.RenderBlurScreen.Frag", {"ColourTexture", "BlurOffset"}},
    {"Root.SmokeFluid.RenderBlitScreenWithDepth.Frag", {"ColourTexture", "DepthTexture", "BlurOffset"}},
    {"Root.SmokeFluid.RenderBlitDepthOnly.Frag", {"DepthTexture", "BlurOffset"}},
    {"Root.SmokeFluid.RenderBlitScreen.Frag", {"ColourTexture", "BlurOffset"}},
    {"Root.SmokeFluid.RenderAdvect.Frag", {"fluidmap", "pushmap", "settings"}},
    {"Root.SmokeFluid.SoftenVelocity.Frag", {"velocitymap", "settings"}},
    {"Root.SmokeFluid.RenderPressure.Frag", {"fluidmap", "pressureinput", "settings"}},
    {"Root.SmokeFluid.SoftenPressure.Frag", {"pressuremap", "divergencemap"}},
    {"Root.SmokeFluid.RenderVelocityPush.Frag", {"pressuremap", "fluidmap", "obstaclemap", "settings"}},
    {"Root.Water.TransformWaterDroplets.Vert",
     {"INvert.Position", "INvert.DropDat", "ModelViewProj", "parms", "parms2", "cossin"}},
    {"Root.Water.RenderWaterDroplets.Frag", {}},
    {"Root.Water.TransformWaterFronts.Vert", {"INvert.Position", "INvert.ldat", "ModelViewProj", "params"}},
    {"Root.Water.RenderWaterFronts.Frag", {}},
    {"Root.Water.RenderBlurWater.Frag", {"InputTexture", "BlurOffset"}},
    {"Root.GrappleRope.Vert", {"INvert.Position", "INvert.TexCoord1", "xWorldView", "xWorldViewProjection"}},
    {"Root.GrappleRope.Frag", {"Texture0"}},
};

// The particle drawing feeds the quad's streams only to programs that use them.
const std::map<std::string, std::vector<const char*>> kUsedStreams = {
    {"Root.Particle.Vert", {"INvert.quadPositions", "INvert.TexCoord1"}},
    {"Root.Particle.Geom.Vert", {"INvert.quadPositions", "INvert.TexCoord1"}},
};

// The members of a light structure, each read after the light's name.
constexpr const char* kLightMembers[] = {
    ".diffuseColour", ".specColour", ".position", ".spotDirection", ".halfDirection", ".constantExponent",
    ".linearExponent", ".quadraticExponent", ".spotExponent", ".spotCosCutoff", ".doShadow",
};

// The engine as the program starts it, on the headless backend, with the game's drives on the
// staged run folder.
class CompileCheckEngine : public ::testing::Environment
{
public:
    // Runs once before the first test. The order matters: the backend is chosen and the units and
    // classes registered before the engine starts, and the search storage is filled before it
    // becomes the default that "bundles:/" paths are read through.
    void SetUp() override
    {
        // A fatal assertion leaves SetUp at once, so nothing is registered or started when the
        // headless backend cannot be selected.
        ASSERT_TRUE(port::SelectVideoBackend(port::VideoBackendKind::kHeadless));
        RegisterAllUnits();
        RegisterAllClasses();
        QelEngineStart();
        m_pSearch->AddStorage(GetDefaultFileSystemStorage());
        m_pSearch->SetPrimaryStorage(GetDefaultFileSystemStorage());
        MountGameDrives(m_pSearch, SALVO_RUN_DIR);
        SetDefaultStorage(static_cast<IXStorage*>(m_pSearch));
    }

    // Undoes SetUp backwards: the default storage is cleared first so that it does not outlast the
    // object it points to, then the search storage is let go while the engine is still running,
    // and the engine stops last.
    void TearDown() override
    {
        SetDefaultStorage(nullptr);
        m_pSearch = nullptr;
        QelEngineStop();
    }

private:
    // Made together with the environment object, so it exists before QelEngineStart runs; SetUp
    // only fills it with the file system and the game's drives.
    QelPtr<XMultiStorage> m_pSearch = new XMultiStorage;
};

// The initialiser is what counts: it registers the environment during static initialisation,
// before the tests run. GoogleTest owns the object and deletes it, so the pointer must not be
// deleted here.
[[maybe_unused]] const ::testing::Environment* const g_pCompileCheckEngine =
    ::testing::AddGlobalTestEnvironment(new CompileCheckEngine);

// The driver's GL calls, but for the vendor string, while a context reads it.
const char* g_pszFakedVendor = nullptr;
// Set by MakeContext before the faked table is installed, because FakedVendorGetString forwards
// through it.
const port::gl::GlFunctions* g_pDriverGl = nullptr;

// Stands in for glGetString in a copied function table. Being a plain function pointer it can
// carry no state, which is why the vendor string and the real table sit in globals.
const GLubyte* FakedVendorGetString(GLenum eName)
{
    // Only the vendor query is answered from the fake; version, renderer and extension strings
    // still come from the driver, so the context sees its real abilities under another vendor's
    // name.
    if (eName == GL_VENDOR) return reinterpret_cast<const GLubyte*>(g_pszFakedVendor);
    return g_pDriverGl->glGetString(eName);
}

// Members are destroyed in reverse order, so the context's pointer is released before that of the
// window it was initialised on. Keep pWindow declared ahead of pContext.
struct VendorContext
{
    // Labels the failure messages and titles the window; it is not the vendor string the context
    // reads.
    const char* pszName;
    QelPtr<IXOglWindow> pWindow;
    QelPtr<IXOglRenderContext> pContext;
};

// A context on a window of its own; with a vendor string, the driver seems to be that vendor's.
VendorContext MakeContext(const char* pszName, const char* pszVendor)
{
    // A failure at any step gives back the name with both pointers null, so callers test pContext
    // before use and can still say which context is missing.
    VendorContext made{pszName, QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow),
                       QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext)};
    if (!made.pWindow || !made.pContext ||
        XFAILED(made.pWindow->Create(nullptr, pszName, 0, 0, 64, 48, nullptr, false, 0, 0)))
        return {pszName, nullptr, nullptr};
    // A copy of the driver's table, so replacing one entry leaves the driver's own table
    // untouched.
    port::gl::GlFunctions faked = port::gl::DriverGlFunctions();
    g_pDriverGl = &port::gl::DriverGlFunctions();
    g_pszFakedVendor = pszVendor;
    faked.glGetString = &FakedVendorGetString;
    // With a null vendor nothing is swapped and the context reads the driver's real string.
    // Otherwise the table in use until now is kept so that it can be put back.
    const port::gl::GlFunctions* pPrevious = pszVendor ? port::gl::SetGlFunctions(&faked) : nullptr;
    const HRESULT hr = made.pContext->Initialize(made.pWindow);
    // Restored before the result is looked at, so a failed Initialize also puts the old table
    // back. The faked table is a local and would dangle if it stayed installed after the return.
    if (pszVendor) port::gl::SetGlFunctions(pPrevious);
    if (XFAILED(hr)) return {pszName, nullptr, nullptr};
    return made;
}

// Builds one configuration as preprocessor defines: 2 and 1 give "-DSHADOW_QUALITY=2" and
// "-DAMBIENT_OCCLUSION=1".
std::vector<std::string> CompileOptions(uint32_t uShadowQuality, uint32_t uAmbientOcclusion)
{
    return {"-DSHADOW_QUALITY=" + std::to_string(uShadowQuality), "-DAMBIENT_OCCLUSION=" + std::to_string(uAmbientOcclusion)};
}

// Compiles with the options, through the context; the compiler's listing when it fails.
HRESULT CompileWith(IXOglRenderContext& context, XPsProg* pProgram, const std::vector<std::string>& options)
{
    // Borrows the characters of the strings in options, which the caller keeps alive until the
    // compile has returned; a temporary passed as the argument lasts long enough.
    std::vector<const char*> list;
    for (const std::string& option : options) list.push_back(option.c_str());
    context.SetCompileOptions(list.data(), static_cast<uint32_t>(list.size()));
    // Several contexts are alive at once in some tests, and another may have been current last, so
    // each compile selects its own first.
    context.MakeCurrent();
    return context.CompileProgram(pProgram);
}

// True when the name exists in the compiled program and contributes to it. A missing name yields a
// zero parameter and counts as false, so a misspelt name and one the compiler dropped fail alike.
// The answer belongs to the program's most recent compile.
bool IsReferenced(XPsProg* pProgram, const std::string& name)
{
    const CGparameter parameter = cgGetNamedParameter(pProgram->GetApiHandle(), name.c_str());
    return parameter != 0 && cgIsParameterReferenced(parameter);
}

// Holds the resource manager from SetUp to TearDown. The raw m_pManager is for calls only;
// m_pManagerHeld is the pointer that keeps the instance and is handed back when it is revoked.
class ShaderLibraryCompile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance is asked for by class identifier first; GetInstancePtr is read after that
        // and must then be non-null.
        const QelPtr<IXUnknown> pHeld(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager));
        m_pManagerHeld = pHeld;
        m_pManager = XGraphicalResourceManager::GetInstancePtr();
        ASSERT_NE(m_pManager, nullptr);
        // Engine assertions raised while the library loads are collected here, and even one fails
        // the test although the load itself returned S_OK.
        QelAssertCapture capture;
        ASSERT_EQ(m_pManager->LoadShaderProgLibrary(kLibraryFile), S_OK) << "staged at " << SALVO_RUN_DIR;
        ASSERT_EQ(capture.Count(), 0u);
    }

    // Each test reads the library into a manager of its own.
    void TearDown() override
    {
        // The held pointer is passed to the revoke, so it is cleared only afterwards.
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, m_pManagerHeld);
        m_pManagerHeld = nullptr;
    }

    // The programs of the library, by name, in its order.
    std::vector<std::pair<std::string, XPsProg*>> Programs() const
    {
        // The program pointers are raw, so the list must not be used after the manager is revoked.
        // Empty entries are skipped, which means the list can be shorter than GetEntryCount.
        std::vector<std::pair<std::string, XPsProg*>> programs;
        XShaderProgLibraryFolder* pLibrary = m_pManager->GetShaderProgLibrary();
        for (uint32_t i = 0; i < pLibrary->GetEntryCount(); ++i)
            if (XShaderProgLibraryReference* pEntry = pLibrary->GetEntry(i))
                programs.emplace_back(pEntry->GetName().CStr(), pEntry->GetProg());
        return programs;
    }

    QelPtr<IXUnknown> m_pManagerHeld;
    XGraphicalResourceManager* m_pManager = nullptr;
};

// Each program is compiled 30 times: 3 contexts, 5 shadow qualities (0 to 4) and 2 occlusion
// settings. The compiles use EXPECT, so one run reports every failing combination.
TEST_F(ShaderLibraryCompile, EveryProgramCompilesInEveryConfiguration)
{
    // All three are built before any compile and stay alive through the test; the driver's table
    // is back in place by then, so the fakes affect only what each context read while
    // initialising.
    VendorContext contexts[] = {MakeContext("no vendor", nullptr), MakeContext("ATI", "ATI Technologies Inc."),
                                MakeContext("Intel", "Intel")};
    for (const VendorContext& context : contexts) ASSERT_TRUE(context.pContext) << context.pszName;

    std::vector<std::pair<std::string, XPsProg*>> programs = Programs();
    ASSERT_FALSE(programs.empty());
    // The names table lists only the 32-bone form, so these two are requested from the manager by
    // name and added to the list. A null result stops the test before it could reach the compiler.
    for (const char* pszBones : {"01", "24"}) {
        const std::string variant = std::string("Root.Unlit.Skinned.") + pszBones;
        programs.emplace_back(variant, m_pManager->GetShaderProg(variant.c_str()));
        ASSERT_NE(programs.back().second, nullptr) << variant;
    }
    for (const auto& [name, pProgram] : programs) {
        for (const VendorContext& context : contexts) {
            for (uint32_t uShadow = 0; uShadow <= 4; ++uShadow) {
                for (uint32_t uOcclusion = 0; uOcclusion <= 1; ++uOcclusion)
                    EXPECT_EQ(CompileWith(*context.pContext, pProgram, CompileOptions(uShadow, uOcclusion)), S_OK)
                        << name << " on " << context.pszName << " with SHADOW_QUALITY=" << uShadow
                        << " AMBIENT_OCCLUSION=" << uOcclusion;
            }
        }
    }
}

// Checks the table and the library against each other in both directions, so a program added to or
// removed from one side alone fails.
TEST_F(ShaderLibraryCompile, TheNamesCallersLookUpAreThereAndUsed)
{
    VendorContext context = MakeContext("no vendor", nullptr);
    ASSERT_TRUE(context.pContext);
    std::set<std::string> listed;
    for (const auto& [name, pProgram] : Programs()) {
        listed.insert(name);
        const auto names = kCallerNames.find(name);
        // A program without callers' names still needs an entry with an empty list, as the water
        // fragment programs have.
        ASSERT_NE(names, kCallerNames.end()) << name << " needs its callers' names in this table";
        // Fatal on failure, because the checks below query the compiled program. One
        // configuration, 2 and 1, is used for all the names.
        ASSERT_EQ(CompileWith(*context.pContext, pProgram, CompileOptions(2, 1)), S_OK) << name;
        for (const char* pszName : names->second)
            EXPECT_TRUE(IsReferenced(pProgram, pszName)) << name << ": " << pszName;
        if (const auto streams = kUsedStreams.find(name); streams != kUsedStreams.end()) {
            for (const char* pszName : streams->second) {
                const CGparameter parameter = cgGetNamedParameter(pProgram->GetApiHandle(), pszName);
                // Stricter than the check above: the stream has to be used by this very program,
                // as cgIsParameterUsed takes the program handle as its container.
                EXPECT_TRUE(parameter != 0 && cgIsParameterUsed(parameter, pProgram->GetApiHandle())) << name << ": " << pszName;
            }
        }

        // Names that the engine looks for together stay active together.
        if (IsReferenced(pProgram, "cameraPos") || IsReferenced(pProgram, "cameraPosition")) {
            // Either spelling of the camera position requires cameraUp; a program with neither is
            // not asked for it.
            EXPECT_TRUE(IsReferenced(pProgram, "cameraUp")) << name;
        }
        const std::string text = pProgram->GetShaderProg().CStr();
        // Lights are found in the source text, not the compiled program. For "uniform Light lamp"
        // the capture is "lamp", and the members are then looked up as "lamp.diffuseColour",
        // "lamp.position" and so on.
        const std::regex light(R"(uniform\s+Light\s+(\w+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), light); it != std::sregex_iterator(); ++it) {
            const std::string lightName = (*it)[1];
            bool bAnyMember = false;
            for (const char* pszMember : kLightMembers) bAnyMember = bAnyMember || IsReferenced(pProgram, lightName + pszMember);
            // A light none of whose members survive the compile is accepted; one with, say, only
            // its position active must have its diffuse colour active too.
            if (bAnyMember) {
                EXPECT_TRUE(IsReferenced(pProgram, lightName + ".diffuseColour")) << name << ": " << lightName;
            }
        }
    }
    // The reverse direction: a table entry whose program has gone from the library would otherwise
    // never be visited by the loop above.
    for (const auto& [name, names] : kCallerNames) EXPECT_TRUE(listed.contains(name)) << name << " is not in the library";
}

// Walks from the library file to the shader at kFinalProgramPath, takes its vertex and fragment
// programs, sweeps both through the 30 configurations, then checks the inputs of each.
TEST(PostProcessLibraryCompile, TheFinalCombinationCompilesAndUsesWhatTheGameFeedsIt)
{
    IXSerializable* pRead = nullptr;
    ASSERT_EQ(QelReadObjectFile(SmokeEffect::kPostProcessLibrary, &pRead, nullptr), S_OK) << "staged at " << SALVO_RUN_DIR;
    QelPtr<IXSerializable> pHeld;
    // Keeps the read object for the whole test; the root, leaf, prototype and program pointers
    // taken below are raw.
    pHeld.Attach(pRead);
    auto* pRoot = QelDynamicCast<XShaderLibraryFolder>(pRead);
    ASSERT_NE(pRoot, nullptr);
    auto* pLeaf = QelDynamicCast<XPsShaderLibraryShader>(XShaderLibraryFolder::Find(pRoot, SmokeEffect::kFinalProgramPath, ""));
    ASSERT_NE(pLeaf, nullptr);
    XPsShaderPrototype* pPrototype = pLeaf->GetShaderInstance()->GetPrototype();
    XPsProg* pVertex = XPsShaderPrototype::GetVertProg(pPrototype);
    XPsProg* pFragment = XPsShaderPrototype::GetFragProg(pPrototype);
    ASSERT_TRUE(pVertex && pFragment);

    VendorContext contexts[] = {MakeContext("no vendor", nullptr), MakeContext("ATI", "ATI Technologies Inc."),
                                MakeContext("Intel", "Intel")};
    for (const VendorContext& context : contexts) {
        ASSERT_TRUE(context.pContext) << context.pszName;
        for (uint32_t uShadow = 0; uShadow <= 4; ++uShadow)
            for (uint32_t uOcclusion = 0; uOcclusion <= 1; ++uOcclusion)
                for (XPsProg* pProgram : {pVertex, pFragment})
                    EXPECT_EQ(CompileWith(*context.pContext, pProgram, CompileOptions(uShadow, uOcclusion)), S_OK)
                        << pProgram->GetSrcFileName().CStr() << " on " << context.pszName;
    }

    // The sweep ended on the last context with settings 4 and 1, so each program is compiled again
    // with 2 and 1 before its names are looked up.
    ASSERT_EQ(CompileWith(*contexts[0].pContext, pVertex, CompileOptions(2, 1)), S_OK);
    for (const char* pszName : {"INvert.Position", "INvert.uvInTexCoord", "ModelViewProj"})
        EXPECT_TRUE(IsReferenced(pVertex, pszName)) << pszName;
    ASSERT_EQ(CompileWith(*contexts[0].pContext, pFragment, CompileOptions(2, 1)), S_OK);
    // The uniform names come straight from SmokeEffect's own array, so a name added there is
    // checked here without an edit; the light direction and samplers appended next are listed by
    // hand.
    std::vector<const char*> fed(std::begin(SmokeEffect::kFinalUniformNames), std::end(SmokeEffect::kFinalUniformNames));
    fed.insert(fed.end(), {"LightDir", "Txtr", "Water", "wavemap", "refmap", "Screen", "ScreenBlur1", "ScreenBlur2",
                           "ScreenDepth", "IlluminationMap", "BlurDepth"});
    for (const char* pszName : fed) EXPECT_TRUE(IsReferenced(pFragment, pszName)) << pszName;
}

}  // namespace
