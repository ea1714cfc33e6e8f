#pragma once
// An emission of the node family that spawns particles along NumTrails directions (TrailDirections,
// made by the runtime). Its working curves are the run-time form of its three channels, written back
// before the emission is written. The construction leaves the emission's last emit and update times
// at -0.01666, as its reset does; the directions wait for the runtime.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "media/XAnimChannel.h"
#include "media/XPfxEmissionCurves.h"
#include "XMath/XCoord.h"
#include "XMath/XVector3.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

#include <utility>

inline constexpr GUID CLSID_XPfxTrailsEmission = QelMakeGuid("{BEA330D1-B02A-44EC-A931-7ADCAD55637D}");

class XPfxTrailsEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxTrailsEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Runs Reset, which builds the working curves.
    void PrepareCaches() override { Reset(); }
    // Builds the working curves it owns, puts the emission and update times back to -0.01666 and
    // draws the trail directions: NumTrails (at least one, at most 4096) unit vectors in the upper
    // half-space, or in any direction when MaxSpread is 2.
    void Reset() override;
    // Node emitters only: a geometry emitter gets nothing from a trails emission.
    void Emit(float u, XPfxEmitter& emitter) override;
    bool SpawnParticle(XPfxEmitter& emitter, float fOffset, float lo, float hi) override;

    // Shared with the copies a sub-emitter makes; null until the runtime builds them.
    const XPfxWorkingCurve& GetRateWorkingCurve() const { return m_WorkingCurves.pRate; }
    const XPfxWorkingCurve& GetMinVelocityWorkingCurve() const { return m_WorkingCurves.pMinVelocity; }
    const XPfxWorkingCurve& GetMaxVelocityWorkingCurve() const { return m_WorkingCurves.pMaxVelocity; }
    void SetWorkingCurves(XPfxWorkingCurve pRate, XPfxWorkingCurve pMinVelocity, XPfxWorkingCurve pMaxVelocity)
    {
        m_WorkingCurves.Set(std::move(pRate), std::move(pMinVelocity), std::move(pMaxVelocity));
    }
    // Takes the source's working curves without owning them, as a sub-emitter's copy does.
    void ShareWorkingCurves(const XPfxTrailsEmission& source) { m_WorkingCurves.Share(source.m_WorkingCurves); }
    bool OwnsWorkingCurves() const { return m_WorkingCurves.bOwned; }
    bool GetBuildWorkingCurves() const { return m_bBuildWorkingCurves; }
    float GetLastEmitTime() const { return m_LastEmitTime; }
    float GetLastUpdateTime() const { return m_LastUpdateTime; }

    // When the rate working curve has keys, copies the three working curves back into their
    // channel fields (a null field gets a new XAnimChannel) before the ordinary write.
    HRESULT Write(IXObjectOutputStream* pStream) override;

    const XCoord3f& GetMinScaleVelocity() const { return m_MinScaleVelocity; }
    void SetMinScaleVelocity(const XCoord3f& v) { m_MinScaleVelocity = v; }
    const XCoord3f& GetMaxScaleVelocity() const { return m_MaxScaleVelocity; }
    void SetMaxScaleVelocity(const XCoord3f& v) { m_MaxScaleVelocity = v; }
    const XCoord3f& GetMinRotVelocity() const { return m_MinRotVelocity; }
    void SetMinRotVelocity(const XCoord3f& v) { m_MinRotVelocity = v; }
    const XCoord3f& GetMaxRotVelocity() const { return m_MaxRotVelocity; }
    void SetMaxRotVelocity(const XCoord3f& v) { m_MaxRotVelocity = v; }
    float GetMinLifeSpan() const { return m_MinLifeSpan; }
    void SetMinLifeSpan(float v) { m_MinLifeSpan = v; }
    float GetMaxLifeSpan() const { return m_MaxLifeSpan; }
    void SetMaxLifeSpan(float v) { m_MaxLifeSpan = v; }
    const XCoord3f& GetMinInitialRotation() const { return m_MinInitialRotation; }
    void SetMinInitialRotation(const XCoord3f& v) { m_MinInitialRotation = v; }
    const XCoord3f& GetMaxInitialRotation() const { return m_MaxInitialRotation; }
    void SetMaxInitialRotation(const XCoord3f& v) { m_MaxInitialRotation = v; }
    const XCoord3f& GetMinInitialScale() const { return m_MinInitialScale; }
    void SetMinInitialScale(const XCoord3f& v) { m_MinInitialScale = v; }
    const XCoord3f& GetMaxInitialScale() const { return m_MaxInitialScale; }
    void SetMaxInitialScale(const XCoord3f& v) { m_MaxInitialScale = v; }
    float GetMinSpread() const { return m_MinSpread; }
    void SetMinSpread(float v) { m_MinSpread = v; }
    float GetMaxSpread() const { return m_MaxSpread; }
    void SetMaxSpread(float v) { m_MaxSpread = v; }
    const XCoord3f& GetSpreadAdjust() const { return m_SpreadAdjust; }
    void SetSpreadAdjust(const XCoord3f& v) { m_SpreadAdjust = v; }
    float GetEmissionRateMult() const { return m_EmissionRateMult; }
    void SetEmissionRateMult(float v) { m_EmissionRateMult = v; }
    float GetMinRand1() const { return m_MinRand1; }
    void SetMinRand1(float v) { m_MinRand1 = v; }
    float GetMaxRand1() const { return m_MaxRand1; }
    void SetMaxRand1(float v) { m_MaxRand1 = v; }
    float GetMinRand2() const { return m_MinRand2; }
    void SetMinRand2(float v) { m_MinRand2 = v; }
    float GetMaxRand2() const { return m_MaxRand2; }
    void SetMaxRand2(float v) { m_MaxRand2 = v; }
    int32_t GetNumTrails() const { return m_NumTrails; }
    void SetNumTrails(int32_t v) { m_NumTrails = v; }
    float GetVelocityScaleMult() const { return m_VelocityScaleMult; }
    void SetVelocityScaleMult(float v) { m_VelocityScaleMult = v; }
    XAnimChannel* GetEmissionRateCurve() const { return static_cast<XAnimChannel*>(m_EmissionRateCurve); }
    void SetEmissionRateCurve(XAnimChannel* p) { XS::AssignReference(m_EmissionRateCurve, p); }
    XAnimChannel* GetMinVelocityCurve() const { return static_cast<XAnimChannel*>(m_MinVelocityCurve); }
    void SetMinVelocityCurve(XAnimChannel* p) { XS::AssignReference(m_MinVelocityCurve, p); }
    XAnimChannel* GetMaxVelocityCurve() const { return static_cast<XAnimChannel*>(m_MaxVelocityCurve); }
    void SetMaxVelocityCurve(XAnimChannel* p) { XS::AssignReference(m_MaxVelocityCurve, p); }
    uint32_t GetTrailDirectionCount() const { return m_TrailDirections->GetCount(); }
    const XVector3f* GetTrailDirections() const { return Media::ArrayElements<XVector3f>(m_TrailDirections); }
    XVector3f* EditTrailDirections(uint32_t nCount) { return Media::EditArray<XVector3f>(&m_TrailDirections, nCount); }

protected:
    ~XPfxTrailsEmission() override;

    XCoord3f m_MinScaleVelocity;
    XCoord3f m_MaxScaleVelocity;
    XCoord3f m_MinRotVelocity;
    XCoord3f m_MaxRotVelocity;
    float m_MinLifeSpan;
    float m_MaxLifeSpan;
    XCoord3f m_MinInitialRotation;
    XCoord3f m_MaxInitialRotation;
    XCoord3f m_MinInitialScale;
    XCoord3f m_MaxInitialScale;
    float m_MinSpread;
    float m_MaxSpread;
    XCoord3f m_SpreadAdjust;
    float m_EmissionRateMult;
    float m_MinRand1;
    float m_MaxRand1;
    float m_MinRand2;
    float m_MaxRand2;
    int32_t m_NumTrails;
    float m_VelocityScaleMult;
    XContainer* m_EmissionRateCurve;
    XContainer* m_MinVelocityCurve;
    XContainer* m_MaxVelocityCurve;
    QelArray* m_TrailDirections;

    // Run-time state, never stored.
    XPfxEmissionCurves m_WorkingCurves;
    bool m_bBuildWorkingCurves;
    float m_LastEmitTime;
    float m_LastUpdateTime;

private:
    static const XFieldRecord c_fields[];
};
