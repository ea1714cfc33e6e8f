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

class XPfxEmissionEmitterGeom;
class XPfxParticleEffect;

// The particle arrays of one update, made unique and held as plain pointers while it runs. nLimit
// is the slots every array holds, never above MaxParticles: no pass or slot operation looks past
// it, whatever MaxParticles says.
struct XPfxGeomArrays
{
    XCoord4f* pPositions = nullptr;
    XCoord4f* pScales = nullptr;
    XQuat* pRotations = nullptr;
    XCoord4f* pUserData = nullptr;
    uint32_t* pIds = nullptr;
    XCoord4f* pVelocities = nullptr;
    XQuat* pRotationalVelocities = nullptr;
    XCoord4f* pScaleVelocities = nullptr;
    uint32_t nLimit = 0;
};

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

    // ---- The runtime ----
    // Sizes the arrays (MaxParticles 1 .. 100000, else none), prepares the modules' caches and
    // restarts the emitter for its owner effect.
    virtual void Initialise(XPfxParticleEffect* pOwner);
    // Every slot dead, the clocks and counters back to their start; only once initialised.
    virtual void Restart();
    virtual void OnParticleBorn(int32_t nIndex);
    // Follows the particle from one slot to another: TrackParticleIDx becomes nTo when it was
    // nFrom. Answers the index it had.
    virtual uint32_t ExchangeTrackedParticle(uint32_t nFrom, uint32_t nTo);
    virtual void OnParticleDied(int32_t nIndex, float fLocalTime);
    // One update at effect time e: the emissions spawn, the particles move and age, the modules
    // act, the dead free their slots.
    void Update(float fEffectTime);
    // Takes the world placement for this frame (from the effect, or from the followed particle
    // of its parent); dt 0 keeps the velocities. On a first frame the emitter starts still.
    void Track(const XCoord3f& effectPosition, const XQuat& effectRotation, float dt, bool bFirstFrame);
    // World position = EmitterPosition + position; rotation = EmitterRotationQuat ⊗ rotation.
    void PlaceEmitter(const XCoord3f& position, const XQuat& rotation);
    void PlaceEmitterEuler(const XCoord3f& position, const XCoord3f& angles);

    // The first dead slot above the live ones, or -1 when the emitter is full.
    int32_t FindFreeSlot();
    // Copies slot nFrom into slot nTo and clears nFrom; the tracking emitters follow.
    void MoveParticle(int32_t nTo, int32_t nFrom);
    int32_t FindParticleByID(uint32_t uId) const;
    // Slots beyond the arrays read 0.
    float GetParticleAge(uint32_t nSlot) const;
    XVector3f GetParticlePosition(uint32_t nSlot) const;
    XVector3f GetParticleRotation(uint32_t nSlot) const;
    // With a follow-emitter module the emitter's own velocity is added: such particles move with it.
    XVector3f GetParticleVelocity(uint32_t nSlot) const;
    // 0 when disabled; else the live particles, times the mesh's primitives when drawn as meshes.
    uint32_t GetDrawCount() const;
    // Enabled, visible, sized, initialised and holding a live particle.
    bool WouldDraw() const;
    // The emitter's part of its effect's ClearParticles: no looping, no emission, inactive.
    void ClearEmitter();
    void StopLooping() { m_nLooping = 0; }
    // Whether the particles loop: ParticlesLoop until the emitter is initialised.
    bool IsLooping() const { return m_nLooping < 0 ? m_ParticlesLoop : m_nLooping != 0; }
    // Direction (x, y, z, 1) into every wind module, enabled or not.
    void SetWind(float x, float y, float z);

    XPfxParticleEffect* GetOwner() const { return m_pOwner; }
    void SetOwner(XPfxParticleEffect* pOwner) { m_pOwner = pOwner; }
    XPfxEmissionEmitterGeom* GetParentEmitter() const { return m_pParent; }
    void SetParentEmitter(XPfxEmissionEmitterGeom* pParent) { m_pParent = pParent; }
    const XCoord3f& GetWorldPosition() const { return m_WorldPosition; }
    void SetWorldPosition(const XCoord3f& v) { m_WorldPosition = v; }
    const XQuat& GetWorldRotation() const { return m_WorldRotation; }
    void SetWorldRotation(const XQuat& v) { m_WorldRotation = v; }
    const XCoord3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const XCoord3f& v) { m_Velocity = v; }
    const XQuat& GetAngularVelocity() const { return m_AngularVelocity; }
    uint32_t GetHighWaterMark() const { return m_nHighWater; }
    void RaiseHighWaterMark(uint32_t n) { m_nHighWater = n > m_nHighWater ? n : m_nHighWater; }
    float GetLastLocalTime() const { return m_LastLocalTime; }
    bool IsScaleVelocityOverridden() const { return m_bScaleVelocityOverridden; }
    bool IsRotationalVelocityOverridden() const { return m_bRotationalVelocityOverridden; }
    // The arrays of the update running now (the modules and emissions work on them).
    const XPfxGeomArrays& Arrays() const { return m_Arrays; }
    // Makes the arrays unique and refreshes Arrays().
    void BindArrays();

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
    // Takes entry n out of the list (nothing beyond it).
    void RemoveEmissionModuleAt(uint32_t n);
    void RemoveModuleAt(uint32_t n);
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
    XPfxGeomArrays m_Arrays;
    XPfxParticleEffect* m_pOwner = nullptr;       // not counted: the effect owns its emitters
    XPfxEmissionEmitterGeom* m_pParent = nullptr;  // not counted: the parent lists this one
    XCoord3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    XQuat m_WorldRotation{0.0f, 0.0f, 0.0f, 1.0f};
    XCoord3f m_PreviousPosition{0.0f, 0.0f, 0.0f};
    XQuat m_PreviousRotation{0.0f, 0.0f, 0.0f, 1.0f};
    XCoord3f m_Velocity{0.0f, 0.0f, 0.0f};
    XQuat m_AngularVelocity{0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t m_nHighWater = 0;
    float m_LastLocalTime = -0.0001f;
    int8_t m_nLooping = -1;  // -1: not initialised, ParticlesLoop answers
    bool m_bScaleVelocityOverridden = false;
    bool m_bRotationalVelocityOverridden = false;

private:
    void ClearSlot(uint32_t n);
    // Reset on every module with the override flags recomputed, then on every emission.
    void ResetModules();

    static const XFieldRecord c_fields[];
};
