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

#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldDescriptor.h"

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

}  // namespace MediaTest
