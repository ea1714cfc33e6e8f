/*
 * Shows a movie as a textured quad hung under the render instance's scene node, and drives the
 * black box that plays it. SetRoot chooses the instance, Play or PlayList builds the quad and then
 * starts a black box, and Update uploads frames until the black box reports the end. Stop has to
 * come before each start, because StartBlackBox overwrites m_pBlackBox without closing what it
 * held. A null m_pBlackBox is the shared sign that nothing plays, which is also how a failed start
 * reaches the next Update.
 */
#include "media/XMoviePlayer.h"

#include "media/MediaClassSetup.h"
#include "media/XMovieBlackBoxPC.h"
#include "media/XMovieLibrary.h"

#include "XRm/IXBaseResourceDescriptor.h"
#include "XRm/XCustomInstance.h"

#include "XS/XImage.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/ShutdownGuard.h"

#include <algorithm>
#include <cstring>

MEDIA_IMPLEMENT_SINGLETON_CLASS(XMoviePlayer, &CLSID_XMoviePlayer, &g_XMovieUnit);

namespace {

// GL_FLOAT: the streams' component type.
constexpr int32_t kMovieFloatFormat = 0x1406;

// Creates an object by the GUID of T's class and returns null when that fails. The static casts
// step from IXUnknown down to XContainer unchecked, so T must be a class that derives from
// XContainer by way of IXSerializable; only the last step to T is checked at run time.
template <class T>
QelPtr<T> MakeMovieObject()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return QelDynamicCast<T>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

QelPtr<XPsProgReference> MovieProgram(const char* pszName)
{
    QelPtr<XPsProgReference> pReference = MakeMovieObject<XPsProgReference>();
    if (pReference) pReference->SetName(pszName);
    return pReference;
}

// uCount counts floats, not vertices: the 12 position values at 3 dimensions give 4 elements, and
// the 8 texture values at 2 dimensions also give 4. The streams of one quad must agree on that
// number.
QelPtr<XPsVertexDataSet> MovieStream(const char* pszName, PsVertexStreamUsageEnum eUsage, int32_t nDimensions,
                                     const float* pValues, uint32_t uCount)
{
    QelPtr<XPsVertexDataSet> pStream = MakeMovieObject<XPsVertexDataSet>();
    if (!pStream) return nullptr;
    pStream->SetPsParameterName(pszName);
    pStream->SetUsageType(eUsage);
    pStream->SetFormat(kMovieFloatFormat);
    pStream->SetDimensions(nDimensions);
    std::memcpy(pStream->EditData(uCount * sizeof(float)), pValues, uCount * sizeof(float));
    pStream->SetElementCount(static_cast<int32_t>(uCount) / nDimensions);
    return pStream;
}

// Depth neither tested nor written: the movie lies over whatever the layer drew.
void AddMovieDepthStates(XPsShaderInstance* pShader)
{
    // Both states are made before either is set, so the shader gets the pair or neither. A failure
    // here does not stop the scene from being built.
    QelPtr<XDepthTest> pDepth = MakeMovieObject<XDepthTest>();
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeMovieObject<XZBufferWriteEnable>();
    if (!pDepth || !pDepthWrite) return;
    pDepth->SetCompareFunction(kCompareFunctionAlways);
    pDepth->SetEnable(false);
    pDepthWrite->SetEnable(false);
    XShader::SetAttribute(pShader, pDepth);
    XShader::SetAttribute(pShader, pDepthWrite);
}

QelPtr<XPsGeoSet> MovieQuad()
{
    // A unit square around the origin, its corners listed in the same order in both arrays. The
    // top right corner (0.5, 0.5) takes texture coordinate (1, 1) and the bottom left (-0.5, -0.5)
    // takes (0, 0), so the image's first row lands at the bottom, as the bottom-up frames need.
    static constexpr float kPositions[] = {0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f, -0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f};
    static constexpr float kTexCoords[] = {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    QelPtr<XPsGeoSet> pQuad = MakeMovieObject<XPsGeoSet>();
    QelPtr<XPsVertexDataSet> pPositions =
        MovieStream("INvert.position", kPsVertexStreamUsage_Position, 3, kPositions, std::size(kPositions));
    QelPtr<XPsVertexDataSet> pTexCoords =
        MovieStream("INvert.texCoord", kPsVertexStreamUsage_TexCoord0, 2, kTexCoords, std::size(kTexCoords));
    if (!pQuad || !pPositions || !pTexCoords) return nullptr;
    pQuad->SetType(XPsGeoSet::kPsGeoType_Quads);
    pQuad->SetPrimitiveCount(1);
    pQuad->AppendVertexData(pPositions);
    pQuad->AppendVertexData(pTexCoords);
    return pQuad;
}

}  // namespace

XMoviePlayer::~XMoviePlayer()
{
    Stop();
    RemoveShape();
}

void XMoviePlayer::FinalRelease()
{
    QelSingleton<XMoviePlayer>::Forget(this);
}

void XMoviePlayer::SetRoot(IXUnknown* pRenderInstance)
{
    // Has to run while m_pRoot is still the old instance, because RemoveShape finds the shape's
    // parent through it.
    RemoveShape();
    QelPtr<IXResourceInstance> pRoot;
    if (pRenderInstance) {
        IXResourceInstance* pFound = nullptr;
        pRenderInstance->QueryInterface(IID_IXResourceInstance, reinterpret_cast<void**>(&pFound));
        pRoot.Attach(pFound);
    }
    m_pRoot = pRoot;
    SetRootEnabled(false);
}

void XMoviePlayer::SetRootEnabled(bool bEnabled)
{
    if (m_pRoot) m_pRoot->SetVisible(bEnabled);
}

XInteriorNode* XMoviePlayer::FindSceneNode()
{
    auto* pInstance = QelDynamicCast<XCustomInstance>(static_cast<XResourceInstance*>(static_cast<IXResourceInstance*>(m_pRoot)));
    XNode* pNode = pInstance ? pInstance->GetChild() : nullptr;
    if (!pNode) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return nullptr;
    }
    auto* pInterior = QelDynamicCast<XInteriorNode>(pNode);
    if (!pInterior) QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
    return pInterior;
}

void XMoviePlayer::RemoveShape()
{
    if (!m_pShape) return;
    auto* pInstance = QelDynamicCast<XCustomInstance>(static_cast<XResourceInstance*>(static_cast<IXResourceInstance*>(m_pRoot)));
    if (auto* pNode = pInstance ? QelDynamicCast<XInteriorNode>(pInstance->GetChild()) : nullptr) {
        // Walks from the last child to the first, so removing one does not shift the indices still
        // to be visited.
        for (uint32_t i = pNode->GetChildCount(); i-- > 0;)
            if (pNode->GetChild(i) == static_cast<XNode*>(static_cast<XPsShape*>(m_pShape))) pNode->RemoveChild(i);
    }
    m_pShape = nullptr;
}

void XMoviePlayer::BuildMovieScene(uint32_t uWidth, uint32_t uHeight)
{
    RemoveShape();
    m_pTextureMap = MakeMovieObject<XTextureMap>();
    m_pImage = MakeMovieObject<XImage>();
    if (!m_pTextureMap || !m_pImage) return;
    m_pTextureMap->SetAddressModeS(kAddressModeClamp);
    m_pTextureMap->SetAddressModeT(kAddressModeClamp);
    m_pImage->SetWidth(static_cast<uint16_t>(uWidth));
    m_pImage->SetHeight(static_cast<uint16_t>(uHeight));
    m_pImage->SetFormat(kImageFormat_A8R8G8B8);
    m_pImage->SetMipLevels(1);
    m_pImage->SetImageName("VideoImage0");
    m_pImage->SetChanged();
    m_pTextureMap->SetTexture(m_pImage);

    QelPtr<XPsShaderPrototype> pPrototype = MakeMovieObject<XPsShaderPrototype>();
    QelPtr<XPsProgReference> pFragment = MovieProgram("Root.Movie.Frag");
    QelPtr<XPsProgReference> pVertex = MovieProgram("Root.Movie.Vert");
    QelPtr<XPsShape> pShape = MakeMovieObject<XPsShape>();
    QelPtr<XPsShaderInstance> pShader = MakeMovieObject<XPsShaderInstance>();
    QelPtr<XPsTextureReference> pTexture = MakeMovieObject<XPsTextureReference>();
    QelPtr<XUniformWorldViewProjectionMatrix> pMatrix = MakeMovieObject<XUniformWorldViewProjectionMatrix>();
    QelPtr<XUniformInstance> pUniform = MakeMovieObject<XUniformInstance>();
    QelPtr<XPsGeoSet> pQuad = MovieQuad();
    // Everything is created before anything is linked, so a single failed creation leaves the
    // scene node untouched and m_pShape null.
    if (!pPrototype || !pFragment || !pVertex || !pShape || !pShader || !pTexture || !pMatrix || !pUniform || !pQuad)
        return;
    pPrototype->AppendProgram(pFragment);
    pPrototype->AppendProgram(pVertex);
    pShader->SetName("MoviePlayer:Shader");
    pShader->SetPrototype(pPrototype);
    AddMovieDepthStates(pShader);
    pTexture->SetPsParameterName("VideoTexture0");
    pTexture->SetTextureMap(m_pTextureMap);
    pShader->AppendTexture(pTexture);
    pMatrix->SetName("ModelViewProj");
    pUniform->SetContents(pMatrix);
    pShader->AppendUniform(pUniform);
    pShape->SetName(kShapeName);
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(pQuad);

    // m_pShape is set only once the shape really hangs in the scene, which is what RemoveShape
    // relies on. Without a scene node the new shape is let go when this method returns.
    if (XInteriorNode* pNode = FindSceneNode()) {
        pNode->AppendChild(pShape);
        m_pShape = pShape;
    }
}

// Makes a black box, gives it this player, then the volume, and opens the movie last. If a step
// after creation fails, Stop closes and revokes the half-started box, so m_pBlackBox is non-null
// afterwards only when the movie opened.
bool XMoviePlayer::StartBlackBox(const char* pszName, bool bLoop, float fVolume)
{
    IXMovieBlackBox* pMade = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XMovieBlackBoxPC, IID_IXMovieBlackBox, reinterpret_cast<void**>(&pMade));
    QelPtr<IXMovieBlackBox> pHeld;
    pHeld.Attach(pMade);
    m_pBlackBox = static_cast<XMovieBlackBoxPC*>(pMade);
    if (!m_pBlackBox) return false;
    if (XFAILED(m_pBlackBox->CreateGraph(this))) {
        Stop();
        return false;
    }
    m_pBlackBox->SetVolume(fVolume);
    if (XFAILED(m_pBlackBox->Open(pszName, bLoop))) {
        Stop();
        return false;
    }
    return true;
}

void XMoviePlayer::Play(const char* pszName, uint32_t uWidth, uint32_t uHeight, bool bLoop, float fVolume)
{
    // Ends the previous movie before its scene is replaced. The loop flag goes to the black box
    // alone, since m_bLoop is read only in list mode.
    Stop();
    m_bListMode = false;
    m_names.clear();
    BuildMovieScene(uWidth, uHeight);
    StartBlackBox(pszName ? pszName : "", bLoop, fVolume);
}

void XMoviePlayer::PlayList(uint32_t uCount, const char* const* ppszNames, uint32_t uWidth, uint32_t uHeight,
                            bool bLoop, float fVolume)
{
    Stop();
    m_names.clear();
    m_bListMode = false;
    if (uCount == 0 || !ppszNames) {
        QelAssertFailed(__FILE__, __LINE__, "a play list needs at least one movie");
        return;
    }
    if (uCount > kMaxListEntries) {
        QelAssertFailed(__FILE__, __LINE__, "a play list holds at most 64 movies");
        uCount = kMaxListEntries;
    }
    // The names are copied, so the caller's array need not outlive this call. A null entry becomes
    // an empty name and keeps its place in the order.
    for (uint32_t i = 0; i < uCount; ++i) m_names.emplace_back(ppszNames[i] ? ppszNames[i] : "");
    m_nCurrent = 0;
    m_bListMode = true;
    m_bLoop = bLoop;
    BuildMovieScene(uWidth, uHeight);
    // The black box is told not to loop even when the list does: a movie that repeated itself
    // would never report its end, and Update would never move on to the next name.
    StartBlackBox(m_names[0].CStr(), false, fVolume);
}

// Answers whether playback goes on. It is false without a black box or when the shutdown guard
// refuses entry, and a false UploadFrame is taken as the end of the current movie.
bool XMoviePlayer::Update()
{
    ShutdownGuard::Section section;
    if (!section.IsEntered() || !m_pBlackBox) return false;
    uint32_t uElapsedMs = 0;
    if (m_pBlackBox->UploadFrame(&uElapsedMs)) return true;
    if (!m_bListMode) {
        Stop();
        return false;
    }
    // With three names, the end of the last one raises m_nCurrent from 2 to 3, which either ends
    // the list or wraps to 0 when looping. A list of one name restarts the same movie this way.
    if (++m_nCurrent >= static_cast<int32_t>(m_names.size())) {
        if (!m_bLoop) {
            Stop();
            return false;
        }
        m_nCurrent = 0;
    }
    // Stop leaves the names, the position and the scene alone, so the next movie reuses the quad
    // and image built by PlayList, at the frame size given there.
    Stop();
    // A failed open ends the list at the next update (no black box is left then).
    StartBlackBox(m_names[static_cast<size_t>(m_nCurrent)].CStr(), false, 1.0f);
    return true;
}

void XMoviePlayer::Stop()
{
    if (!m_pBlackBox) return;
    // The member is cleared before Close, so a Stop or Update arriving during the closing finds
    // nothing to do. The local reference keeps the black box alive until RevokeInstance has
    // returned.
    QelPtr<XMovieBlackBoxPC> pBlackBox = m_pBlackBox;
    m_pBlackBox = nullptr;
    pBlackBox->Close();
    Qelmo::Get()->RevokeInstance(CLSID_XMovieBlackBoxPC, static_cast<IXMovieBlackBox*>(static_cast<XMovieBlackBoxPC*>(pBlackBox)));
}
