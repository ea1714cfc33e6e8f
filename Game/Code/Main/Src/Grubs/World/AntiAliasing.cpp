/*
 * Draws a full-screen quad through a filter program to smooth the image, and switches that filter
 * by enabling its scene pass and redirecting the post-process pass to a canvas. SetMode first
 * makes sure the layer instance exists, then checks the mode and changes the passes.
 * CreateGeometry hangs one shared shape, built on first need, under the instance it is given.
 * Building the shape also decides whether the filter mode counts as supported, since that depends
 * on the program compiling. Update reapplies frame size, camera and mode, so it also catches up on
 * what was not ready earlier.
 */
#include "Grubs/World/AntiAliasing.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/SceneObjects.h"

#include "XRm/IXBaseResourceDescriptor.h"
#include "XRm/SceneScript.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XFullScreenQuad.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XUniform.h"

#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"
#include "xsogl/IXOglRenderContext.h"

#include "XBase/QelAssert.h"

namespace {

// These names must agree with the resources and the scene script. The part of kLayer before the
// colon is the same pass name as kFilterPass, so the two change together.
constexpr const char* kResource = "AntiAlias";
constexpr const char* kLayer = "AAPass:AALayer";
constexpr const char* kGuiLayer = "PostProcess:Gui1";
constexpr const char* kFilterPass = "AAPass";
constexpr const char* kPostProcessPass = "PostProcess";
constexpr const char* kCanvas = "AACanvas";

// The quad comes in clip space under identity matrices: position, texture coordinate 0 and
// colour pass through unchanged.
constexpr const char* kPassThroughVertexProgram =
    "#version 330 compatibility\n"
    "void main()\n"
    "{\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_FrontColor = gl_Color;\n"
    "    gl_Position = gl_Vertex;\n"
    "}\n";

// The filter program from the library, prepared by the render context; true when it was.
bool PrepareFilterProgram(XPsProgReference& reference)
{
    // Without a render context nothing can be compiled, so the library is not even searched and
    // the reference stays without a program.
    const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
    if (!pContext) return false;
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    XPsProg* pProg = pManager ? pManager->GetShaderProg(AntiAliasing::kFilterProgram) : nullptr;
    QELASSERT(pProg && "Can't find prog int library!");
    if (!pProg) return false;
    reference.SetProg(pProg);
    return XSUCCEEDED(pContext->CompileProgram(pProg));
}

// A state object that could not be created is left out, and the shader is built without it.
template <class T>
void AppendState(XPsShaderInstance* pShader, const QelPtr<T>& pState)
{
    if (pState) XShader::SetAttribute(pShader, pState);
}

}  // namespace

AntiAliasing::AntiAliasing()
{
    // Unlike a first object, a second one is reported and does not take the pointer, so the first
    // stays the instance that CreateGeometry uses.
    if (c_pTheInstance != nullptr)
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    else
        c_pTheInstance = this;
}

AntiAliasing::~AntiAliasing()
{
    if (c_pTheInstance != this) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == this");
        return;
    }
    c_pTheInstance = nullptr;
}

bool AntiAliasing::IsModeSupported(int32_t nMode) const
{
    // The set has a bit for modes 0 ... 7 only; a shift outside them is undefined.
    if (nMode < kMode_Off || nMode > kMode_Fxaa) return false;
    return (m_uSupportedModes & (1u << nMode)) != 0;
}

// Returns 0 when the mode is taken and 1 when it is refused; a refusal leaves m_nMode and the
// passes' canvas as they were.
int32_t AntiAliasing::SetMode(int32_t nMode)
{
    // Comes before the support check, so even a refused mode leaves the layer set up.
    SetUpLayer();
    if (!IsModeSupported(nMode)) return 1;
    SceneScript* pScript = GameRender::GetSceneScript();
    ScenePass* pFilter = pScript ? pScript->FindPass(kFilterPass) : nullptr;
    // Stored even when there is no scene script yet; the next Update passes it in again and so
    // reaches the passes once they exist.
    m_nMode = nMode;
    // Off leaves the post-process pass with canvas index -1, while the filter mode gives it the
    // index of kCanvas. The index is written below just when it differs from the current one.
    int32_t iCanvas = -1;
    if (nMode == kMode_Off) {
        if (pFilter) pFilter->SetEnabled(false);
    } else {
        iCanvas = pScript ? pScript->FindCanvasIndex(kCanvas) : -1;
        if (pFilter) pFilter->SetEnabled(true);
    }
    if (ScenePass* pPost = pScript ? pScript->FindPass(kPostProcessPass) : nullptr)
        if (pPost->GetCanvasIndex() != iCanvas) pPost->SetCanvasIndex(iCanvas);
    return 0;
}

void AntiAliasing::Update()
{
    if (m_pFrameSize) {
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        IXRenderManager* pRender = QelGetRenderManager();
        // Both sizes must be above 0 because they are divisors. On failure the uniform keeps its
        // last value. A 1280 by 800 screen gives 0.00078125 and 0.00125, the size of one pixel in
        // texture coordinates.
        if (pRender && XSUCCEEDED(pRender->GetScreenSize(&nWidth, &nHeight)) && nWidth > 0 && nHeight > 0) {
            m_pFrameSize->SetValue(XVector2f{1.0f / static_cast<float>(nWidth), 1.0f / static_cast<float>(nHeight)});
        }
    }
    GiveLayerTheGuiCamera();
    // Setting the current mode again restores the pass states if the scene script has changed them
    // or was absent before.
    SetMode(m_nMode);
}

void AntiAliasing::SetUpLayer()
{
    if (m_pLayer) return;
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    QelPtr<IXResourceInstance> pLayer;
    // On failure m_pLayer stays null, so the next SetMode or Update tries again; after a success
    // the early return above makes this a one-time step.
    if (!pManager || XFAILED(pManager->CreateInstance(kResource, pLayer, XString(kLayer), false)) || !pLayer) return;
    m_pLayer = pLayer;
    GiveLayerTheGuiCamera();
    if (SceneScript* pScript = GameRender::GetSceneScript())
        if (ScenePass* pFilter = pScript->FindPass(kFilterPass)) pFilter->SetEnabled(false);
}

// Copies the GUI layer's current camera to the filter layer. Update repeats it, so a camera
// replaced later is followed.
void AntiAliasing::GiveLayerTheGuiCamera()
{
    if (!GameRender::GetSceneScript()) return;
    GameRender::SetLayerCamera(kLayer, GameRender::GetLayerCamera(kGuiLayer));
}

int32_t AntiAliasing::CreateGeometry(XCustomInstance* pInstance)
{
    // The work goes through the instance pointer, and the answer is 0 even when there is no
    // manager or nothing could be attached.
    AntiAliasing* pThis = c_pTheInstance;
    if (!pThis || !pInstance) return 0;
    if (!pThis->m_pShape) pThis->BuildShape();
    // The shape goes under the instance's child if that is an interior node, otherwise directly
    // under its graph.
    XInteriorNode* pNode = QelDynamicCast<XInteriorNode>(pInstance->GetChild());
    if (!pNode) pNode = pInstance->GetGraph();
    if (pNode && pThis->m_pShape) pNode->AppendChild(pThis->m_pShape);
    return 0;
}

void AntiAliasing::BuildShape()
{
    QelPtr<XPsProgReference> pFragProg = MakeSceneObject<XPsProgReference>();
    if (pFragProg) {
        pFragProg->SetName(kFilterProgram);
        pFragProg->SetType(kPsProgType_Frag);
        // The mode's bit is added just when the program was found and compiled; until then SetMode
        // refuses this mode.
        if (PrepareFilterProgram(*pFragProg)) m_uSupportedModes |= 1u << kMode_Fxaa;
    }
    QelPtr<XPsVertProg> pVertProg = MakeSceneObject<XPsVertProg>();
    if (pVertProg) pVertProg->SetShaderProg(kPassThroughVertexProgram);
    QELASSERT(pVertProg);
    QELASSERT(pFragProg);
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    QelPtr<XFullScreenQuad> pQuad = MakeSceneObject<XFullScreenQuad>();
    QelPtr<XPsProxyTexture> pSource = MakeSceneObject<XPsProxyTexture>();
    QelPtr<XUniformVector2f> pFrameSize = MakeSceneObject<XUniformVector2f>();
    QelPtr<XUniformInstance> pUniform = MakeSceneObject<XUniformInstance>();
    // Leaving here keeps m_pShape null, so the next CreateGeometry call builds from the start. The
    // render states below are not in this list because the shape can do without them.
    if (!pVertProg || !pFragProg || !pPrototype || !pShader || !pShape || !pQuad || !pSource || !pFrameSize || !pUniform)
        return;
    pPrototype->AppendProgram(pFragProg);
    pPrototype->AppendProgram(pVertProg);
    pShader->SetPrototype(pPrototype);

    // The quad's own states: it draws over whatever the depth holds and writes colour only.
    QelPtr<XCullFace> pCull = MakeSceneObject<XCullFace>();
    // With culling off, the quad is drawn whichever way its corners wind.
    if (pCull) pCull->SetCullMode(kCullModeOff);
    QelPtr<XDepthTest> pDepth = MakeSceneObject<XDepthTest>();
    if (pDepth) {
        pDepth->SetCompareFunction(kCompareFunctionAlways);
        pDepth->SetEnable(true);
    }
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeSceneObject<XZBufferWriteEnable>();
    if (pDepthWrite) pDepthWrite->SetEnable(false);
    QelPtr<XAlphaTest> pAlpha = MakeSceneObject<XAlphaTest>();
    if (pAlpha) pAlpha->SetEnable(false);
    QelPtr<XBlendModeGL> pBlend = MakeSceneObject<XBlendModeGL>();
    if (pBlend) {
        // Source times one plus destination times zero: a filtered 0.25 over a stored 0.8 gives
        // 0.25, so the quad replaces the pixels.
        pBlend->SetSourceFactor(kBlendFactorOne);
        pBlend->SetDestFactor(kBlendFactorZero);
    }
    AppendState(pShader, pCull);
    AppendState(pShader, pDepth);
    AppendState(pShader, pDepthWrite);
    AppendState(pShader, pAlpha);
    AppendState(pShader, pBlend);

    pShape->SetShader(pShader);
    // The qualified name picks XShape's own SetGeometry, whatever XPsShape declares under that
    // name.
    pShape->XShape::SetGeometry(pQuad);
    pShape->SetName("AntiAliasing");
    pSource->SetPsParameterName("texture0");
    pSource->SetRenderCanvasBufferName("AASurfaceCol");
    pShader->AppendTexture(pSource);
    // The uniform gets its value in Update, through m_pFrameSize, and not here.
    pFrameSize->SetName("rcpFrame");
    pUniform->SetContents(pFrameSize);
    pShader->AppendUniform(pUniform);

    // The members are set last, so a non-null m_pShape means the whole shape was assembled.
    m_pShape = pShape;
    m_pSourceTexture = pSource;
    m_pFrameSize = pFrameSize;
}
