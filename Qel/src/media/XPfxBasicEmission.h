#pragma once
// The emission of the node and geometry families: spawns particles at the rate of its rate curve,
// each with a place, size, spin, life and speed drawn between its minimum and maximum fields. Its
// working curves are the run-time form of its three channels, shared with the copies sub-emitters
// make; they are written back before the emission is written. The construction leaves the
// emission's last emit and update times at -0.01666, as its reset does.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "media/XAnimChannel.h"
#include "media/XPfxEmissionCurves.h"
#include "XMath/XCoord.h"
#include "XMath/XVector3.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

#include <utility>

inline constexpr GUID CLSID_XPfxBasicEmission = QelMakeGuid("{EA6F7140-741D-46B6-8FF9-AB50E421B692}");

class XPfxBasicEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxBasicEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Clears the stopped flag and builds the working curves it owns.
    void PrepareCaches() override;
    // Clears the stopped flag; the emission and update times go back to -0.01666.
    void Reset() override;
    void StopEmitting() override { m_bEmissionStopped = true; }
    // Spawns the particles due at local time u at the rate of the rate curve.
    void EmitGeom(float u, XPfxEmitterGeom& emitter) override;
    void Emit(float u, XPfxEmitter& emitter) override;
    // One particle into a free slot of the emitter; false when it is full.
    bool SpawnParticleGeom(XPfxEmitterGeom& emitter, float fOffset, float lo, float hi);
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
    void ShareWorkingCurves(const XPfxBasicEmission& source) { m_WorkingCurves.Share(source.m_WorkingCurves); }
    bool OwnsWorkingCurves() const { return m_WorkingCurves.bOwned; }
    bool GetBuildWorkingCurves() const { return m_bBuildWorkingCurves; }
    float GetLastEmitTime() const { return m_LastEmitTime; }
    float GetLastUpdateTime() const { return m_LastUpdateTime; }

    // When the rate working curve has keys, copies the three working curves back into their
    // channel fields (a null field gets a new XAnimChannel) before the ordinary write.
    HRESULT Write(IXObjectOutputStream* pStream) override;
    bool IsEmissionStopped() const { return m_bEmissionStopped; }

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
    const XCoord3f& GetMinInitialPosition() const { return m_MinInitialPosition; }
    void SetMinInitialPosition(const XCoord3f& v) { m_MinInitialPosition = v; }
    const XCoord3f& GetMaxInitialPosition() const { return m_MaxInitialPosition; }
    void SetMaxInitialPosition(const XCoord3f& v) { m_MaxInitialPosition = v; }
    const XCoord3f& GetMinInitialRotation() const { return m_MinInitialRotation; }
    void SetMinInitialRotation(const XCoord3f& v) { m_MinInitialRotation = v; }
    const XCoord3f& GetMaxInitialRotation() const { return m_MaxInitialRotation; }
    void SetMaxInitialRotation(const XCoord3f& v) { m_MaxInitialRotation = v; }
    const XCoord3f& GetMinInitialScale() const { return m_MinInitialScale; }
    void SetMinInitialScale(const XCoord3f& v) { m_MinInitialScale = v; }
    const XCoord3f& GetMaxInitialScale() const { return m_MaxInitialScale; }
    void SetMaxInitialScale(const XCoord3f& v) { m_MaxInitialScale = v; }
    bool GetScaleProportionally() const { return m_ScaleProportionally; }
    void SetScaleProportionally(bool v) { m_ScaleProportionally = v; }
    float GetMinSpread() const { return m_MinSpread; }
    void SetMinSpread(float v) { m_MinSpread = v; }
    float GetMaxSpread() const { return m_MaxSpread; }
    void SetMaxSpread(float v) { m_MaxSpread = v; }
    const XCoord3f& GetSpreadAdjust() const { return m_SpreadAdjust; }
    void SetSpreadAdjust(const XCoord3f& v) { m_SpreadAdjust = v; }
    float GetEmissionRateMult() const { return m_EmissionRateMult; }
    void SetEmissionRateMult(float v) { m_EmissionRateMult = v; }
    float GetParentVelocitySizeMult() const { return m_ParentVelocitySizeMult; }
    void SetParentVelocitySizeMult(float v) { m_ParentVelocitySizeMult = v; }
    float GetParentVelocityRateMult() const { return m_ParentVelocityRateMult; }
    void SetParentVelocityRateMult(float v) { m_ParentVelocityRateMult = v; }
    float GetMinRand1() const { return m_MinRand1; }
    void SetMinRand1(float v) { m_MinRand1 = v; }
    float GetMaxRand1() const { return m_MaxRand1; }
    void SetMaxRand1(float v) { m_MaxRand1 = v; }
    float GetMinRand2() const { return m_MinRand2; }
    void SetMinRand2(float v) { m_MinRand2 = v; }
    float GetMaxRand2() const { return m_MaxRand2; }
    void SetMaxRand2(float v) { m_MaxRand2 = v; }
    XAnimChannel* GetEmissionRateCurve() const { return static_cast<XAnimChannel*>(m_EmissionRateCurve); }
    void SetEmissionRateCurve(XAnimChannel* p) { XS::AssignReference(m_EmissionRateCurve, p); }
    XAnimChannel* GetMinVelocityCurve() const { return static_cast<XAnimChannel*>(m_MinVelocityCurve); }
    void SetMinVelocityCurve(XAnimChannel* p) { XS::AssignReference(m_MinVelocityCurve, p); }
    XAnimChannel* GetMaxVelocityCurve() const { return static_cast<XAnimChannel*>(m_MaxVelocityCurve); }
    void SetMaxVelocityCurve(XAnimChannel* p) { XS::AssignReference(m_MaxVelocityCurve, p); }

protected:
    ~XPfxBasicEmission() override;

    XCoord3f m_MinScaleVelocity;
    XCoord3f m_MaxScaleVelocity;
    XCoord3f m_MinRotVelocity;
    XCoord3f m_MaxRotVelocity;
    float m_MinLifeSpan;
    float m_MaxLifeSpan;
    XCoord3f m_MinInitialPosition;
    XCoord3f m_MaxInitialPosition;
    XCoord3f m_MinInitialRotation;
    XCoord3f m_MaxInitialRotation;
    XCoord3f m_MinInitialScale;
    XCoord3f m_MaxInitialScale;
    bool m_ScaleProportionally;
    float m_MinSpread;
    float m_MaxSpread;
    XCoord3f m_SpreadAdjust;
    float m_EmissionRateMult;
    float m_ParentVelocitySizeMult;
    float m_ParentVelocityRateMult;
    float m_MinRand1;
    float m_MaxRand1;
    float m_MinRand2;
    float m_MaxRand2;
    XContainer* m_EmissionRateCurve;
    XContainer* m_MinVelocityCurve;
    XContainer* m_MaxVelocityCurve;

    // Run-time state, never stored.
    XPfxEmissionCurves m_WorkingCurves;
    bool m_bBuildWorkingCurves;
    bool m_bEmissionStopped;
    float m_LastEmitTime;
    float m_LastUpdateTime;

private:
    static const XFieldRecord c_fields[];
};
