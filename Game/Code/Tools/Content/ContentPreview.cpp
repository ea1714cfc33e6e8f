/*
 * Turns the words of a preview command into a PreviewCall and draws each of its requests to a PNG
 * file. The run folder is worked out from the bundle's path, and one PreviewScene starts the
 * renderer and loads the bundle for the whole call. For each request Place makes the instance and
 * aims the camera, then Draw captures and writes the frame. Camera and instance are shared between
 * requests, so Place must come before each Draw. The first failure ends the call with its reason
 * in the error string.
 */
#include "Content/ContentPreview.h"

#include "Content/ContentRunFolder.h"
#include "Content/ParticleEffectChecks.h"

#include "Grubs/Game/GameDrives.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"

#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/WritePNG.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapInstance.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XMeshInstance.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XSpriteSetInstance.h"
#include "XRm/XTextInstance.h"

#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XMatrix.h"
#include "XS/XSkin.h"
#include "XS/XTransform.h"
#include "XS/XImage.h"
#include "XS/XPsShape.h"

#include "port/window/VideoBackend.h"

#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The pass and layer names must agree with kPreviewLayer, which Open looks up and on which the
// instances are created.
constexpr const char* kPreviewScript =
    "Define Pass 'Preview' Using Canvas None Clear Colour(118,122,132,255) Clear Depth { 'Items' }";
constexpr const char* kPreviewLayer = "Preview:Items";
constexpr const char* kPreviewSample = "Salvo! 0123 Aa";
constexpr uint32_t kMaxPreviewSide = 4096;
constexpr uint32_t kPreviewParticleSeed = 1;

template <class I>
QelPtr<I> MakePreviewObject(const GUID& clsid, const GUID& iid)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject)))) return nullptr;
    QelPtr<I> pResult;
    pResult.Attach(pObject);
    return pResult;
}

template <class T>
void EnsurePreviewPool()
{
    if (XResourceInstancePool<T>::GetInstanceListSize() == 0) XResourceInstancePool<T>::InitialiseInstancePool(4);
}

// The run folder a staged bundle lies in: the bundles drive's folder below it.
bool RunFolderOf(const std::filesystem::path& bundle, std::filesystem::path& rRun)
{
    // Climbs one parent for each component of the drive's folder. If that were "DataPC/Bundles", a
    // bundle in "/b/run/DataPC/Bundles" would take two steps up and give "/b/run".
    std::filesystem::path folder = std::filesystem::path(FindGameDriveFolder("bundles")).lexically_normal();
    std::filesystem::path run = std::filesystem::absolute(bundle).parent_path();
    for (auto it = folder.begin(); it != folder.end(); ++it) {
        // An empty component, as after a trailing slash, and "." are no levels, so they must not
        // cost a step up.
        if (it->empty() || *it == ".") continue;
        run = run.parent_path();
    }
    rRun = run;
    // The climb counts levels but compares no names, so the bundle is looked up again from the run
    // folder; one in a folder of another name fails here.
    return std::filesystem::exists(run / folder / bundle.filename());
}

// The union of the shapes' boxes below the node, in the node's coordinates at rest.
void GatherBounds(XNode* pNode, const XMatrix4f& world, XBoundBox& rBox)
{
    if (auto* pShape = QelDynamicCast<XPsShape>(static_cast<XContainer*>(pNode))) {
        const XBoundBox& box = pShape->GetBoundBox();
        if (box.IsEmpty()) return;
        // All eight corners are needed, since a rotated box has new extremes on each axis. The
        // bits of k pick the sides: k = 5 takes maximum x, minimum y and maximum z.
        for (uint32_t k = 0; k < 8; ++k) {
            const XVector3f c{k & 1 ? box.maximum.x : box.minimum.x, k & 2 ? box.maximum.y : box.minimum.y,
                              k & 4 ? box.maximum.z : box.minimum.z};
            // Points are row vectors, with the translation in the matrix's fourth row.
            const XVector3f w{c.x * world.m[0][0] + c.y * world.m[1][0] + c.z * world.m[2][0] + world.m[3][0],
                              c.x * world.m[0][1] + c.y * world.m[1][1] + c.z * world.m[2][1] + world.m[3][1],
                              c.x * world.m[0][2] + c.y * world.m[1][2] + c.z * world.m[2][2] + world.m[3][2]};
            rBox.minimum = {std::min(rBox.minimum.x, w.x), std::min(rBox.minimum.y, w.y), std::min(rBox.minimum.z, w.z)};
            rBox.maximum = {std::max(rBox.maximum.x, w.x), std::max(rBox.maximum.y, w.y), std::max(rBox.maximum.z, w.z)};
        }
        return;
    }
    auto* pInterior = QelDynamicCast<XInteriorNode>(static_cast<XContainer*>(pNode));
    if (!pInterior) return;
    XMatrix4f inner = world;
    if (auto* pGroup = QelDynamicCast<XGroup>(static_cast<XContainer*>(pNode)))
        if (auto* pMatrix = QelDynamicCast<XMatrix>(static_cast<XContainer*>(pGroup->GetCore()))) {
            // A transform not drawn yet has not built its matrix.
            if (auto* pTransform = QelDynamicCast<XTransform>(static_cast<XContainer*>(pMatrix))) pTransform->RebuildMatrix();
            // The group's own matrix applies first, then its parent's, so the children's boxes
            // arrive in the root's coordinates.
            XMatrix4f::MultiplyAffine(pMatrix->GetMatrix(), world, inner);
        }
    for (uint32_t i = 0; i < pInterior->GetChildCount(); ++i)
        GatherBounds(QelDynamicCast<XNode>(static_cast<XContainer*>(pInterior->GetChild(i))), inner, rBox);
    // A skin's own shapes are counted at rest; the shapes its bones carry, as posed.
    if (auto* pSkin = QelDynamicCast<XSkin>(static_cast<XContainer*>(pNode)))
        if (XNode* pSkeleton = pSkin->GetSkeleton()) GatherBounds(pSkeleton, inner, rBox);
}

// One renderer session: Open once, then Place and Draw in turn for each request.
class PreviewScene
{
public:
    bool Open(const PreviewCall& call, std::string& error);
    ~PreviewScene();
    bool Place(const std::string& bundle, const PreviewRequest& request, std::string& error);
    bool Draw(const std::string& output, std::string& error);

private:
    QelPtr<XImage> DrawFrame();
    void FitText(XImage* pFrame);
    bool PlaceMesh(XBaseResourceDescriptor* pDescriptor, const PreviewRequest& request, std::string& error);
    bool PlaceEffect(XPfxParticleEffect& effect, const PreviewRequest& request);
    bool PlaceFlat(XBaseResourceDescriptor* pDescriptor, std::string& error);
    void LookAt(const XVector3f& eye, const XVector3f& target, float fSlope, bool bOrthographic);

    QelPtr<IXOpenGLRenderManager> m_pRender;
    XGraphicalResourceManager* m_pResources = nullptr;
    // Counted by hand: AddRef in Open, Release in the destructor.
    SceneScript* m_pScript = nullptr;
    QelPtr<IXCamera> m_pCamera;
    QelPtr<IXResourceInstance> m_pInstance;
    float m_fAspect = 1.0f;
};

bool PreviewScene::Open(const PreviewCall& call, std::string& error)
{
    m_pRender = MakePreviewObject<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
    XDisplayMode mode{};
    mode.nWidth = static_cast<int32_t>(call.uWidth);
    mode.nHeight = static_cast<int32_t>(call.uHeight);
    if (!m_pRender || (m_pRender->SetDisplayMode(mode), XFAILED(m_pRender->Initialise()))) {
        error = "the renderer cannot start headless";
        return false;
    }
    m_fAspect = static_cast<float>(call.uWidth) / static_cast<float>(call.uHeight);
    m_pResources = XGraphicalResourceManager::GetInstancePtr();
    if (!m_pResources || XFAILED(m_pResources->LoadBundleStringsFile("bundles:/BundleStrings.qel")) ||
        XFAILED(m_pResources->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel"))) {
        error = "the bundle strings and the shader program library of the run folder cannot be loaded";
        return false;
    }
    EnsurePreviewPool<XTextInstance>();
    EnsurePreviewPool<XBitmapInstance>();
    EnsurePreviewPool<XSpriteSetInstance>();
    // Only the file name is kept, as the drive supplies the folder:
    // "build/run/DataPC/Bundles/Weapons.bdl" is loaded as "bundles:/Weapons.bdl".
    const std::string name = "bundles:/" + std::filesystem::path(call.bundle).filename().string();
    if (XFAILED(m_pResources->LoadBundleByName(name.c_str()))) {
        error = name + ": cannot be loaded";
        return false;
    }
    m_pScript = new SceneScript(static_cast<int32_t>(call.uWidth), static_cast<int32_t>(call.uHeight));
    m_pScript->AddRef();
    if (XFAILED(m_pScript->Parse(kPreviewScript)) || XFAILED(m_pRender->SetSceneScript(m_pScript))) {
        error = "the preview's pass cannot be set up";
        return false;
    }
    m_pCamera = MakePreviewObject<IXCamera>(CLSID_XCamera, IID_IXCamera);
    if (!m_pCamera) {
        error = "no camera class";
        return false;
    }
    m_pScript->FindLayer(kPreviewLayer)->SetCamera(m_pCamera);
    return true;
}

PreviewScene::~PreviewScene()
{
    // The instance goes while the renderer still runs, the script is taken from the renderer
    // before its reference is given up, and Shutdown comes last. The pointer tests cover an Open
    // that stopped early.
    m_pInstance = nullptr;
    if (m_pRender) m_pRender->SetSceneScript(nullptr);
    if (m_pScript) m_pScript->Release();
    if (m_pRender) m_pRender->Shutdown();
}

// fSlope is the half extent of the frame's shorter side: per unit of distance in perspective, in
// world units when orthographic. The longer side grows with the aspect, so what fits a square
// frame fits here too. At 1024x512 a slope of 0.364 gives half extents of 0.728 by 0.364; at
// 512x1024 they swap.
void PreviewScene::LookAt(const XVector3f& eye, const XVector3f& target, float fSlope, bool bOrthographic)
{
    m_pCamera->SetPosition(eye.x, eye.y, eye.z);
    m_pCamera->SetTarget(target.x, target.y, target.z);
    m_pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    const float fHalfWidth = fSlope * std::max(m_fAspect, 1.0f), fHalfHeight = fSlope * std::max(1.0f / m_fAspect, 1.0f);
    m_pCamera->SetFrustum({-fHalfWidth, fHalfWidth, -fHalfHeight, fHalfHeight, bOrthographic ? -1000.0f : 0.1f,
                           bOrthographic ? 1000.0f : 10000.0f, bOrthographic});
}

// Leaves the camera aimed at the posed mesh. An instance that carries a particle effect goes to
// PlaceEffect instead, and the request's clip and time are then not used.
bool PreviewScene::PlaceMesh(XBaseResourceDescriptor* pDescriptor, const PreviewRequest& request, std::string& error)
{
    if (XFAILED(pDescriptor->CreateInstance(m_pInstance, kPreviewLayer, false)) || !m_pInstance) {
        error = request.resource + ": the mesh makes no instance";
        return false;
    }
    auto* pMesh = static_cast<XMeshInstance*>(static_cast<IXResourceInstance*>(m_pInstance));
    if (XPfxParticleEffect* pEffect = FindInstanceParticleEffect(*pMesh)) return PlaceEffect(*pEffect, request);
    if (!request.clip.empty()) {
        int32_t nClip = -1;
        if (XFAILED(pMesh->GetAnimIndex(request.clip.c_str(), &nClip)) || nClip < 0) {
            error = request.resource + ": has no clip " + request.clip;
            return false;
        }
        pMesh->SetAnimIndex(static_cast<uint32_t>(nClip), request.fTime, 1.0f);
        // The pose must be applied before the bounds are gathered, or the camera would be framed
        // on the earlier pose.
        pMesh->ApplyPose();
    }
    // The bounds of the mesh as posed.
    XBoundBox box = XBoundBox::kEmpty;
    XMatrix4f identity;
    identity.SetIdentity();
    GatherBounds(pMesh->GetMeshRoot(), identity, box);
    // With nothing to measure, a cube two units wide stands in, so the camera still gets a usable
    // distance.
    if (box.IsEmpty()) box = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    const XVector3f centre{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                           (box.minimum.z + box.maximum.z) * 0.5f};
    const float dx = box.maximum.x - centre.x, dy = box.maximum.y - centre.y, dz = box.maximum.z - centre.z;
    // Half the box's diagonal, so the sphere round the centre holds the whole box. The floor keeps
    // the distance above zero when the box is a single point.
    const float fRadius = std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3f);
    // A little above the front, at the distance where the bounds fill a 40 degree view.
    constexpr float kSlope = 0.364f;
    // For a radius of 1 the distance is 1 / 0.364 * 1.05, about 2.88, which puts the eye 0.72
    // above and 2.80 in front of the centre. The factors 0.25 and 0.97 form nearly a unit vector,
    // so the distance is kept.
    const float fDistance = fRadius / kSlope * 1.05f;
    LookAt({centre.x, centre.y + fDistance * 0.25f, centre.z + fDistance * 0.97f}, centre, kSlope, false);
    return true;
}

// A particle effect played for the request's seconds and held there, seen from the front as the
// match's camera sees it, framed on its live particles.
bool PreviewScene::PlaceEffect(XPfxParticleEffect& effect, const PreviewRequest& request)
{
    // Thirty steps make a second, rounded to the nearest: the default 0.5 gives 15.5, cut to 15.
    // At least one step is run, even for --play 0.
    RunParticleEffect(effect, std::max(1u, static_cast<uint32_t>(request.fPlay * 30.0f + 0.5f)));
    effect.Pause();
    // Starting at 10 units each way round the origin gives an effect without live particles a
    // frame too, and keeps the view from closing in further than that.
    float x0 = -10.0f, y0 = -10.0f, x1 = 10.0f, y1 = 10.0f;
    for (uint32_t n = 0; n < effect.GetEmitterCount(); ++n) {
        const XPfxEmitterGeom* pEmitter = effect.GetEmitterAt(n);
        for (int32_t i = 0; pEmitter && i <= pEmitter->GetLastActiveParticle(); ++i) {
            const XCoord4f& p = pEmitter->GetPositions()[i];
            // Scale x is the margin on both axes; its absolute value keeps a negative scale from
            // shrinking the box.
            const float fSize = std::fabs(pEmitter->GetScales()[i].x);
            x0 = std::min(x0, p.x - fSize), y0 = std::min(y0, p.y - fSize);
            x1 = std::max(x1, p.x + fSize), y1 = std::max(y1, p.y + fSize);
        }
    }
    const XVector3f centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f};
    // With one particle at x = 50, y = 0 of size 5, x runs from -10 to 55: the centre is 22.5, the
    // radius 32.5 and the eye about 98 units away.
    const float fRadius = std::max(x1 - centre.x, y1 - centre.y);
    constexpr float kSlope = 0.364f;
    LookAt({centre.x, centre.y, fRadius / kSlope * 1.1f}, centre, kSlope, false);
    return true;
}

// Images and texts: on a plane facing an orthographic camera two units high.
bool PreviewScene::PlaceFlat(XBaseResourceDescriptor* pDescriptor, std::string& error)
{
    if (XFAILED(pDescriptor->CreateInstance(m_pInstance, kPreviewLayer, false)) || !m_pInstance) {
        error = "the resource makes no instance";
        return false;
    }
    LookAt({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, true);
    const float fWidth = 2.0f * std::max(m_fAspect, 1.0f), fHeight = 2.0f * std::max(1.0f / m_fAspect, 1.0f);
    if (auto* pText = dynamic_cast<XTextInstance*>(static_cast<IXResourceInstance*>(m_pInstance))) {
        pText->SetText(kPreviewSample);
        // A first guess of at most half the width and a scale of a fifth of the height; Draw later
        // has FitText correct it from the pixels. The floor avoids a division by zero for a text
        // of no width.
        const float fUnits = std::max(pText->GetTextWidth(), 1e-3f);
        const float fScale = std::min(fWidth * 0.5f / fUnits, fHeight * 0.2f);
        pText->SetScale({fScale, fScale, 1.0f}, true);
        return true;
    }
    XImage* pImage = nullptr;
    if (auto* pBitmap = dynamic_cast<XBitmapInstance*>(static_cast<IXResourceInstance*>(m_pInstance))) {
        pImage = pBitmap->GetTexture();
    } else if (auto* pSprites = dynamic_cast<XSpriteSetInstance*>(static_cast<IXResourceInstance*>(m_pInstance))) {
        pSprites->SetSpriteCount(1);
        pImage = pSprites->GetTexture();
    }
    // The image gets the largest rectangle of its shape that fits: in a 2 by 2 view, 256x128 has
    // aspect 2 and gets half extents of 1 by 0.5. Without an image, or with one of no height, a
    // square is used.
    const float fImageAspect =
        pImage && pImage->GetHeight() ? static_cast<float>(pImage->GetWidth()) / pImage->GetHeight() : 1.0f;
    const float fHalfWidth = std::min(fWidth, fHeight * fImageAspect) * 0.5f;
    const XVector2f half{fHalfWidth, fHalfWidth / fImageAspect};
    if (auto* pSprites = dynamic_cast<XSpriteSetInstance*>(static_cast<IXResourceInstance*>(m_pInstance))) {
        // Sprite sizes are full extents, so the halves are doubled; a bitmap is scaled by the half
        // extents below.
        pSprites->GetSizes()[0] = {half.x * 2.0f, half.y * 2.0f};
        return true;
    }
    m_pInstance->SetScale({half.x, half.y, 1.0f}, true);
    return true;
}

// The resource in place of the one before it, if any. Particles draw from generators the clock
// seeds: each preview seeds them alike, so that an effect shows the same frame in every call and
// wherever in a call it comes.
bool PreviewScene::Place(const std::string& bundle, const PreviewRequest& request, std::string& error)
{
    m_pInstance = nullptr;
    // Set before the instance is made, so that generators seeded during its creation already get
    // the fixed value.
    XPfxRandom::SetSeedClock([] { return kPreviewParticleSeed; });
    XBaseResourceDescriptor* pDescriptor = nullptr;
    m_pResources->GetResourceTrie().Find(request.resource.c_str(), pDescriptor);
    if (!pDescriptor) {
        error = bundle + ": holds no resource " + request.resource;
        return false;
    }
    switch (pDescriptor->GetType()) {
    case kRDT_Mesh: return PlaceMesh(pDescriptor, request, error);
    case kRDT_Bitmap:
    case kRDT_SpriteSet:
    case kRDT_Text:
        if (PlaceFlat(pDescriptor, error)) return true;
        // PlaceFlat is not given the resource's name, so it is put in front here; PlaceMesh adds
        // it itself.
        error = request.resource + ": " + error;
        return false;
    default: error = request.resource + ": is no mesh, image or text"; return false;
    }
}

QelPtr<XImage> PreviewScene::DrawFrame()
{
    // A zero step lets no time pass, so a text's second frame shows the same moment as its first.
    m_pResources->Update(0.0f);
    XImage* pRaw = nullptr;
    QelPtr<XImage> pFrame;
    if (XSUCCEEDED(m_pRender->Render(16)) && XSUCCEEDED(m_pRender->Present()) && XSUCCEEDED(m_pRender->CaptureScreen(&pRaw)))
        pFrame.Attach(pRaw);
    return pFrame;
}

// A text's extent is known only once it is laid out: the first frame shows where it went, and the
// text is then scaled and moved to lie across the middle of the frame.
void PreviewScene::FitText(XImage* pFrame)
{
    auto* pText = dynamic_cast<XTextInstance*>(static_cast<IXResourceInstance*>(m_pInstance));
    if (!pText || pFrame->GetWidth() == 0) return;
    const uint32_t w = pFrame->GetWidth(), h = pFrame->GetHeight();
    const uint8_t* p = pFrame->GetWritableData();
    // Formats other than R8G8B8 are read as four bytes a pixel with the fourth ignored, and rows
    // are taken to follow each other without padding.
    const uint32_t uStride = pFrame->GetFormat() == kImageFormat_R8G8B8 ? 3 : 4;
    const auto colour = [&](uint32_t x, uint32_t y) {
        const uint8_t* q = p + (static_cast<size_t>(y) * w + x) * uStride;
        return uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2];
    };
    const uint32_t uBackground = colour(0, 0);
    // The box starts inside out; if no pixel differs from the corner's colour it stays so, and the
    // test below leaves the text as it was.
    uint32_t x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (colour(x, y) != uBackground) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x0 > x1) return;
    // Frame pixels to world units of the orthographic view, then the factor that makes the text
    // 80 percent of the frame's width (at most a third of its height).
    const float fUnitsPerPixel = 2.0f * std::max(m_fAspect, 1.0f) / static_cast<float>(w);
    const float fWidth = static_cast<float>(x1 - x0 + 1), fHeight = static_cast<float>(y1 - y0 + 1);
    // In a 512x512 frame a text of 256x40 pixels could grow 1.6 times by width and about 4.27 by
    // height; the smaller, 1.6, is taken.
    const float fGrow = std::min(0.8f * static_cast<float>(w) / fWidth, static_cast<float>(h) / 3.0f / fHeight);
    const XVector3f* pScale = pText->GetScale();
    const XVector3f* pAt = pText->GetPosition();
    const float fCentreX = (static_cast<float>(x0 + x1) * 0.5f - static_cast<float>(w) * 0.5f) * fUnitsPerPixel;
    const float fCentreY = (static_cast<float>(y0 + y1) * 0.5f - static_cast<float>(h) * 0.5f) * fUnitsPerPixel;
    pText->SetScale({pScale->x * fGrow, pScale->y * fGrow, 1.0f}, true);
    // Scaling works about the text's position, so the middle's offset from it grows too. Moving
    // the position to (position - middle) * grow brings the middle to zero: position 0, middle 0.3
    // and grow 1.6 give -0.48.
    pText->SetPosition({(pAt->x - fCentreX) * fGrow, (pAt->y - fCentreY) * fGrow, pAt->z}, true);
}

bool PreviewScene::Draw(const std::string& output, std::string& error)
{
    QelPtr<XImage> pFrame = DrawFrame();
    // Text takes two frames: the first is only measured, the second is written. Other resources
    // are written from their first frame.
    if (pFrame && dynamic_cast<XTextInstance*>(static_cast<IXResourceInstance*>(m_pInstance))) {
        FitText(pFrame);
        pFrame = DrawFrame();
    }
    if (!pFrame) {
        error = "the frame cannot be drawn";
        return false;
    }
    uint8_t* pPng = nullptr;
    uint32_t uSize = 0;
    if (XFAILED(EncodePngImage(pFrame, &pPng, &uSize))) {
        error = "the frame cannot be encoded";
        return false;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pPng), uSize);
    std::free(pPng);
    // A stream that failed to open or write stays failed, so this one test after the flush covers
    // all three steps.
    if (out.flush()) return true;
    error = output + ": cannot be written";
    return false;
}

// Takes two whole numbers around a small "x", such as "640x480". The references may be changed
// even when the result is false.
bool ParseSize(const char* pszText, uint32_t& rWidth, uint32_t& rHeight)
{
    const char* pEnd = pszText + std::strlen(pszText);
    const auto first = std::from_chars(pszText, pEnd, rWidth);
    if (first.ec != std::errc() || first.ptr == pEnd || *first.ptr != 'x') return false;
    const auto second = std::from_chars(first.ptr + 1, pEnd, rHeight);
    // Nothing may follow the height, so "640x480p" fails, as does a number too large for 32 bits.
    return second.ec == std::errc() && second.ptr == pEnd && rWidth >= 16 && rHeight >= 16 &&
           rWidth <= kMaxPreviewSide && rHeight <= kMaxPreviewSide;
}

// A preview's own option with its value.
bool ReadPreviewOption(const std::string& option, const char* pszValue, PreviewRequest& rPreview, std::string& error)
{
    if (option == "--clip") {
        rPreview.clip = pszValue;
        return true;
    }
    const bool bTime = option == "--time";
    const float fMax = bTime ? 600.0f : 60.0f;
    char* pEnd = nullptr;
    const float fSeconds = std::strtof(pszValue, &pEnd);
    // A negated range also refuses "nan", which strtof accepts but which fails both comparisons;
    // *pEnd catches text left after the number.
    if (*pEnd || !(fSeconds >= 0.0f && fSeconds <= fMax)) {
        error = bTime ? "--time takes seconds from 0 to 600" : "--play takes seconds from 0 to 60";
        return false;
    }
    (bTime ? rPreview.fTime : rPreview.fPlay) = fSeconds;
    return true;
}

// The call's one size: the renderer draws every preview of the call at it.
bool ReadPreviewSize(const char* pszValue, bool& rbGiven, PreviewCall& rCall, std::string& error)
{
    if (rbGiven) {
        error = "--size is given once: the previews of a call share the frame's size";
        return false;
    }
    rbGiven = true;
    if (ParseSize(pszValue, rCall.uWidth, rCall.uHeight)) return true;
    error = "--size takes WxH, each side from 16 to 4096 pixels";
    return false;
}

}  // namespace

// Expects a fresh rCall: a plain word becomes the bundle only while that field is empty, and
// previews are appended to the list.
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewCall& rCall, std::string& error)
{
    constexpr const char* kUsage = "preview takes a bundle, then for each preview a resource, its options and the PNG to "
                                   "write; --time goes with --clip";
    // Words that are no option name the bundle, then a resource and its PNG by turns; a preview's
    // options gather until its PNG closes it.
    PreviewRequest preview;
    bool bResource = false, bOptions = false, bTime = false, bSize = false;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        // Null for the last word, so an option without its value falls through to the "no option"
        // error.
        const char* pszValue = i + 1 < argc ? argv[i + 1] : nullptr;
        if (pszValue && (word == "--clip" || word == "--time" || word == "--play")) {
            if (!ReadPreviewOption(word, pszValue, preview, error)) return false;
            bOptions = true;
            bTime = bTime || word == "--time";
            ++i;
        } else if (pszValue && word == "--size") {
            if (!ReadPreviewSize(pszValue, bSize, rCall, error)) return false;
            ++i;
        } else if (word.starts_with("--")) {
            error = "no option " + word;
            return false;
        } else if (rCall.bundle.empty()) {
            rCall.bundle = word;
        } else if (!bResource) {
            preview.resource = word;
            bResource = true;
        } else if (bTime && preview.clip.empty()) {
            // Tested only when the PNG closes the preview, so --time may stand before --clip.
            error = kUsage;
            return false;
        } else {
            preview.output = word;
            rCall.previews.push_back(std::move(preview));
            // A fresh request brings back the defaults, such as half a second of play, so no
            // option carries over to the next preview.
            preview = PreviewRequest();
            bResource = bOptions = bTime = false;
        }
    }
    // Something was left open: a resource without its PNG, or options after the last one. --size
    // sets neither flag and may therefore come last.
    if (rCall.previews.empty() || bResource || bOptions) {
        error = kUsage;
        return false;
    }
    return true;
}

bool RenderContentPreviews(const PreviewCall& call, std::string& error)
{
    std::filesystem::path run;
    if (!RunFolderOf(call.bundle, run)) {
        error = call.bundle + ": is no bundle of a staged run folder";
        return false;
    }
    if (!port::SelectVideoBackend(port::VideoBackendKind::kHeadless)) {
        error = "the headless video backend cannot be chosen";
        return false;
    }
    // Declared before the scene so that it outlives it: locals are destroyed in reverse order, so
    // the scene shuts down before the drives object goes.
    const ContentRunFolderDrives drives(run);
    PreviewScene scene;
    if (!scene.Open(call, error)) return false;
    for (const PreviewRequest& preview : call.previews)
        if (!scene.Place(call.bundle, preview, error) || !scene.Draw(preview.output, error)) return false;
    return true;
}
