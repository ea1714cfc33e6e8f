#pragma once
// Scales particles over their life by a curve (SizeLifeCurve), optionally through a sampled cache.
// A new module overrides the particles' scale velocity. Its working curve is the run-time form of the
// channel, shared with the copies sub-emitters make, and written back before the module is written.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "media/XAnimChannel.h"
#include "media/XPfxWorkingCurve.h"
#include "XMath/XCoord.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxSizeLifeModule = QelMakeGuid("{23724717-F0D9-4907-A637-CDA4F034D2DA}");

class XPfxSizeLifeModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxSizeLifeModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Builds the working curve from SizeLifeCurve (when it has no keys yet) and, with bUseCache,
    // the cache.
    void PrepareCaches() override;
    // Sizes each particle: its base size (held in ScaleVelocitys) times 1 + (curve - 1) x Effect.
    // A node emitter keeps the axes whose factor is exactly 1; one without ScaleVelocitys is left.
    void PreUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void PreUpdate(float u, uint32_t i, XPfxEmitter& emitter) override;
    // The curve at the age: through the cache (built when not valid) or evaluated.
    float CurveValue(float fAge);
    // Samples the curve at ages j / resolution, j = 0 .. resolution; only with bUseCache.
    void BuildCache();

    // Null until the runtime builds it.
    const XPfxWorkingCurve& GetWorkingCurve() const { return m_pWorkingCurve; }
    void SetWorkingCurve(XPfxWorkingCurve pCurve) { m_pWorkingCurve = std::move(pCurve); }
    // The cache holds the curve at the ages i / resolution.
    uint32_t GetCacheResolution() const { return m_CacheResolution; }

    // When the working curve has keys, copies it back into SizeLifeCurve (a null field gets a new
    // XAnimChannel) before the ordinary write.
    HRESULT Write(IXObjectOutputStream* pStream) override;

    uint32_t GetCurveCacheCount() const { return m_CurveCache->GetCount(); }
    const float* GetCurveCache() const { return Media::ArrayElements<float>(m_CurveCache); }
    float* EditCurveCache(uint32_t nCount) { return Media::EditArray<float>(&m_CurveCache, nCount); }
    const XCoord3f& GetEffect() const { return m_Effect; }
    void SetEffect(const XCoord3f& v) { m_Effect = v; }
    bool GetUseCache() const { return m_bUseCache; }
    void SetUseCache(bool v) { m_bUseCache = v; }
    bool GetCacheValid() const { return m_bCacheValid; }
    void SetCacheValid(bool v) { m_bCacheValid = v; }
    XAnimChannel* GetSizeLifeCurve() const { return static_cast<XAnimChannel*>(m_SizeLifeCurve); }
    void SetSizeLifeCurve(XAnimChannel* p) { XS::AssignReference(m_SizeLifeCurve, p); }

protected:
    ~XPfxSizeLifeModule() override;

    QelArray* m_CurveCache;
    XCoord3f m_Effect;
    bool m_bUseCache;
    bool m_bCacheValid;
    XContainer* m_SizeLifeCurve;

    // Run-time state, never stored.
    XPfxWorkingCurve m_pWorkingCurve;
    uint32_t m_CacheResolution;
    XAnimSegmentCache m_SegmentCache;

private:
    static const XFieldRecord c_fields[];
};
