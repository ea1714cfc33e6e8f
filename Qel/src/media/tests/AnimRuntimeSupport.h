#pragma once
// Clip libraries, small graphs and flip-books built in code, shared by the media tests, fuzz
// targets and benchmarks (included by path, with MediaEngine.h).

#include "MediaEngine.h"

#include "media/XAnimClipLibrary.h"
#include "media/XAnimInstance.h"
#include "media/XAnimScheduler.h"
#include "media/XPaperClipInstance.h"

#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"
#include "XS/XVertexAttributeSets.h"

#include "media/XPaperClip.h"
#include "media/XPaperClipLibrary.h"
#include "media/XPaperNode.h"

#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldDescriptor.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace MediaTest {

// The run-time classes, made by class id as the mesh instance makes them.
inline QelPtr<XAnimClipLibrary> NewClipLibrary()
{
    QelPtr<IXUnknown> p(Qelmo::Get()->CreateObject(CLSID_XAnimClipLibrary));
    return static_cast<XAnimClipLibrary*>(static_cast<IXAnimClipLibrary*>(static_cast<IXUnknown*>(p)));
}

inline QelPtr<XAnimInstance> NewAnimInstance()
{
    QelPtr<IXUnknown> p(Qelmo::Get()->CreateObject(CLSID_XAnimInstance));
    return static_cast<XAnimInstance*>(static_cast<IXAnimInstance*>(static_cast<IXUnknown*>(p)));
}

inline QelPtr<XAnimScheduler> NewAnimScheduler()
{
    QelPtr<IXUnknown> p(Qelmo::Get()->CreateObject(CLSID_XAnimScheduler));
    return static_cast<XAnimScheduler*>(static_cast<IXAnimScheduler*>(static_cast<IXUnknown*>(p)));
}

inline QelPtr<XPaperClipInstance> NewPaperClipInstance()
{
    QelPtr<IXUnknown> p(Qelmo::Get()->CreateObject(CLSID_XPaperClipInstance));
    return static_cast<XPaperClipInstance*>(static_cast<IXPaperClipInstance*>(static_cast<IXUnknown*>(p)));
}

// The index of the named field in the class's whole table (bases first), as attributes store it.
inline uint8_t FieldIndex(XContainerClass& cls, const char* pszName)
{
    for (uint32_t n = 0; n < cls.GetFieldCount(); ++n)
        if (std::strcmp(cls.GetField(n)->GetName(), pszName) == 0) return static_cast<uint8_t>(n);
    return 0xFF;
}

// A curve through (time, value) keys, linear between them (flat tangents of the slope), taking
// part in blending, constant outside.
inline XAnimCurve LinearCurve(std::initializer_list<std::pair<float, float>> keys, uint16_t uAttribute = 0)
{
    XAnimCurve curve;
    curve.uFlags = XAnimCurve::kMustContribute;
    curve.ePreInfinity = kInfinityConstant;
    curve.ePostInfinity = kInfinityConstant;
    curve.uAttributeIndex = uAttribute;
    const std::vector<std::pair<float, float>> points(keys);
    for (size_t k = 0; k < points.size(); ++k) {
        const size_t nNext = k + 1 < points.size() ? k + 1 : k;
        const size_t nPrev = k > 0 ? k - 1 : k;
        const float dx = points[nNext].first - points[nPrev].first;
        const float dy = points[nNext].second - points[nPrev].second;
        const float fSlope = dx != 0.0f ? dy / dx : 0.0f;
        curve.keys.push_back({points[k].first, points[k].second, 1.0f, fSlope, 1.0f, fSlope});
    }
    return curve;
}

struct AttributeSpec
{
    const char* pszPath;
    uint8_t uField;
    uint8_t uSubEntry;
    uint16_t uFlags;
};

struct ClipSpec
{
    const char* pszName;
    float fDuration;
    // One curve per attribute, by position.
    std::vector<XAnimCurve> curves;
};

// An unculled library built as a content tool builds one; Optimise culls it.
inline QelPtr<XAnimClipLibrary> BuildClipLibrary(const char* pszName, std::initializer_list<AttributeSpec> attributes,
                                                 std::initializer_list<ClipSpec> clips)
{
    QelPtr<XAnimClipLibrary> pLibrary = NewClipLibrary();
    pLibrary->SetName(pszName);
    pLibrary->SetAttributeCount(static_cast<uint32_t>(attributes.size()));
    uint32_t a = 0;
    for (const AttributeSpec& spec : attributes) {
        AnimAttributeInfo* pInfo = pLibrary->GetAttribute(a++);
        *pInfo = {XString(spec.pszPath), spec.uField, spec.uSubEntry, spec.uFlags};
    }
    for (const ClipSpec& clip : clips) {
        XAnimCurve* pCurves = nullptr;
        pLibrary->AddClip({XString(clip.pszName), clip.fDuration}, &pCurves);
        for (size_t n = 0; n < clip.curves.size() && n < attributes.size(); ++n) pCurves[n] = clip.curves[n];
    }
    return pLibrary;
}

// Root "Root" > group "A" (core: transform "TA") > group "B" (core: transform "TB").
struct TransformGraph
{
    QelPtr<XGroup> root, a, b;
    QelPtr<XTransform> ta, tb;
    uint8_t uTranslate = 0;

    TransformGraph()
    {
        root = New<XGroup>();
        a = New<XGroup>();
        b = New<XGroup>();
        ta = New<XTransform>();
        tb = New<XTransform>();
        root->SetName("Root");
        a->SetName("A");
        b->SetName("B");
        a->SetCore(ta);
        b->SetCore(tb);
        root->AppendChild(a);
        a->AppendChild(b);
        uTranslate = FieldIndex(XTransform::c_class, "Translate");
    }
};

// A flip-book of nodes of two triangles' worth of vertices each (six), one clip of nFrames frames:
// node n's rest translation is (n, 0, 0); from frame 1 on, node 0 moves its translation to
// (f, 0, 0) (0x01), node 1 turns a quarter (matrix 0, -1, 1, 0) and shows texture frame 1 (0x02
// and 0x04), and the other nodes keep their rest records. Two texture frames: the whole atlas,
// then its lower right quarter.
struct PaperSpec
{
    uint32_t nNodes = 3;
    uint16_t nFrames = 4;
    float fFrameTime = 0.1f;
    uint32_t uAxis = kPaperAxis_Z;
};

inline QelPtr<XPaperClipLibrary> BuildPaperLibrary(const PaperSpec& spec = {})
{
    QelPtr<XPaperClipLibrary> pLibrary = New<XPaperClipLibrary>();
    pLibrary->SetLibraryName("flip");
    pLibrary->SetAxis(spec.uAxis);
    pLibrary->SetStatus(kPaperLib_Complete);
    pLibrary->SetFrameTimeLength(spec.fFrameTime);
    pLibrary->SetNumNodes(spec.nNodes);
    pLibrary->SetNumTexFrames(2);
    pLibrary->SetNumPaperClips(1);
    XCoord4f* pFrames = pLibrary->EditFrameUVs(2);
    pFrames[0] = {0.0f, 0.0f, 1.0f, 1.0f};
    pFrames[1] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (uint32_t n = 0; n < spec.nNodes; ++n) {
        QelPtr<XPaperNode> pNode = New<XPaperNode>();
        pNode->SetName(n == 1 ? "Right" : "Left");
        XVector3f* pPositions = pNode->EditPositions(6);
        XCoord2f* pUVs = pNode->EditUVs(6);
        for (uint32_t v = 0; v < 6; ++v) {
            pPositions[v] = {float(v + 1), float(2 * v + 1), float(3 * v + 1)};
            pUVs[v] = {float(v % 2), float(v / 3)};
        }
        pLibrary->AppendPaperNode(pNode);
    }
    QelPtr<XPaperClip> pClip = New<XPaperClip>();
    pClip->SetName("Flap");
    pClip->SetNumFrames(spec.nFrames);
    uint16_t* pElements = pClip->EditActiveNodeElements(spec.nNodes);
    uint16_t* pOffsets = pClip->EditNodeOffsets(spec.nNodes);
    uint8_t* pOrder = pClip->EditNodeOrder(spec.nNodes);
    for (uint32_t n = 0; n < spec.nNodes; ++n) pOrder[n] = static_cast<uint8_t>(n);
    if (spec.nNodes > 1) {
        pElements[0] = XPaperClip::kElementTranslation;
        pElements[1] = XPaperClip::kElementMatrix | XPaperClip::kElementTextureFrame;
        pOffsets[1] = 3;
    }
    const uint16_t nFrameSize = 8;
    pClip->SetFrameNodeSize(nFrameSize);
    const uint32_t nRest = 8 * spec.nNodes;
    int16_t* pData = pClip->EditFrameData(nRest + nFrameSize * (spec.nFrames - 1u));
    for (uint32_t n = 0; n < spec.nNodes; ++n) {
        int16_t* pRest = pData + 8 * n;
        pRest[0] = 128;
        pRest[3] = 128;
        pRest[4] = static_cast<int16_t>(128 * n);
    }
    for (uint32_t f = 1; f < spec.nFrames; ++f) {
        int16_t* pFrame = pData + nRest + nFrameSize * (f - 1);
        pFrame[0] = static_cast<int16_t>(128 * f);
        const int16_t turn[5] = {0, -128, 128, 0, 1};
        std::copy(turn, turn + 5, pFrame + 3);
    }
    pLibrary->AppendPaperClip(pClip);
    return pLibrary;
}

}  // namespace MediaTest
