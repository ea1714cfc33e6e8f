/*
 * Sizes each particle from its base size, held in the scale velocity array, by a factor read from
 * a curve at the particle's age. PrepareCaches readies the working curve and may sample it into
 * m_CurveCache; PreUpdate and PreUpdateGeom then call CurveValue for each particle, which
 * interpolates the samples or evaluates the curve itself. The product is taken from the base and
 * not from the current scale, so factors do not pile up over the updates.
 */
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>
#include <utility>

MEDIA_IMPLEMENT_CLASS(XPfxSizeLifeModule, XPfxModule, &CLSID_XPfxSizeLifeModule, &XPfxSizeLifeModule::Setup, 0,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxSizeLifeModuleSizeLifeCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XPfxSizeLifeModule::c_fields[] = {
    XS::MakeRecord("CurveCache", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_CurveCache), 3, XS::kTransientArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Effect", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_Effect), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("bUseCache", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_bUseCache), 5, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("bCacheValid", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_bCacheValid), 6, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("SizeLifeCurve", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_SizeLifeCurve), 7, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxSizeLifeModuleSizeLifeCurveParams),
};

XPfxSizeLifeModule::XPfxSizeLifeModule(XContainerClass& cls)
    : XPfxModule(cls),
      m_CurveCache(QelArrayManager::c_manager.GetInitialValue()),
      m_Effect({1.0f, 1.0f, 1.0f}),
      m_bUseCache(true),
      m_bCacheValid(false),
      m_SizeLifeCurve(nullptr),
      m_CacheResolution(100)
{
    // The base size is read from the scale velocity array, so that array must not hold a growth
    // rate. XPfxTrailsEmission stores the initial scale there when its emitter reports the
    // override.
    m_OverrideScaleVelocity = true;
}

XPfxSizeLifeModule::~XPfxSizeLifeModule()
{
    m_CurveCache->Release();
    // Only the container reference needs releasing by hand; the working curve is held with shared
    // ownership and gives up its share itself.
    XS::ReleaseReference(m_SizeLifeCurve);
}

HRESULT XPfxSizeLifeModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxSizeLifeModule::Write(IXObjectOutputStream* pStream)
{
    if (m_pWorkingCurve && !m_pWorkingCurve->keys.empty())
        XPfxWriteBackWorkingCurve(m_pWorkingCurve.get(), m_SizeLifeCurve);
    return XPfxModule::Write(pStream);
}

void XPfxSizeLifeModule::PrepareCaches()
{
    XPfxPrepareWorkingCurve(m_pWorkingCurve, GetSizeLifeCurve());
    // Samples again even when m_bCacheValid is already set, so the cache follows the curve
    // prepared just above.
    if (m_bUseCache) BuildCache();
}

void XPfxSizeLifeModule::BuildCache()
{
    if (!m_bUseCache) return;
    const uint32_t n = m_CacheResolution;
    // n intervals need n + 1 samples: at resolution 100, slot 50 holds age 0.5 and slot 100 holds
    // age 1, which CurveValue reads as k + 1.
    float* pCache = EditCurveCache(n + 1);
    for (uint32_t j = 0; j <= n; ++j)
        pCache[j] = EvaluateAnimCurve(m_pWorkingCurve.get(), static_cast<float>(j) / static_cast<float>(n), m_SegmentCache);
    m_bCacheValid = true;
}

float XPfxSizeLifeModule::CurveValue(float fAge)
{
    if (!m_bCacheValid) BuildCache();
    const uint32_t n = m_CacheResolution;
    // The flag and the array are separate fields, so the count is tested too: slot n must exist
    // before k + 1 is read.
    if (m_bUseCache && m_bCacheValid && GetCurveCacheCount() > n && n > 0) {
        const float x = static_cast<float>(n) * fAge;
        // Ages outside 0 .. 1 (or no number) read the nearest end of the cache.
        const float fSlot = std::isnan(x) ? 0.0f : std::trunc(x);
        // The limits are applied while the slot is still a float, since casting a negative or too
        // large float to uint32_t is undefined. With n = 100, age 0.256 gives k = 25 and g = 0.6;
        // age 1 gives k = 99 and g = 1, which is slot 100 in full.
        const uint32_t k = fSlot <= 0.0f ? 0 : (fSlot >= static_cast<float>(n - 1) ? n - 1 : static_cast<uint32_t>(fSlot));
        float g = x - static_cast<float>(k);
        // Written as a negated test so that a NaN also becomes 0.
        if (!(g >= 0.0f)) g = 0.0f;
        if (g > 1.0f) g = 1.0f;
        const float* pCache = GetCurveCache();
        return (1.0f - g) * pCache[k] + g * pCache[k + 1];
    }
    return EvaluateAnimCurve(m_pWorkingCurve.get(), fAge, m_SegmentCache);
}

void XPfxSizeLifeModule::PreUpdateGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    const XPfxGeomArrays& a = emitter.Arrays();
    // Taking 1 off makes Effect a weight per axis: a curve value of 3 gives f = 2, so Effect 1
    // triples the axis, 0.5 doubles it and 0 leaves it at its base size.
    const float f = CurveValue(a.pPositions[i].w) - 1.0f;
    const XCoord4f& sv = a.pScaleVelocities[i];
    XCoord4f& s = a.pScales[i];
    s.x = sv.x * (1.0f + f * m_Effect.x);
    s.y = sv.y * (1.0f + f * m_Effect.y);
    s.z = sv.z * (1.0f + f * m_Effect.z);
}

void XPfxSizeLifeModule::PreUpdate(float, uint32_t i, XPfxEmitter& emitter)
{
    const XPfxNodeArrays& a = emitter.Arrays();
    if (!a.pScaleVelocities) return;
    const float f = CurveValue(a.pPositions[i].w) - 1.0f;
    const XCoord4f& sv = a.pScaleVelocities[i];
    XCoord4f& s = a.pScales[i];
    const float fx = 1.0f + f * m_Effect.x, fy = 1.0f + f * m_Effect.y, fz = 1.0f + f * m_Effect.z;
    if (fx != 1.0f) s.x = sv.x * fx;
    if (fy != 1.0f) s.y = sv.y * fy;
    if (fz != 1.0f) s.z = sv.z * fz;
}
