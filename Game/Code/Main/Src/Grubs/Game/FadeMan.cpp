/*
 * Turns a start value, an end value and a duration into a colour and a volume for each graphical
 * pass. A start call stores the end points, sets a flag bit and reads the clock; GraphicalUpdate
 * turns the elapsed time into a progress of 0 to 1, sends out the values and clears the flags at
 * the end. Both kinds of fade share one start time, duration and progress, so a new fade first
 * finishes the old one. The colour uniform arrives indirectly: creating the resource instance runs
 * CreateFadeGeometry, which stores it in the singleton. Script calls enter through static thunks
 * that lead to the member hooks.
 */
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameScriptHooks.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/World/FadeValues.h"

#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XGroup.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XUniform.h"

#include <iterator>

QEL_IMPLEMENT_TASK_CLASS(FadeMan, Service, XServiceClass, &CLSID_FadeMan);

namespace {

constexpr const char* kScriptFadeLayers = "PostProcess:Fade";
// A fade ends once its progress is this close to 1.
constexpr float kFadeEndMargin = 0.01f;
// Below this alpha a finished colour fade hides its shape.
constexpr float kFadeVisibleAlpha = 0.01f;
// The sound resource manager leaves a volume of this value unchanged.
constexpr float kVolumeUnchanged = -1.0f;

// Never null, because SetClock puts the default in place of null; the fades therefore call it
// unchecked.
FadeMan::Clock g_pfnFadeClock = &Win32Timer::GetElapsedMilliseconds;

// Null comes back only when the reference itself can't be made. Without a resource manager, or
// when it has no such program, the reference still carries its name and type but no program.
QelPtr<XPsProgReference> MakeFadeProgram(const char* pszName, PsProgTypeEnum eType)
{
    QelPtr<XPsProgReference> pReference = MakeSceneObject<XPsProgReference>();
    if (!pReference) return nullptr;
    pReference->SetName(pszName);
    pReference->SetType(eType);
    if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr())
        if (XPsProg* pProgram = pManager->GetShaderProg(pszName)) pReference->SetProg(pProgram);
    return pReference;
}

// Drawn over everything already in the frame, blended by its alpha, never culled.
void AddFadeRenderStates(XPsShaderInstance* pShader)
{
    QelPtr<XCullFace> pCull = MakeSceneObject<XCullFace>();
    QelPtr<XDepthTest> pDepth = MakeSceneObject<XDepthTest>();
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeSceneObject<XZBufferWriteEnable>();
    QelPtr<XAlphaTest> pAlpha = MakeSceneObject<XAlphaTest>();
    QelPtr<XBlendModeGL> pBlend = MakeSceneObject<XBlendModeGL>();
    // All five states or none: if one can't be made, the shader gets none of them and the shape is
    // still built.
    if (!pCull || !pDepth || !pDepthWrite || !pAlpha || !pBlend) return;
    pCull->SetCullMode(kCullModeOff);
    pDepth->SetCompareFunction(kCompareFunctionAlways);
    // The test stays on although it always passes, since a disabled depth test would also stop the
    // depth writes.
    pDepth->SetEnable(true);
    pDepthWrite->SetEnable(true);
    pAlpha->SetEnable(false);
    // The frame keeps the share that the fade's alpha leaves: at alpha 0.25 the result is a
    // quarter fade colour and three quarters of what was there.
    pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
    pBlend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    for (XAttribute* pAttribute : {static_cast<XAttribute*>(pCull), static_cast<XAttribute*>(pDepth),
                                   static_cast<XAttribute*>(pDepthWrite), static_cast<XAttribute*>(pAlpha),
                                   static_cast<XAttribute*>(pBlend)})
        XShader::SetAttribute(pShader, pAttribute);
}

XVector4f FadeVector(const XColor4f& colour)
{
    XVector4f value;
    value.Set(colour.r, colour.g, colour.b, colour.a);
    return value;
}

}  // namespace

FadeMan::FadeMan()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
}

FadeMan::~FadeMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// A running fade keeps the start time it took from the old clock, so changing clocks in the middle
// of a fade makes its progress jump unless both count from the same origin.
FadeMan::Clock FadeMan::SetClock(Clock pfnClock)
{
    const Clock pfnOld = g_pfnFadeClock;
    g_pfnFadeClock = pfnClock ? pfnClock : &Win32Timer::GetElapsedMilliseconds;
    return pfnOld;
}

// ---- Fades ------------------------------------------------------------------------------------

void FadeMan::StopFade()
{
    if (m_Flags & kFlag_Colour) {
        SetUniformColour(m_EndColour);
        // Hidden whatever the end colour is, even an opaque one. A fade that runs out by itself
        // hides the shape only when it ends transparent.
        SetShown(false);
    }
    if (m_Flags & kFlag_Volume) SetOverallVolume(m_EndVolume);
    m_Flags = 0;
}

void FadeMan::StartColourFade(const XColor4f& start, const XColor4f& end, uint32_t uDurationMs, const char* pszLayers)
{
    // Must come before the fields are overwritten, because it applies the end values of the fade
    // that is being replaced.
    StopFade();
    m_StartColour = start;
    m_EndColour = end;
    m_Flags |= kFlag_Colour;
    m_Duration = uDurationMs;
    m_Progress = 0.0f;
    // May build the shape, whose uniform then begins with the last stepped colour; that is why the
    // start colour is written after this call.
    MakeFadeInstance(pszLayers);
    SetShown(true);
    SetUniformColour(start);
    // Read last, so that the time spent making the instance doesn't count as part of the fade.
    m_StartTime = g_pfnFadeClock();
}

void FadeMan::StartVolumeFade(float rStartVol, float rVolEnd, uint32_t uDurationMs)
{
    StopFade();
    QELASSERT((rStartVol >= 0.0f) && (rStartVol <= 1.0f) && (rVolEnd >= 0.0f) && (rVolEnd <= 1.0f));
    m_Flags |= kFlag_Volume;
    m_StartVolume = rStartVol;
    m_EndVolume = rVolEnd;
    m_Duration = uDurationMs;
    m_Progress = 0.0f;
    // The start volume isn't sent here; the sound manager first hears of this fade on the next
    // graphical pass.
    m_StartTime = g_pfnFadeClock();
}

void FadeMan::StartColourAndVolumeFade(const XColor4f& start, const XColor4f& end, uint32_t uDurationMs,
                                       const char* pszLayers, float fStartVolume, float fEndVolume)
{
    // The colour part goes first because the volume part touches neither the colours nor the
    // shape, while it does set the duration, progress and start time again.
    StartColourFade(start, end, uDurationMs, pszLayers);
    // The volume fade's own stop must find nothing running, or it would finish the colour fade.
    m_Flags = 0;
    StartVolumeFade(fStartVolume, fEndVolume, uDurationMs);
    // The volume start left only its own bit set; with the colour bit back, GraphicalUpdate steps
    // both.
    m_Flags |= kFlag_Colour;
}

void FadeMan::CopyFadeState()
{
    // Taken before the volumes below are overwritten, since VolumeAt works from both of them.
    const float fVolume = VolumeAt(m_Progress);
    m_StartColour = m_CurrentColour;
    m_EndColour = m_CurrentColour;
    if (m_Flags & kFlag_Volume) {
        m_StartVolume = fVolume;
        m_EndVolume = fVolume;
    }
    // Clearing the flags directly, not through StopFade, leaves the shape shown and the uniform at
    // its last colour.
    m_Flags = 0;
}

uint32_t FadeMan::GraphicalUpdate(uint32_t)
{
    if (m_Flags == 0) return 0;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    const uint32_t uElapsed = g_pfnFadeClock() - m_StartTime;
    // A fade of no length is over at once (a plain ratio would be 0/0).
    const float fRatio = m_Duration == 0 ? 1.0f : static_cast<float>(uElapsed) / static_cast<float>(m_Duration);
    // With a duration of 1000 ms, 250 ms give 0.25; a late pass at 1500 ms gives 1.5, which is cut
    // to 1 so that no value overshoots its end.
    m_Progress = FadeClamp(0.0f, fRatio, 1.0f);

    if (m_Flags & kFlag_Colour) {
        // start + (end - start) x progress, weighted so that the end is met exactly.
        m_CurrentColour = FadeAdd(FadeScale(m_StartColour, 1.0f - m_Progress), FadeScale(m_EndColour, m_Progress));
        SetUniformColour(m_CurrentColour);
    }
    if (m_Flags & kFlag_Volume) SetOverallVolume(VolumeAt(m_Progress));

    // A fade of 1000 ms is over at the first pass beyond about 990 ms, so it needn't hit a
    // progress of exactly 1.
    if (1.0f - m_Progress < kFadeEndMargin) {
        // A fade from alpha 1 to 0 is below the limit by now: progress 0.995 leaves 0.005. One
        // that ends opaque stays shown and keeps the screen covered until another fade or
        // StopFade.
        if ((m_Flags & kFlag_Colour) && m_CurrentColour.a < kFadeVisibleAlpha) SetShown(false);
        // The progress may still be just short of 1 here, so the exact end volume is sent once
        // more.
        if (m_Flags & kFlag_Volume) SetOverallVolume(m_EndVolume);
        m_Flags = 0;
    }
    return 0;
}

// From 1.0 to 0.5, a progress of 0.25 gives 0.75 and a progress of 0.5 already gives the end
// volume, which then holds for the rest of the duration.
float FadeMan::VolumeAt(float fProgress) const
{
    // The volume moves by the progress itself, not by a share of the distance, and stops at the end.
    return FadeApproach(m_StartVolume, m_EndVolume, fProgress);
}

void FadeMan::SetOverallVolume(float fVolume)
{
    // Without a sound manager the volume is dropped, but the fade runs on and ends as usual.
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance())
        pSounds->SetVolumes(kVolumeUnchanged, kVolumeUnchanged, kVolumeUnchanged, fVolume);
}

// ---- The fade's shape ---------------------------------------------------------------------------

void FadeMan::MakeFadeInstance(const char* pszLayers)
{
    // A null list counts as an empty one.
    const XString layers(pszLayers ? pszLayers : "");
    // The layers are handed over when the instance is created, so a different list needs a new
    // instance.
    if (layers.Compare(m_ShapeLayers.CStr()) != 0) ReleaseFadeInstance();
    m_ShapeLayers = layers;
    // The same list reuses the instance. After a failed creation the pointer is still null, so the
    // next colour fade tries again.
    if (m_pFadeInstance) return;
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return;
    QelPtr<IXResourceInstance> pInstance;
    // Creating it runs "CreateFadeGeometry", which hands the shape's uniform to this manager.
    if (XSUCCEEDED(pManager->CreateInstance("Fade", pInstance, layers, false))) m_pFadeInstance = pInstance;
}

void FadeMan::ReleaseFadeInstance()
{
    // The uniform and the layer list are kept. Colours written from now on go to the old uniform
    // until CreateFadeGeometry supplies another.
    m_pFadeInstance = nullptr;
}

void FadeMan::ClearFadeColour()
{
    // The stored current colour doesn't change, so a running colour fade overwrites this on its
    // next pass.
    SetUniformColour({0.0f, 0.0f, 0.0f, 0.0f});
}

void FadeMan::SetShown(bool bShown)
{
    // The wish is stored apart from the overlay switch, and also without an instance, so that
    // SetOverlayEnabled can apply it later.
    m_bShown = bShown;
    if (m_pFadeInstance) m_pFadeInstance->SetVisible(m_bShown && m_bOverlayEnabled);
}

void FadeMan::SetOverlayEnabled(bool bEnabled)
{
    m_bOverlayEnabled = bEnabled;
    // Passes the stored wish back unchanged; only the new overlay state can alter what is seen.
    SetShown(m_bShown);
}

void FadeMan::SetUniformColour(const XColor4f& colour)
{
    if (m_pFadeColour) m_pFadeColour->SetValue(FadeVector(colour));
}

HRESULT FadeMan::CreateFadeGeometry(XCustomInstance* pInstance)
{
    // Failures answer 0 as well, so the caller can't tell from the result whether a shape was
    // built.
    if (!pInstance) return 0;
    // The resource's root node when it has one (each instance's own copy), else the instance's graph.
    XInteriorNode* pParent = QelDynamicCast<XInteriorNode>(pInstance->GetChild());
    if (!pParent) pParent = pInstance->GetGraph();
    QelPtr<XPsProgReference> pVertex = MakeFadeProgram("Root.SmokeFluid.TransformSmoke.Vert", kPsProgType_Vert);
    QelPtr<XPsProgReference> pFragment = MakeFadeProgram("Root.Fade.Frag", kPsProgType_Frag);
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    QelPtr<XFullScreenQuad> pQuad = MakeSceneObject<XFullScreenQuad>();
    QelPtr<XUniformVector4f> pColour = MakeSceneObject<XUniformVector4f>();
    QelPtr<XUniformInstance> pUniform = MakeSceneObject<XUniformInstance>();
    // Every piece is checked before any is joined up, so a failure leaves the node and the
    // manager's uniform as they were.
    if (!pParent || !pVertex || !pFragment || !pPrototype || !pShader || !pShape || !pQuad || !pColour || !pUniform)
        return 0;

    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    pShader->SetPrototype(pPrototype);
    AddFadeRenderStates(pShader);
    pShape->SetName("FadeShape");
    pShape->SetShader(pShader);
    pShape->SetGeometry(pQuad);

    // The function is static and reaches the manager through the singleton; without one the shape
    // starts fully transparent.
    FadeMan* pMan = c_pTheInstance;
    pColour->SetName("FadeColour");
    pColour->SetValue(FadeVector(pMan ? pMan->m_CurrentColour : XColor4f{0.0f, 0.0f, 0.0f, 0.0f}));
    // The manager holds the same object that the shader is given below, which is how a later
    // SetUniformColour reaches the drawn shape.
    if (pMan) pMan->m_pFadeColour = pColour;
    pUniform->SetContents(pColour);
    pShader->AppendUniform(pUniform);

    // Attached last, when the shape already has its shader, geometry and colour.
    pParent->AppendChild(pShape);
    return 0;
}

// ---- Script natives ---------------------------------------------------------------------------

namespace {

// The order must match the pointer list in ReadFadeColours, which pairs names and values by index.
const uint32_t kFadeColourNames[] = {
    QelScript::HashName("start_r"), QelScript::HashName("start_g"), QelScript::HashName("start_b"),
    QelScript::HashName("start_a"), QelScript::HashName("end_r"),   QelScript::HashName("end_g"),
    QelScript::HashName("end_b"),   QelScript::HashName("end_a"),
};
const uint32_t kFadeVolumeNames[] = {QelScript::HashName("start_vol"), QelScript::HashName("end_vol")};
const uint32_t kFadeTimeName = QelScript::HashName("fadetime");

HRESULT ReadFadeColours(QelScript::Stack& stack, XColor4f& start, XColor4f& end)
{
    float* const apValues[] = {&start.r, &start.g, &start.b, &start.a, &end.r, &end.g, &end.b, &end.a};
    for (size_t i = 0; i < std::size(apValues); ++i) {
        const HRESULT hr = stack[kFadeColourNames[i]].GetFloat(*apValues[i]);
        // Values read before the failure have already been written to the outputs; the hooks then
        // return without using them.
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ReadFadeVolumes(QelScript::Stack& stack, float& fStart, float& fEnd)
{
    HRESULT hr = stack[kFadeVolumeNames[0]].GetFloat(fStart);
    if (XSUCCEEDED(hr)) hr = stack[kFadeVolumeNames[1]].GetFloat(fEnd);
    return hr;
}

}  // namespace

HRESULT FadeMan::ScriptStartColourFadeHook(QelScript::Stack& stack)
{
    // Everything is read into locals first, so a bad argument starts nothing and leaves a running
    // fade alone.
    XColor4f start{}, end{};
    uint32_t uTime = 0;
    HRESULT hr = ReadFadeColours(stack, start, end);
    if (XSUCCEEDED(hr)) hr = stack[kFadeTimeName].GetUint(uTime);
    if (XFAILED(hr)) return hr;
    // Script fades share one fixed layer list, so one after another can reuse the same instance.
    StartColourFade(start, end, uTime, kScriptFadeLayers);
    return S_OK;
}

HRESULT FadeMan::ScriptStartVolumeFadeHook(QelScript::Stack& stack)
{
    float fStart = 0.0f, fEnd = 0.0f;
    uint32_t uTime = 0;
    HRESULT hr = ReadFadeVolumes(stack, fStart, fEnd);
    if (XSUCCEEDED(hr)) hr = stack[kFadeTimeName].GetUint(uTime);
    if (XFAILED(hr)) return hr;
    StartVolumeFade(fStart, fEnd, uTime);
    return S_OK;
}

HRESULT FadeMan::ScriptStartColourAndVolumeFade(QelScript::Stack& stack)
{
    XColor4f start{}, end{};
    float fStart = 0.0f, fEnd = 0.0f;
    uint32_t uTime = 0;
    HRESULT hr = ReadFadeColours(stack, start, end);
    if (XSUCCEEDED(hr)) hr = ReadFadeVolumes(stack, fStart, fEnd);
    if (XSUCCEEDED(hr)) hr = stack[kFadeTimeName].GetUint(uTime);
    if (XFAILED(hr)) return hr;
    // Reached only when all eleven arguments were read: eight colour parts, two volumes and the
    // time.
    StartColourAndVolumeFade(start, end, uTime, kScriptFadeLayers, fStart, fEnd);
    return S_OK;
}

HRESULT FadeMan::ScriptStartColourFadeHookThunk(QelScript::Stack& stack)
{
    // The member hook looks its arguments up by these hashes, so each name it reads has to be in
    // this list.
    static const uint32_t c_names[] = {kFadeColourNames[0], kFadeColourNames[1], kFadeColourNames[2],
                                       kFadeColourNames[3], kFadeColourNames[4], kFadeColourNames[5],
                                       kFadeColourNames[6], kFadeColourNames[7], kFadeTimeName};
    return CallFlowScriptHook(stack, "ScriptStartColourFadeHookThunk", "FadeMan", c_names, std::size(c_names),
                              &FadeMan::ScriptStartColourFadeHook);
}

HRESULT FadeMan::ScriptStartVolumeFadeHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kFadeVolumeNames[0], kFadeVolumeNames[1], kFadeTimeName};
    return CallFlowScriptHook(stack, "ScriptStartVolumeFadeHookThunk", "FadeMan", c_names, std::size(c_names),
                              &FadeMan::ScriptStartVolumeFadeHook);
}

HRESULT FadeMan::ScriptStartColourAndVolumeFadeThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kFadeColourNames[0], kFadeColourNames[1], kFadeColourNames[2],
                                       kFadeColourNames[3], kFadeColourNames[4], kFadeColourNames[5],
                                       kFadeColourNames[6], kFadeColourNames[7], kFadeVolumeNames[0],
                                       kFadeVolumeNames[1], kFadeTimeName};
    return CallFlowScriptHook(stack, "ScriptStartColourAndVolumeFadeThunk", "FadeMan", c_names, std::size(c_names),
                              &FadeMan::ScriptStartColourAndVolumeFade);
}

namespace {

// Scripts are bound to the static thunks because a member hook needs a manager object, which the
// thunk finds at the time of the call.
const GameScriptHook kFadeScriptHooks[] = {
    GAME_SCRIPT_HOOK("StartColourFade", FadeMan::ScriptStartColourFadeHookThunk),
    GAME_SCRIPT_HOOK("StartVolumeFade", FadeMan::ScriptStartVolumeFadeHookThunk),
    GAME_SCRIPT_HOOK("StartColourAndVolumeFade", FadeMan::ScriptStartColourAndVolumeFadeThunk),
};

// Registering and unregistering go through this one table, so both act on the same entries.
GameScriptHookTable g_FadeScriptHooks(kFadeScriptHooks, static_cast<uint32_t>(std::size(kFadeScriptHooks)));

}  // namespace

HRESULT FadeMan::RegisterScriptHooks(QelScript::Store& store)
{
    return g_FadeScriptHooks.Register(store);
}

void FadeMan::UnregisterScriptHooks(QelScript::Store& store)
{
    g_FadeScriptHooks.Unregister(store);
}
