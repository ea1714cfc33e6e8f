/*
 * Turns a paper clip library into one triangle shape and rewrites its vertices as time passes.
 * Initialise must succeed first: it sizes the vertex sets for the library's nodes and hangs the
 * shape in the graph. Play picks a clip, then each Update derives a frame from the clip time and
 * passes it to BuildFrame, which gets each node's pose from ElementsOf and applies the node's
 * modifier. SoundClip stands in front of all reads of frame data, since ElementsOf does no size
 * checks of its own. Modifiers and clip time are plain state that takes effect when a frame is
 * next built.
 */
#include "media/XPaperClipInstance.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XImage.h"
#include "XS/XInteriorNode.h"
#include "XS/XShader.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MEDIA_IMPLEMENT_RUNTIME_CLASS(XPaperClipInstance, &CLSID_XPaperClipInstance, &g_XSAnimUnit);

namespace {

constexpr float kPaperFixedScale = 0.0078125f;  // 1/128: seven fraction bits
constexpr float kPaperNoRotation = 0.00001f;    // smaller angles leave sprites unturned
constexpr uint32_t kPaperRestWords = 8;         // matrix, translation, texture frame

template <class T>
QelPtr<T> NewPaperContainer(const GUID& clsid)
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(clsid));
    if (!pUnknown) return nullptr;
    // The static casts rely on the created object being an XContainer; the dynamic cast then tests
    // for T. Initialise turns a null result into E_FAIL.
    return QelDynamicCast<T>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

// Gives the length of a node's packed record, in which absent elements take no room: flags 0x03
// give 4 + 3 = 7 words, 0x05 give 3 + 1 = 4, and 0 gives none.
uint32_t PaperElementWords(uint16_t uFlags)
{
    return ((uFlags & XPaperClip::kElementMatrix) ? 4u : 0u) + ((uFlags & XPaperClip::kElementTranslation) ? 3u : 0u) +
           ((uFlags & XPaperClip::kElementTextureFrame) ? 1u : 0u);
}

// A 32-bit vertex colour is 0xAARRGGBB.
XColor4ub PaperVertexColour(uint32_t uColour)
{
    // The bytes are reordered to red, green, blue, alpha: 0x80FF4020 becomes {255, 64, 32, 128}.
    return {static_cast<uint8_t>(uColour >> 16), static_cast<uint8_t>(uColour >> 8), static_cast<uint8_t>(uColour),
            static_cast<uint8_t>(uColour >> 24)};
}

}  // namespace

XPaperClipInstance::XPaperClipInstance()
{
    // -1 means no modifier. The member's own initialiser gives zeros, which would tie every node
    // to modifier 0, and ClearModifiers would not mend that because it skips the fill while its
    // count is zero.
    std::fill(std::begin(m_NodeModifier), std::end(m_NodeModifier), int8_t(-1));
}

uint32_t XPaperClipInstance::NodeCount() const
{
    // The stored node count and the array's length are separate values and may differ, so the
    // smaller one bounds every node loop. Without a library the result is 0 and those loops do not
    // run.
    return m_pLibrary ? std::min(m_pLibrary->GetNumNodes(), m_pLibrary->GetPaperNodeCount()) : 0;
}

// Checks the library and graph before changing any member, then resets playback, creates the shape
// and its sets, and builds frame 0 of clip 0. Nothing plays until Play is called, unless playback
// was already on.
HRESULT XPaperClipInstance::Initialise(IXPaperClipLibrary* pLibrary, XNode* pGraph)
{
    if (!pLibrary) QelAssertFailed(__FILE__, __LINE__, "pPaperClipLibrary && \"Invalid Paper Clip library\"");
    if (!pGraph) QelAssertFailed(__FILE__, __LINE__, "pGraph && \"Invalid Graph\"");
    IXTypedObject* pTyped = nullptr;
    if (!pLibrary || XFAILED(pLibrary->QueryInterface(IID_IXSerializable, reinterpret_cast<void**>(&pTyped))))
        return E_FAIL;
    QelPtr<IXSerializable> pSerializable;
    // Attach takes over the reference that QueryInterface added, so it is released on every way
    // out.
    pSerializable.Attach(static_cast<IXSerializable*>(pTyped));
    XPaperClipLibrary* pPaper = pSerializable->GetClass()->IsKindOf(&XPaperClipLibrary::c_class)
                                    ? static_cast<XPaperClipLibrary*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pSerializable)))
                                    : nullptr;
    XInteriorNode* pParent = QelDynamicCast<XInteriorNode>(pGraph);
    if (!pPaper || !pParent) return E_FAIL;
    // Node numbers index m_NodeModifier, which has kMaxNodes entries, so a larger library is
    // refused here and BuildFrame needs no test of its own.
    if (std::min(pPaper->GetNumNodes(), pPaper->GetPaperNodeCount()) > kMaxNodes) return E_FAIL;

    ClearModifiers();
    std::fill(std::begin(m_NodeModifier), std::end(m_NodeModifier), int8_t(-1));
    // NodeCount reads m_pLibrary, so this must be set before the vertex count below and before
    // BuildFrame.
    m_pLibrary = pPaper;
    m_pShape = NewPaperContainer<XShape>(CLSID_XShape);
    m_pTriangleSet = NewPaperContainer<XTriangleSet>(CLSID_XTriangleSet);
    m_pCoordSet = NewPaperContainer<XCoord3fSet>(CLSID_XCoord3fSet);
    m_pTexCoordSet = NewPaperContainer<XTexCoord2fSet>(CLSID_XTexCoord2fSet);
    m_pColorSet = NewPaperContainer<XColor4ubSet>(CLSID_XColor4ubSet);
    if (!m_pShape || !m_pTriangleSet || !m_pCoordSet || !m_pTexCoordSet || !m_pColorSet) return E_FAIL;
    m_pShape->SetShader(pPaper->GetShader());
    m_CurrentClip = 0;
    m_uCurrentFrame = 0;
    m_fLastTime = 0.0f;
    m_fClipTime = 0.0f;
    m_fSpeed = 1.0f;

    // Each node counts once, whatever the clips' draw orders say. The triangles have no index
    // list, so every three vertices make one: four sprites of 6 positions give 24 vertices and 8
    // triangles.
    m_nVertices = 0;
    for (uint32_t n = 0; n < NodeCount(); ++n)
        if (const XPaperNode* pNode = pPaper->GetPaperNode(n)) m_nVertices += pNode->GetPositionCount();
    // Sized once: every frame is written in place.
    m_pCoordSet->EditData(m_nVertices);
    m_pTexCoordSet->EditData(m_nVertices);
    m_pColorSet->EditData(m_nVertices);
    m_pTriangleSet->SetCoordSet(m_pCoordSet);
    m_pTriangleSet->SetTexCoordSet(m_pTexCoordSet);
    m_pTriangleSet->SetColorSet(m_pColorSet);
    m_pTriangleSet->SetPrimitiveCount(m_nVertices / 3);
    m_pShape->SetGeometry(m_pTriangleSet);
    m_pShape->SetBoundMode(static_cast<UpdateMode>(0));
    XBoundSphere bounds{};
    bounds.radius = kBoundRadius;
    m_pShape->SetBounds(bounds);

    // Built before the shape joins the graph, so that it arrives with its first frame when clip 0
    // is sound. If it is not, BuildFrame returns without writing.
    BuildFrame(0);
    pParent->AppendChild(m_pShape);
    return S_OK;
}

// Shows the frame for the current clip time, then moves the clip time on by the time passed
// multiplied by the speed. fTime is an absolute time, of which only the difference from the last
// call counts.
HRESULT XPaperClipInstance::Update(float fTime)
{
    const float fDelta = (fTime - m_fLastTime) * m_fSpeed;
    if (m_bPlaying) {
        const XPaperClip* pClip = SoundClip(m_CurrentClip);
        if (!pClip) {
            QelAssertFailed(__FILE__, __LINE__, "(m_CurrentClip<NumClips) && \"Invalid clip index\"");
        } else {
            // The frame comes from the clip time before this update's advance.
            const uint32_t nFrames = pClip->GetNumFrames();
            const float fFrameTime = m_pLibrary->GetFrameTimeLength();
            // The frame number stays a float until it is in range, because converting a negative,
            // huge or NaN float to an unsigned integer is undefined. A frame length of zero or
            // less holds frame 0.
            const float fFrame = fFrameTime > 0.0f ? std::trunc(m_fClipTime / fFrameTime) : 0.0f;
            float fShown = fFrame >= 0.0f ? fFrame : 0.0f;  // also NaN
            // Written as a negated less-than so that infinity also lands here. Past the end, a
            // looping clip wraps: with frames of 0.5 s and 10 frames, a clip time of 6.25 gives
            // frame 12, shown as 2, and the clip time restarts from 0.
            if (!(fShown < static_cast<float>(nFrames))) {
                if (m_bLoop) {
                    m_fClipTime = 0.0f;
                    fShown = std::isfinite(fShown) ? std::fmod(fShown - static_cast<float>(nFrames),
                                                               static_cast<float>(nFrames))
                                                   : 0.0f;
                } else {
                    // Stop sets m_uCurrentFrame to 0, but the assignment after BuildFrame puts the
                    // last frame back, so GetNodeTransform agrees with the picture left on screen.
                    Stop();
                    fShown = static_cast<float>(nFrames - 1);
                }
            }
            // nFrames - 1 cannot wrap, since SoundClip refuses clips without frames.
            const uint32_t uFrame = std::min(static_cast<uint32_t>(fShown), nFrames - 1);
            BuildFrame(uFrame);
            m_uCurrentFrame = uFrame;
        }
    }
    // Stored even while paused or stopped, so the pause is not added as one big step when running
    // resumes.
    m_fLastTime = fTime;
    // This depends on m_bRunning alone: the clip time also moves while no clip plays.
    if (m_bRunning) m_fClipTime += fDelta;
    return S_OK;
}

// Gives null for an index out of range, a missing clip, a clip without frames or one whose data is
// too short. Callers treat null as nothing to show.
const XPaperClip* XPaperClipInstance::SoundClip(uint32_t uClip) const
{
    if (!m_pLibrary || uClip >= std::min(m_pLibrary->GetNumPaperClips(), m_pLibrary->GetPaperClipCount()))
        return nullptr;
    const XPaperClip* pClip = m_pLibrary->GetPaperClip(uClip);
    if (!pClip || pClip->GetNumFrames() == 0) return nullptr;
    const uint32_t nNodes = NodeCount();
    // Frame 0 is the rest block and has no record of its own, hence the minus one. 2 nodes, 5
    // frames and a FrameNodeSize of 7 need 16 + 4 * 7 = 44 words. The sum is done in 64 bits so
    // that it cannot wrap.
    const uint64_t nNeeded =
        uint64_t(kPaperRestWords) * nNodes + uint64_t(pClip->GetNumFrames() - 1) * pClip->GetFrameNodeSize();
    if (pClip->GetFrameDataCount() < nNeeded) return nullptr;
    for (uint32_t n = 0; n < nNodes; ++n) {
        // A node beyond the end of the flags array counts as unchanging and keeps its rest pose;
        // one beyond the offsets array reads from offset 0. ElementsOf makes the same choices, and
        // the two must stay alike.
        const uint16_t uFlags = n < pClip->GetActiveNodeElementCount() ? pClip->GetActiveNodeElements()[n] : 0;
        const uint32_t uOffset = n < pClip->GetNodeOffsetCount() ? pClip->GetNodeOffsets()[n] : 0;
        // A node without flags reads nothing from the frame record, so its offset may hold any
        // value.
        if (PaperElementWords(uFlags) != 0 && uOffset + PaperElementWords(uFlags) > pClip->GetFrameNodeSize()) return nullptr;
    }
    return pClip;
}

// Starts from the node's rest record and overwrites just the elements its flags mark as changing.
// The clip must come from SoundClip, uNode must be below NodeCount and uFrame below the clip's
// frame count.
XPaperClipInstance::NodeElements XPaperClipInstance::ElementsOf(const XPaperClip& clip, uint32_t uNode,
                                                                uint32_t uFrame) const
{
    const int16_t* pData = clip.GetFrameData();
    const int16_t* pRest = pData + size_t(kPaperRestWords) * uNode;
    int16_t matrix[4] = {pRest[0], pRest[1], pRest[2], pRest[3]};
    int16_t translation[3] = {pRest[4], pRest[5], pRest[6]};
    int16_t nTextureFrame = pRest[7];

    const uint16_t uFlags =
        uFrame == 0 || uNode >= clip.GetActiveNodeElementCount() ? 0 : clip.GetActiveNodeElements()[uNode];
    if (uFlags != 0) {
        const uint32_t uOffset = uNode < clip.GetNodeOffsetCount() ? clip.GetNodeOffsets()[uNode] : 0;
        // With 2 nodes and a FrameNodeSize of 7, frame 3 starts at word 7 * 2 + 16 = 30, and the
        // node's offset is added to that.
        const int16_t* p = pData + size_t(clip.GetFrameNodeSize()) * (uFrame - 1) + size_t(kPaperRestWords) * NodeCount() +
                           uOffset;
        // The elements are packed in the order matrix, translation, texture frame, and p moves
        // past each one present. Reordering these tests would read the wrong words.
        if (uFlags & XPaperClip::kElementMatrix) {
            std::copy(p, p + 4, matrix);
            p += 4;
        }
        if (uFlags & XPaperClip::kElementTranslation) {
            std::copy(p, p + 3, translation);
            p += 3;
        }
        if (uFlags & XPaperClip::kElementTextureFrame) nTextureFrame = p[0];
    }
    // A stored 128 becomes 1.0 and -192 becomes -1.5. The texture frame is an index and stays
    // unscaled.
    return {matrix[0] * kPaperFixedScale,      matrix[1] * kPaperFixedScale,      matrix[2] * kPaperFixedScale,
            matrix[3] * kPaperFixedScale,      translation[0] * kPaperFixedScale, translation[1] * kPaperFixedScale,
            translation[2] * kPaperFixedScale, nTextureFrame};
}

// Writes the vertices of one frame node by node, in the clip's draw order, so later nodes come
// later in the triangle list. A clip that is not sound leaves the previous picture in place.
void XPaperClipInstance::BuildFrame(uint32_t uFrame)
{
    const XPaperClip* pClip = SoundClip(m_CurrentClip);
    if (!pClip || !m_pCoordSet || m_nVertices == 0) return;
    // The sets keep their size, so editing writes into the arrays they already hold.
    XCoord3f* pPositions = m_pCoordSet->EditData(m_nVertices);
    XCoord2f* pUVs = m_pTexCoordSet->EditData(m_nVertices);
    XColor4ub* pColours = m_pColorSet->EditData(m_nVertices);
    const bool bAxisX = m_pLibrary->GetAxis() == kPaperAxis_X;
    const uint32_t nNodes = NodeCount();
    const uint32_t nFrameUVs = m_pLibrary->GetFrameUVCount();
    const XCoord4f* pFrameUVs = m_pLibrary->GetFrameUVs();

    uint32_t v = 0;
    // An order may name a node twice and so ask for more vertices than were counted; both loops
    // therefore stop at m_nVertices.
    for (uint32_t k = 0; k < pClip->GetNodeOrderCount() && v < m_nVertices; ++k) {
        const uint32_t n = pClip->GetNodeOrder()[k];
        const XPaperNode* pNode = n < nNodes ? m_pLibrary->GetPaperNode(n) : nullptr;
        // A skipped entry takes up no vertices, and the next node follows directly.
        if (!pNode) continue;
        const NodeElements e = ElementsOf(*pClip, n, uFrame);
        const Modifier* pModifier = m_NodeModifier[n] >= 0 ? &m_Modifiers[m_NodeModifier[n]] : nullptr;
        const bool bFrameValid = e.nTextureFrame >= 0 && static_cast<uint32_t>(e.nTextureFrame) < nFrameUVs;
        if (!bFrameValid)
            ReportOnce(m_bReportedTextureFrame, "(uint)Frame<NumFrameUVs && \"Invalid Texture frame index\"");
        const XCoord4f frameUV = bFrameValid ? pFrameUVs[e.nTextureFrame] : XCoord4f{0.0f, 0.0f, 0.0f, 0.0f};
        const XVector3f* pRest = pNode->GetPositions();
        const XCoord2f* pNodeUVs = pNode->GetUVs();

        for (uint32_t i = 0; i < pNode->GetPositionCount() && v < m_nVertices; ++i, ++v) {
            const XVector3f& r = pRest[i];
            float x, y, z;
            // p and q are the two coordinates in the sprite's plane.
            float* pP = bAxisX ? &y : &x;
            float* pQ = bAxisX ? &z : &y;
            if (bAxisX) {
                x = r.x;
                y = e.a * r.y + e.b * r.z;
                z = e.c * r.y + e.d * r.z;
            } else {
                x = e.a * r.x + e.b * r.y;
                y = e.c * r.x + e.d * r.y;
                z = r.z;
            }
            // The turn comes after the matrix and before the translation, so a sprite turns about
            // its own origin and not the clip's. At a quarter turn (p, q) = (1, 0) goes to (0,
            // -1).
            if (pModifier) {
                const float p = *pP, q = *pQ;
                *pP = pModifier->fCos * p + pModifier->fSin * q;
                *pQ = -pModifier->fSin * p + pModifier->fCos * q;
            }
            x += e.tx;
            y += e.ty;
            z += e.tz;
            // Added after the turn, so the offsets run along the plane's fixed axes whatever the
            // angle: y and z for the X axis, otherwise x and y.
            if (pModifier) {
                *pP += pModifier->fFirstOffset;
                *pQ += pModifier->fSecondOffset;
            }
            pPositions[v] = {x, y, z};
            // The modifier's colour replaces the default opaque white; it is not blended with
            // anything here.
            pColours[v] = PaperVertexColour(pModifier ? pModifier->uColour : kDefaultColour);
            // x and y of the frame's entry are an offset, z and w a scale. The entry (0.5, 0,
            // 0.25, 0.5) sends the node coordinate (1, 1) to (0.75, 0.5).
            if (bFrameValid && i < pNode->GetUVCount())
                pUVs[v] = {pNodeUVs[i].x * frameUV.z + frameUV.x, pNodeUVs[i].y * frameUV.w + frameUV.y};
            else {
                // An invalid texture frame was reported above, so this report is kept for nodes
                // with fewer texture coordinates than positions.
                if (bFrameValid) ReportOnce(m_bReportedUVs, "i < NumUVs && \"Missing texture coordinates\"");
                pUVs[v] = {0.0f, 0.0f};
            }
        }
    }
    // The loop wrote through raw pointers, so the sets are marked as changed here, once per build.
    m_pCoordSet->SetChanged();
    m_pTexCoordSet->SetChanged();
    m_pColorSet->SetChanged();
}

// The flags belong to the instance and are not reset, so bad data is reported once and not for
// every vertex of every frame. The reported line is the one in here; the text tells which check
// failed.
void XPaperClipInstance::ReportOnce(bool& bReported, const char* pszReport)
{
    if (bReported) return;
    bReported = true;
    QelAssertFailed(__FILE__, __LINE__, pszReport);
}

// Returns the index of the first node whose name matches exactly, including case, or -1 for no
// match or a null name. The index suits GetNodeTransform and SetNodeModifier.
int XPaperClipInstance::FindNode(const char* pszName)
{
    for (uint32_t n = 0; pszName && n < NodeCount(); ++n) {
        XPaperNode* pNode = m_pLibrary->GetPaperNode(n);
        if (pNode && std::strcmp(pNode->GetName().CStr(), pszName) == 0) return static_cast<int>(n);
    }
    return -1;
}

// Gives the node's pose as the clip stores it, without its modifier. The output is set to identity
// first, so it holds a usable matrix even when the call fails or there is no sound clip to read.
HRESULT XPaperClipInstance::GetNodeTransform(int nNode, XMatrix43f* pTransform)
{
    if (!pTransform) return E_POINTER;
    *pTransform = XMatrix43f::Identity;
    if (nNode < 0) {
        QelAssertFailed(__FILE__, __LINE__, "(NodeID >= 0) && \"Invalid node ID\"");
        return E_INVALIDARG;
    }
    if (static_cast<uint32_t>(nNode) >= NodeCount()) {
        QelAssertFailed(__FILE__, __LINE__, "(uNodeID < NumNodes) && \"Invalid Node ID\"");
        return E_INVALIDARG;
    }
    const XPaperClip* pClip = SoundClip(m_CurrentClip);
    if (!pClip) return S_OK;
    const NodeElements e = ElementsOf(*pClip, static_cast<uint32_t>(nNode), m_uCurrentFrame);
    float(&m)[4][3] = pTransform->m;
    m[3][0] = e.tx;
    m[3][1] = e.ty;
    m[3][2] = e.tz;
    // The rows are the images of the axes. BuildFrame computes x = a * x + b * y and y = c * x + d
    // * y, so a and c share the first row and b and d the second. The untouched row keeps its
    // identity values.
    if (m_pLibrary->GetAxis() == kPaperAxis_Z) {
        m[0][0] = e.a, m[0][1] = e.c, m[0][2] = 0.0f;
        m[1][0] = e.b, m[1][1] = e.d, m[1][2] = 0.0f;
    } else {
        m[1][0] = 0.0f, m[1][1] = e.a, m[1][2] = e.c;
        m[2][0] = 0.0f, m[2][1] = e.b, m[2][2] = e.d;
    }
    return S_OK;
}

// Changes nothing if the clip cannot be played. The clip time is left as it stands, so a caller
// who wants to start at the beginning also calls SetClipTime(0) before the next Update.
HRESULT XPaperClipInstance::Play(uint32_t uClip, bool bLoop)
{
    if (!SoundClip(uClip)) {
        QelAssertFailed(__FILE__, __LINE__, "(m_CurrentClip<NumClips) && \"Invalid clip index\"");
        return E_INVALIDARG;
    }
    m_bLoop = bLoop;
    m_bPlaying = true;
    m_CurrentClip = uClip;
    m_bRunning = true;
    return S_OK;
}

HRESULT XPaperClipInstance::SetClipTime(float fSeconds)
{
    m_fClipTime = fSeconds;
    return S_OK;
}

HRESULT XPaperClipInstance::SetSpeed(float fFactor)
{
    m_fSpeed = fFactor;
    return S_OK;
}

// Pauses only the clock. While a clip plays, Update goes on rebuilding the same frame, so changed
// modifiers still show.
HRESULT XPaperClipInstance::SetRunning(bool bRunning)
{
    m_bRunning = bRunning;
    return S_OK;
}

HRESULT XPaperClipInstance::SetLooping(bool bLoop)
{
    m_bLoop = bLoop;
    return S_OK;
}

HRESULT XPaperClipInstance::IsPlaying(bool* pbPlaying)
{
    if (!pbPlaying) return E_POINTER;
    *pbPlaying = m_bPlaying;
    return S_OK;
}

// The vertices, the chosen clip and the clip time are kept, so the last built picture stays
// visible.
HRESULT XPaperClipInstance::Stop()
{
    m_bPlaying = false;
    m_uCurrentFrame = 0;
    return S_OK;
}

// Null when there is no shape, when its shader is not an XSimpleShader or has no stages, or when
// the first stage is not a texture map.
XTextureMap* XPaperClipInstance::FirstTextureMap() const
{
    XSimpleShader* pShader = m_pShape ? QelDynamicCast<XSimpleShader>(m_pShape->GetShader()) : nullptr;
    if (!pShader || pShader->GetTextureStageCount() == 0) return nullptr;
    return QelDynamicCast<XTextureMap>(pShader->GetTextureStage(0));
}

// Null is accepted and passed on to the map; an object that is not an XImage is refused. The map
// belongs to the shape's shader, which Initialise takes from the library, so a change can reach
// other users of that shader.
HRESULT XPaperClipInstance::SetTexture(XContainer* pTexture)
{
    XTextureMap* pMap = FirstTextureMap();
    XImage* pImage = QelDynamicCast<XImage>(pTexture);
    if (!pMap || (pTexture && !pImage)) return E_FAIL;
    pMap->SetTexture(pImage);
    return S_OK;
}

XContainer* XPaperClipInstance::GetTexture()
{
    XTextureMap* pMap = FirstTextureMap();
    return pMap ? pMap->GetTexture() : nullptr;
}

XSimpleShader* XPaperClipInstance::GetShader()
{
    return m_pShape ? QelDynamicCast<XSimpleShader>(m_pShape->GetShader()) : nullptr;
}

// Any XShader or null will do, but with one that is not an XSimpleShader, GetShader and GetTexture
// return null and SetTexture fails.
HRESULT XPaperClipInstance::SetShader(XContainer* pShader)
{
    XShader* pTyped = QelDynamicCast<XShader>(pShader);
    if (!m_pShape || (pShader && !pTyped)) return E_FAIL;
    m_pShape->SetShader(pTyped);
    return S_OK;
}

// Fills a modifier slot and ties the node to it. Nodes may share a slot, and then the latest
// values hold for all of them. The angle is in radians.
HRESULT XPaperClipInstance::SetNodeModifier(uint32_t uNode, uint32_t uModifier, float fFirstOffset,
                                            float fSecondOffset, float fAngle, uint32_t uColour)
{
    if (uModifier >= kMaxModifiers) {
        QelAssertFailed(__FILE__, __LINE__,
                        "ModifierID<kMaxModifiers && \"Invalid Modifier ID, set the number of modifiers for this mesh "
                        "first\"");
        return E_INVALIDARG;
    }
    // Tested against the size of m_NodeModifier, not the library's node count; an entry for a node
    // the library lacks is not read.
    if (uNode >= kMaxNodes) {
        QelAssertFailed(__FILE__, __LINE__, "uNodeID < kMaxNodes && \"Invalid node ID\"");
        return E_INVALIDARG;
    }
    Modifier& modifier = m_Modifiers[uModifier];
    const bool bTurns = std::fabs(fAngle) > kPaperNoRotation;
    modifier.fCos = bTurns ? std::cos(fAngle) : 1.0f;
    modifier.fSin = bTurns ? std::sin(fAngle) : 0.0f;
    modifier.fFirstOffset = fFirstOffset;
    modifier.fSecondOffset = fSecondOffset;
    modifier.uColour = uColour;
    m_NodeModifier[uNode] = static_cast<int8_t>(uModifier);
    // Counts calls, not slots in use. ClearModifiers needs it only to tell whether anything was
    // assigned.
    ++m_nModifierCount;
    return S_OK;
}

// Only unties the nodes. The slots keep their values, which is harmless because no node refers to
// them until SetNodeModifier fills one again.
HRESULT XPaperClipInstance::ClearModifiers()
{
    if (m_nModifierCount != 0) std::fill(std::begin(m_NodeModifier), std::end(m_NodeModifier), int8_t(-1));
    m_nModifierCount = 0;
    return S_OK;
}
