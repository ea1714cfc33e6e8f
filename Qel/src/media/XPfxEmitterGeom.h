#pragma once
// A particle emitter of the geometry family: a geometry that a shape of its effect draws, holding
// its particle arrays (rotations as quaternions), its modules and the mesh geometry it may draw each
// particle with. Besides XGeometry's BoundBox and BoundMode it stores its own. The camera and cg
// fields are handles of shader parameters (0xFFFFFFFF: not looked up yet). Its geometry class is 0.

#include "XS/XGeometry.h"
#include "media/MediaClassSetup.h"
#include "media/XPfxModule.h"
#include "media/XPfxParticleSpan.h"
#include "XS/XPsGeoSet.h"
#include "XMath/XCoord.h"
#include "XMath/XQuat.h"
#include "XMath/XVector3.h"
#include "XMath/XBound.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxEmitterGeom = QelMakeGuid("{3FD41F5E-8CBF-4213-B6C0-178D87F7CF13}");

class XPfxEmitterGeom : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEmitterGeom(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Lowers the last active particle past the dead ones at the top (age below 0 or above 1) and
    // answers it. It never reads beyond the particles the arrays hold (GetParticleLimit), whatever
    // MaxParticles a file gives.
    int32_t TrimLastActive();
    // Sets the last active particle; an index beyond the particles the arrays hold is reported and
    // refused.
    void SetLastActive(int32_t nNewLast);
    int32_t GetLastActiveParticle() const { return m_Particles.nLastActive; }
    // The smaller of MaxParticles and the length of Positions.
    uint32_t GetParticleLimit() const;

    // What the drawing reads: the particle capacity sized by the runtime, and the camera vectors
    // the draw handler writes each time it draws the emitter.
    uint32_t GetCapacity() const { return m_Particles.nCapacity; }
    // The runtime sizes it when it attaches the emitter to its effect (tests set it directly).
    void SetCapacity(uint32_t nCapacity) { m_Particles.nCapacity = nCapacity; }
    const XVector3f& GetCameraPosition() const { return m_Particles.cameraPosition; }
    const XVector3f& GetCameraUp() const { return m_Particles.cameraUp; }
    const XVector3f& GetCameraLook() const { return m_Particles.cameraLook; }
    void SetCameraVectors(const XVector3f& position, const XVector3f& up, const XVector3f& look)
    {
        m_Particles.SetCameraVectors(position, up, look);
    }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool v) { m_Enabled = v; }
    const XBoundBox& GetPfxBoundBox() const { return m_PfxBoundBox; }
    void SetPfxBoundBox(const XBoundBox& v) { m_PfxBoundBox = v; }
    uint32_t GetPfxBoundMode() const { return m_PfxBoundMode; }
    void SetPfxBoundMode(uint32_t v) { m_PfxBoundMode = v; }
    const XCoord3f& GetEmitterPosition() const { return m_EmitterPosition; }
    void SetEmitterPosition(const XCoord3f& v) { m_EmitterPosition = v; }
    const XQuat& GetEmitterRotationQuat() const { return m_EmitterRotationQuat; }
    void SetEmitterRotationQuat(const XQuat& v) { m_EmitterRotationQuat = v; }
    float GetInheritPositionalVelocity() const { return m_InheritPositionalVelocity; }
    void SetInheritPositionalVelocity(float v) { m_InheritPositionalVelocity = v; }
    float GetInheritRotationalVelocity() const { return m_InheritRotationalVelocity; }
    void SetInheritRotationalVelocity(float v) { m_InheritRotationalVelocity = v; }
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool v) { m_Visible = v; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool v) { m_CastShadows = v; }
    bool GetDrawAsMesh() const { return m_DrawAsMesh; }
    void SetDrawAsMesh(bool v) { m_DrawAsMesh = v; }
    bool GetStartEmitterOnBirth() const { return m_StartEmitterOnBirth; }
    void SetStartEmitterOnBirth(bool v) { m_StartEmitterOnBirth = v; }
    uint32_t GetMaxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(uint32_t v) { m_MaxParticles = v; }
    float GetStartTimeDelay() const { return m_StartTimeDelay; }
    void SetStartTimeDelay(float v) { m_StartTimeDelay = v; }
    uint32_t GetEmissionModuleCount() const { return m_EmissionModules->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxModule* GetEmissionModuleAt(uint32_t n) const
    {
        return static_cast<XPfxModule*>(XS::ReferenceAt(m_EmissionModules, n));
    }
    void AppendEmissionModule(XPfxModule* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmissionModules), p);
    }
    uint32_t GetModuleCount() const { return m_Modules->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxModule* GetModuleAt(uint32_t n) const { return static_cast<XPfxModule*>(XS::ReferenceAt(m_Modules, n)); }
    void AppendModule(XPfxModule* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Modules), p);
    }
    XPsGeoSet* GetMeshGeoSet() const { return static_cast<XPsGeoSet*>(m_MeshGeoSet); }
    void SetMeshGeoSet(XPsGeoSet* p) { XS::AssignReference(m_MeshGeoSet, p); }
    uint32_t GetRenderAsFlags() const { return m_RenderAsFlags; }
    void SetRenderAsFlags(uint32_t v) { m_RenderAsFlags = v; }
    float GetPromoteToSmokeAge() const { return m_PromoteToSmokeAge; }
    void SetPromoteToSmokeAge(float v) { m_PromoteToSmokeAge = v; }
    bool GetParticlesLoop() const { return m_ParticlesLoop; }
    void SetParticlesLoop(bool v) { m_ParticlesLoop = v; }
    float GetParticlesLoopStartAge() const { return m_ParticlesLoopStartAge; }
    void SetParticlesLoopStartAge(float v) { m_ParticlesLoopStartAge = v; }
    float GetParticlesLoopEndAge() const { return m_ParticlesLoopEndAge; }
    void SetParticlesLoopEndAge(float v) { m_ParticlesLoopEndAge = v; }
    bool GetParticlesLoopQuickEnd() const { return m_ParticlesLoopQuickEnd; }
    void SetParticlesLoopQuickEnd(bool v) { m_ParticlesLoopQuickEnd = v; }
    float GetEmitterLifeSpan() const { return m_EmitterLifeSpan; }
    void SetEmitterLifeSpan(float v) { m_EmitterLifeSpan = v; }
    float GetEmitterFirstEmit() const { return m_EmitterFirstEmit; }
    void SetEmitterFirstEmit(float v) { m_EmitterFirstEmit = v; }
    bool GetIsInitialized() const { return m_IsInitialized; }
    void SetIsInitialized(bool v) { m_IsInitialized = v; }
    uint32_t GetPositionCount() const { return m_Positions->GetCount(); }
    const XCoord4f* GetPositions() const { return Media::ArrayElements<XCoord4f>(m_Positions); }
    XCoord4f* EditPositions(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_Positions, nCount); }
    uint32_t GetScaleCount() const { return m_Scales->GetCount(); }
    const XCoord4f* GetScales() const { return Media::ArrayElements<XCoord4f>(m_Scales); }
    XCoord4f* EditScales(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_Scales, nCount); }
    uint32_t GetRotationCount() const { return m_Rotations->GetCount(); }
    const XQuat* GetRotations() const { return Media::ArrayElements<XQuat>(m_Rotations); }
    XQuat* EditRotations(uint32_t nCount) { return Media::EditArray<XQuat>(&m_Rotations, nCount); }
    uint32_t GetIndexCount() const { return m_Indexs->GetCount(); }
    const uint16_t* GetIndexs() const { return Media::ArrayElements<uint16_t>(m_Indexs); }
    uint16_t* EditIndexs(uint32_t nCount) { return Media::EditArray<uint16_t>(&m_Indexs, nCount); }
    uint32_t GetUserDataCount() const { return m_UserData->GetCount(); }
    const XCoord4f* GetUserData() const { return Media::ArrayElements<XCoord4f>(m_UserData); }
    XCoord4f* EditUserData(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_UserData, nCount); }
    uint32_t GetParticleIDCount() const { return m_ParticleIDs->GetCount(); }
    const uint32_t* GetParticleIDs() const { return Media::ArrayElements<uint32_t>(m_ParticleIDs); }
    uint32_t* EditParticleIDs(uint32_t nCount) { return Media::EditArray<uint32_t>(&m_ParticleIDs, nCount); }
    uint32_t GetTrackParticleIDx() const { return m_TrackParticleIDx; }
    void SetTrackParticleIDx(uint32_t v) { m_TrackParticleIDx = v; }
    uint32_t GetTrackingEmitterCount() const { return m_TrackingEmitters->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxEmitterGeom* GetTrackingEmitterAt(uint32_t n) const
    {
        return static_cast<XPfxEmitterGeom*>(XS::ReferenceAt(m_TrackingEmitters, n));
    }
    void AppendTrackingEmitter(XPfxEmitterGeom* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_TrackingEmitters), p);
    }
    uint32_t GetPositionalVelocityCount() const { return m_PositionalVelocitys->GetCount(); }
    const XCoord4f* GetPositionalVelocitys() const { return Media::ArrayElements<XCoord4f>(m_PositionalVelocitys); }
    XCoord4f* EditPositionalVelocitys(uint32_t nCount)
    {
        return Media::EditArray<XCoord4f>(&m_PositionalVelocitys, nCount);
    }
    uint32_t GetRotationalVelocityCount() const { return m_RotationalVelocitys->GetCount(); }
    const XQuat* GetRotationalVelocitys() const { return Media::ArrayElements<XQuat>(m_RotationalVelocitys); }
    XQuat* EditRotationalVelocitys(uint32_t nCount) { return Media::EditArray<XQuat>(&m_RotationalVelocitys, nCount); }
    uint32_t GetScaleVelocityCount() const { return m_ScaleVelocitys->GetCount(); }
    const XCoord4f* GetScaleVelocitys() const { return Media::ArrayElements<XCoord4f>(m_ScaleVelocitys); }
    XCoord4f* EditScaleVelocitys(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_ScaleVelocitys, nCount); }
    uint32_t GetLastEmittedParticleID() const { return m_LastEmittedParticleID; }
    void SetLastEmittedParticleID(uint32_t v) { m_LastEmittedParticleID = v; }
    uint32_t GetPrevLastActiveParticle() const { return m_PrevLastActiveParticle; }
    void SetPrevLastActiveParticle(uint32_t v) { m_PrevLastActiveParticle = v; }
    bool GetActive() const { return m_Active; }
    void SetActive(bool v) { m_Active = v; }
    uint32_t GetCameraPositionUniform() const { return m_CameraPositionUniform; }
    void SetCameraPositionUniform(uint32_t v) { m_CameraPositionUniform = v; }
    uint32_t GetCameraUpUniform() const { return m_CameraUpUniform; }
    void SetCameraUpUniform(uint32_t v) { m_CameraUpUniform = v; }
    uint32_t GetCameraLookAtUniform() const { return m_CameraLookAtUniform; }
    void SetCameraLookAtUniform(uint32_t v) { m_CameraLookAtUniform = v; }
    uint32_t GetCgPositions() const { return m_cgPositions; }
    void SetCgPositions(uint32_t v) { m_cgPositions = v; }
    uint32_t GetCgScales() const { return m_cgScales; }
    void SetCgScales(uint32_t v) { m_cgScales = v; }
    uint32_t GetCgRotations() const { return m_cgRotations; }
    void SetCgRotations(uint32_t v) { m_cgRotations = v; }
    uint32_t GetCgUserData() const { return m_cgUserData; }
    void SetCgUserData(uint32_t v) { m_cgUserData = v; }

protected:
    ~XPfxEmitterGeom() override;

    bool m_Enabled;
    XBoundBox m_PfxBoundBox;
    uint32_t m_PfxBoundMode;
    XCoord3f m_EmitterPosition;
    XQuat m_EmitterRotationQuat;
    float m_InheritPositionalVelocity;
    float m_InheritRotationalVelocity;
    bool m_Visible;
    bool m_CastShadows;
    bool m_DrawAsMesh;
    bool m_StartEmitterOnBirth;
    uint32_t m_MaxParticles;
    float m_StartTimeDelay;
    QelArray* m_EmissionModules;
    QelArray* m_Modules;
    XContainer* m_MeshGeoSet;
    uint32_t m_RenderAsFlags;
    float m_PromoteToSmokeAge;
    bool m_ParticlesLoop;
    float m_ParticlesLoopStartAge;
    float m_ParticlesLoopEndAge;
    bool m_ParticlesLoopQuickEnd;
    float m_EmitterLifeSpan;
    float m_EmitterFirstEmit;
    bool m_IsInitialized;
    QelArray* m_Positions;
    QelArray* m_Scales;
    QelArray* m_Rotations;
    QelArray* m_Indexs;
    QelArray* m_UserData;
    QelArray* m_ParticleIDs;
    uint32_t m_TrackParticleIDx;
    QelArray* m_TrackingEmitters;
    QelArray* m_PositionalVelocitys;
    QelArray* m_RotationalVelocitys;
    QelArray* m_ScaleVelocitys;
    uint32_t m_LastEmittedParticleID;
    uint32_t m_PrevLastActiveParticle;
    bool m_Active;
    uint32_t m_CameraPositionUniform;
    uint32_t m_CameraUpUniform;
    uint32_t m_CameraLookAtUniform;
    uint32_t m_cgPositions;
    uint32_t m_cgScales;
    uint32_t m_cgRotations;
    uint32_t m_cgUserData;

    // Run-time state, never stored.
    XPfxParticleSpan m_Particles;

private:
    static const XFieldRecord c_fields[];
};
