#pragma once
// Plays the flip-book clips of one paper clip library: all its sprites drawn as one generated
// triangle shape hung under the mesh's graph. Each update while a clip plays rewrites the shape's
// positions, texture coordinates and colours for the clip's current frame, in place. The game may
// turn, shift and colour nodes through modifiers and read a node's transform to attach things.
//
// Library data comes from files and is checked where it is used: a clip is played only when its
// frame data holds every word its frames address, node order entries beyond the nodes are
// skipped, and texture frames or coordinates that are missing give (0, 0). A library has at most
// 64 nodes and 8 modifiers. Everything here is graphical: frames follow the rendered clock.

#include "media/XPaperClipLibrary.h"

#include "XS/IXAnimation.h"
#include "XS/XGeoSet.h"
#include "XS/XShape.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

class XTextureMap;

class XPaperClipInstance : public QelObject<IXPaperClipInstance, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint32_t kMaxModifiers = 8;
    static constexpr uint32_t kMaxNodes = 64;
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFF;
    // Sprites are never culled by bounds.
    static constexpr float kBoundRadius = 50000.0f;

    XPaperClipInstance();

    QEL_BEGIN_INTERFACE_MAP(XPaperClipInstance)
        QEL_INTERFACE_ENTRY(IXPaperClipInstance)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Initialise(IXPaperClipLibrary* pLibrary, XNode* pGraph) override;
    HRESULT Update(float fTime) override;
    int FindNode(const char* pszName) override;
    HRESULT GetNodeTransform(int nNode, XMatrix43f* pTransform) override;
    HRESULT Play(uint32_t uClip, bool bLoop) override;
    HRESULT SetClipTime(float fSeconds) override;
    HRESULT SetSpeed(float fFactor) override;
    HRESULT SetRunning(bool bRunning) override;
    HRESULT SetLooping(bool bLoop) override;
    HRESULT IsPlaying(bool* pbPlaying) override;
    HRESULT Stop() override;
    XContainer* GetCoordSet() override { return m_pCoordSet; }
    XContainer* GetTexCoordSet() override { return m_pTexCoordSet; }
    HRESULT SetTexture(XContainer* pTexture) override;
    XSimpleShader* GetShader() override;
    HRESULT SetShader(XContainer* pShader) override;
    HRESULT SetNodeModifier(uint32_t uNode, uint32_t uModifier, float fFirstOffset, float fSecondOffset, float fAngle,
                            uint32_t uColour) override;
    HRESULT ClearModifiers() override;
    XContainer* GetColorSet() override { return m_pColorSet; }
    XContainer* GetTexture() override;

    XShape* GetShape() const { return m_pShape; }
    uint32_t GetCurrentFrame() const { return m_uCurrentFrame; }

protected:
    ~XPaperClipInstance() override = default;

private:
    struct Modifier
    {
        float fCos = 1.0f;
        float fSin = 0.0f;
        float fFirstOffset = 0.0f;
        float fSecondOffset = 0.0f;
        uint32_t uColour = kDefaultColour;
    };

    // A node's elements in one frame, in 1/128ths turned to floats.
    struct NodeElements
    {
        float a, b, c, d;
        float tx, ty, tz;
        int16_t nTextureFrame;
    };

    uint32_t NodeCount() const;
    // The clip when every word its frames address lies inside its frame data; otherwise null.
    const XPaperClip* SoundClip(uint32_t uClip) const;
    NodeElements ElementsOf(const XPaperClip& clip, uint32_t uNode, uint32_t uFrame) const;
    void BuildFrame(uint32_t uFrame);
    XTextureMap* FirstTextureMap() const;
    void ReportOnce(bool& bReported, const char* pszReport);

    QelPtr<XShape> m_pShape;
    QelPtr<XPaperClipLibrary> m_pLibrary;
    float m_fLastTime = 0.0f;
    float m_fClipTime = 0.0f;
    float m_fSpeed = 1.0f;
    Modifier m_Modifiers[kMaxModifiers];
    int8_t m_NodeModifier[kMaxNodes] = {};
    uint32_t m_nModifierCount = 0;
    uint32_t m_CurrentClip = 0;
    uint32_t m_uCurrentFrame = 0;
    bool m_bPlaying = false;
    bool m_bLoop = false;
    bool m_bRunning = true;
    bool m_bReportedTextureFrame = false;
    bool m_bReportedUVs = false;
    uint32_t m_nVertices = 0;
    QelPtr<XTriangleSet> m_pTriangleSet;
    QelPtr<XCoord3fSet> m_pCoordSet;
    QelPtr<XTexCoord2fSet> m_pTexCoordSet;
    QelPtr<XColor4ubSet> m_pColorSet;
};
