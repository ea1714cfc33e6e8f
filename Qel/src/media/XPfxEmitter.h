#pragma once
// A particle emitter of the node family: a scene node holding its particle arrays, the modules that
// emit particles (EmissionModule and EmissionModules) and those that act on them (Modules), and the
// mesh it draws each particle with. Besides the node's BoundBox and BoundMode it stores its own.
// Particle arrays are run-time fields (never stored); their lengths are whatever the runtime or a
// test made them, so trimming goes no further than Positions holds.

#include "XS/XPfxEmitterBase.h"
#include "media/MediaClassSetup.h"
#include "media/XPfxModule.h"
#include "media/XPfxParticleSpan.h"
#include "XS/XShape.h"
#include "XS/XPsGeoSet.h"
#include "XMath/XCoord.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"
#include "XMath/XBound.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

class XPfxEffect;
class XNode;

// The particle arrays of one update, made unique and held as plain pointers while it runs. The
// velocity arrays are there only with UseVelocitys (AgeIncPerSecond only without), ScaleVelocitys
// with UseVelocitys or a module that overrides scale velocity; an absent array is null. nLimit is
// the slots every present array holds, never above MaxParticles.
struct XPfxNodeArrays
{
    XCoord4f* pPositions = nullptr;
    XCoord4f* pScales = nullptr;
    XCoord4f* pRotations = nullptr;
    uint32_t* pIds = nullptr;
    XCoord4f* pVelocities = nullptr;
    XCoord4f* pRotationalVelocities = nullptr;
    XCoord4f* pScaleVelocities = nullptr;
    float* pAgeIncPerSecond = nullptr;
    uint32_t nLimit = 0;
};

inline constexpr GUID CLSID_XPfxEmitter = QelMakeGuid("{F5CF109F-C7BD-415F-9651-2238E0B6F296}");

class XPfxEmitter : public XPfxEmitterBase
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEmitter(XContainerClass& cls = c_class);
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
    // Sizes the arrays (MaxParticles 1 .. 100000, else none), builds the "Basic Quad" shape when
    // there is no MeshShape, prepares the modules' caches and restarts the emitter. A MeshShape
    // drawn through the shader library's instances switches the emitter off instead.
    void Initialise(XPfxEffect* pOwner);
    // Every slot dead, the clocks and counters back to their start; only once initialised.
    void Restart();
    // One update at effect time e.
    void Update(float fEffectTime);
    // Takes this frame's world position (and, following a particle, rotation and velocities).
    void Track(const XCoord3f& effectPosition, float dt);
    virtual void OnParticleBorn(int32_t nIndex);
    virtual uint32_t ExchangeTrackedParticle(uint32_t nFrom, uint32_t nTo);
    virtual void OnParticleDied(int32_t nIndex, float fLocalTime);
    // Appends the emitter to the node's children, or to its owner effect's when none is given.
    virtual void AttachToEffect(XNode* pNode);
    // World position = EmitterPosition + position.
    void PlaceEmitter(const XCoord3f& position);

    int32_t FindFreeSlot();
    void MoveParticle(int32_t nTo, int32_t nFrom);
    int32_t FindParticleByID(uint32_t uId) const;
    float GetParticleAge(uint32_t nSlot) const;
    XVector3f GetParticlePosition(uint32_t nSlot) const;
    XVector3f GetParticleRotation(uint32_t nSlot) const;
    // The length of the four-component velocity; 0 beyond the arrays or without velocities.
    float GetParticleSpeed(uint32_t nSlot) const;
    // 0 when disabled; else the live particles, times the mesh's primitives when drawn as meshes.
    uint32_t GetDrawCount() const;
    // Enabled, visible, sized, initialised and holding a live particle.
    bool WouldDraw() const;
    // Whether the quad pass draws the particle: with RenderAsFlags 3 (smoke) only while its age is
    // at most PromoteToSmokeAge.
    bool DrawsParticleAsQuad(uint32_t nSlot) const;
    void ClearEmitter();
    void StopLooping() { m_nLooping = 0; }
    bool IsLooping() const { return m_nLooping < 0 ? m_ParticlesLoop : m_nLooping != 0; }
    void SetWind(float x, float y, float z);
    // Leaves the TrackingEmitters of its TrackParticleEmitter and the children of the node it
    // attached to.
    void UntrackEmitter();
    // Takes the emitter out of TrackingEmitters.
    void RemoveTrackingEmitter(XPfxEmitter* pTracker);
    // Sets the working curves of its emissions to none without freeing them.
    void DetachWorkingCurves();

    XPfxEffect* GetOwner() const { return m_pOwner; }
    void SetOwner(XPfxEffect* pOwner) { m_pOwner = pOwner; }
    XNode* GetAttachNode() const { return m_pAttachNode; }
    const XCoord3f& GetWorldPosition() const { return m_WorldPosition; }
    void SetWorldPosition(const XCoord3f& v) { m_WorldPosition = v; }
    const XCoord4f& GetWorldRotation() const { return m_WorldRotation; }
    void SetWorldRotation(const XCoord4f& v) { m_WorldRotation = v; }
    const XCoord3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const XCoord3f& v) { m_Velocity = v; }
    const XCoord4f& GetAngularVelocity() const { return m_AngularVelocity; }
    uint32_t GetHighWaterMark() const { return m_nHighWater; }
    void RaiseHighWaterMark(uint32_t n) { m_nHighWater = n > m_nHighWater ? n : m_nHighWater; }
    float GetLastLocalTime() const { return m_LastLocalTime; }
    bool IsScaleVelocityOverridden() const { return m_bScaleVelocityOverridden; }
    bool IsRotationalVelocityOverridden() const { return m_bRotationalVelocityOverridden; }
    const XPfxNodeArrays& Arrays() const { return m_Arrays; }
    void BindArrays();
    // Builds the "Basic Quad" shape and makes it the MeshShape. Its program texts are read from
    // the two files of SetBasicQuadProgramFiles on the data drives (at most 8192 and 4096 bytes),
    // once until the files are named again; a file that does not open leaves its text empty.
    void BuildBasicQuad();
    static constexpr const char* kDefaultQuadVertexProgram = "bundles:/ShaderProgLibrary/Root.Particle.Vert.glsl";
    static constexpr const char* kDefaultQuadFragmentProgram = "bundles:/ShaderProgLibrary/Root.Particle.Frag.glsl";
    // Null puts a default back.
    static void SetBasicQuadProgramFiles(const char* pszVertex, const char* pszFragment);

    const XBoundBox& GetPfxBoundBox() const { return m_PfxBoundBox; }
    void SetPfxBoundBox(const XBoundBox& v) { m_PfxBoundBox = v; }
    uint32_t GetPfxBoundMode() const { return m_PfxBoundMode; }
    void SetPfxBoundMode(uint32_t v) { m_PfxBoundMode = v; }
    const XCoord3f& GetEmitterPosition() const { return m_EmitterPosition; }
    void SetEmitterPosition(const XCoord3f& v) { m_EmitterPosition = v; }
    const XVector4f& GetEmitterRotationQuat() const { return m_EmitterRotationQuat; }
    void SetEmitterRotationQuat(const XVector4f& v) { m_EmitterRotationQuat = v; }
    float GetInheritPositionalVelocity() const { return m_InheritPositionalVelocity; }
    void SetInheritPositionalVelocity(float v) { m_InheritPositionalVelocity = v; }
    float GetInheritRotationalVelocity() const { return m_InheritRotationalVelocity; }
    void SetInheritRotationalVelocity(float v) { m_InheritRotationalVelocity = v; }
    bool GetUseVelocitys() const { return m_UseVelocitys; }
    void SetUseVelocitys(bool v) { m_UseVelocitys = v; }
    bool GetRemoveFromEffect() const { return m_RemoveFromEffect; }
    void SetRemoveFromEffect(bool v) { m_RemoveFromEffect = v; }
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool v) { m_Visible = v; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool v) { m_CastShadows = v; }
    bool GetDrawAsMesh() const { return m_DrawAsMesh; }
    void SetDrawAsMesh(bool v) { m_DrawAsMesh = v; }
    bool GetStartEmitterOnBirth() const { return m_StartEmitterOnBirth; }
    void SetStartEmitterOnBirth(bool v) { m_StartEmitterOnBirth = v; }
    bool GetIsInitialized() const { return m_IsInitialized; }
    void SetIsInitialized(bool v) { m_IsInitialized = v; }
    uint32_t GetMaxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(uint32_t v) { m_MaxParticles = v; }
    float GetEmitterLifeSpan() const { return m_EmitterLifeSpan; }
    void SetEmitterLifeSpan(float v) { m_EmitterLifeSpan = v; }
    float GetEmitterFirstEmit() const { return m_EmitterFirstEmit; }
    void SetEmitterFirstEmit(float v) { m_EmitterFirstEmit = v; }
    float GetStartTimeDelay() const { return m_StartTimeDelay; }
    void SetStartTimeDelay(float v) { m_StartTimeDelay = v; }
    XPfxModule* GetEmissionModule() const { return static_cast<XPfxModule*>(m_EmissionModule); }
    void SetEmissionModule(XPfxModule* p) { XS::AssignReference(m_EmissionModule, p); }
    uint32_t GetEmissionModuleCount() const { return m_EmissionModules->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxModule* GetEmissionModuleAt(uint32_t n) const
    {
        return static_cast<XPfxModule*>(XS::ReferenceAt(m_EmissionModules, n));
    }
    void AppendEmissionModule(XPfxModule* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_EmissionModules), p);
    }
    // Takes entry n out of the list (nothing beyond it).
    void RemoveEmissionModuleAt(uint32_t n);
    void RemoveModuleAt(uint32_t n);
    uint32_t GetModuleCount() const { return m_Modules->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxModule* GetModuleAt(uint32_t n) const { return static_cast<XPfxModule*>(XS::ReferenceAt(m_Modules, n)); }
    void AppendModule(XPfxModule* p) { XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_Modules), p); }
    XShape* GetMeshShape() const { return static_cast<XShape*>(m_MeshShape); }
    void SetMeshShape(XShape* p) { XS::AssignReference(m_MeshShape, p); }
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
    uint32_t GetPositionCount() const { return m_Positions->GetCount(); }
    const XCoord4f* GetPositions() const { return Media::ArrayElements<XCoord4f>(m_Positions); }
    XCoord4f* EditPositions(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_Positions, nCount); }
    uint32_t GetScaleCount() const { return m_Scales->GetCount(); }
    const XCoord4f* GetScales() const { return Media::ArrayElements<XCoord4f>(m_Scales); }
    XCoord4f* EditScales(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_Scales, nCount); }
    uint32_t GetRotationCount() const { return m_Rotations->GetCount(); }
    const XCoord4f* GetRotations() const { return Media::ArrayElements<XCoord4f>(m_Rotations); }
    XCoord4f* EditRotations(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_Rotations, nCount); }
    uint32_t GetCgIndexCount() const { return m_CgIndexs->GetCount(); }
    const int32_t* GetCgIndexs() const { return Media::ArrayElements<int32_t>(m_CgIndexs); }
    int32_t* EditCgIndexs(uint32_t nCount) { return Media::EditArray<int32_t>(&m_CgIndexs, nCount); }
    uint32_t GetIndexCount() const { return m_Indexs->GetCount(); }
    const uint16_t* GetIndexs() const { return Media::ArrayElements<uint16_t>(m_Indexs); }
    uint16_t* EditIndexs(uint32_t nCount) { return Media::EditArray<uint16_t>(&m_Indexs, nCount); }
    uint32_t GetCgPositionCount() const { return m_cgPositions->GetCount(); }
    const XCoord4f* GetCgPositions() const { return Media::ArrayElements<XCoord4f>(m_cgPositions); }
    XCoord4f* EditCgPositions(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_cgPositions, nCount); }
    uint32_t GetCgScaleCount() const { return m_cgScales->GetCount(); }
    const XCoord4f* GetCgScales() const { return Media::ArrayElements<XCoord4f>(m_cgScales); }
    XCoord4f* EditCgScales(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_cgScales, nCount); }
    uint32_t GetCgRotationCount() const { return m_cgRotations->GetCount(); }
    const XCoord4f* GetCgRotations() const { return Media::ArrayElements<XCoord4f>(m_cgRotations); }
    XCoord4f* EditCgRotations(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_cgRotations, nCount); }
    uint32_t GetParticleIDCount() const { return m_ParticleIDs->GetCount(); }
    const uint32_t* GetParticleIDs() const { return Media::ArrayElements<uint32_t>(m_ParticleIDs); }
    uint32_t* EditParticleIDs(uint32_t nCount) { return Media::EditArray<uint32_t>(&m_ParticleIDs, nCount); }
    XPfxEmitter* GetTrackParticleEmitter() const { return static_cast<XPfxEmitter*>(m_TrackParticleEmitter); }
    void SetTrackParticleEmitter(XPfxEmitter* p) { XS::AssignReference(m_TrackParticleEmitter, p); }
    uint32_t GetTrackParticleIDx() const { return m_TrackParticleIDx; }
    void SetTrackParticleIDx(uint32_t v) { m_TrackParticleIDx = v; }
    uint32_t GetTrackingEmitterCount() const { return m_TrackingEmitters->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxEmitter* GetTrackingEmitterAt(uint32_t n) const
    {
        return static_cast<XPfxEmitter*>(XS::ReferenceAt(m_TrackingEmitters, n));
    }
    void AppendTrackingEmitter(XPfxEmitter* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEmitter, m_TrackingEmitters), p);
    }
    uint32_t GetPositionalVelocityCount() const { return m_PositionalVelocitys->GetCount(); }
    const XCoord4f* GetPositionalVelocitys() const { return Media::ArrayElements<XCoord4f>(m_PositionalVelocitys); }
    XCoord4f* EditPositionalVelocitys(uint32_t nCount)
    {
        return Media::EditArray<XCoord4f>(&m_PositionalVelocitys, nCount);
    }
    uint32_t GetRotationalVelocityCount() const { return m_RotationalVelocitys->GetCount(); }
    const XCoord4f* GetRotationalVelocitys() const { return Media::ArrayElements<XCoord4f>(m_RotationalVelocitys); }
    XCoord4f* EditRotationalVelocitys(uint32_t nCount)
    {
        return Media::EditArray<XCoord4f>(&m_RotationalVelocitys, nCount);
    }
    uint32_t GetScaleVelocityCount() const { return m_ScaleVelocitys->GetCount(); }
    const XCoord4f* GetScaleVelocitys() const { return Media::ArrayElements<XCoord4f>(m_ScaleVelocitys); }
    XCoord4f* EditScaleVelocitys(uint32_t nCount) { return Media::EditArray<XCoord4f>(&m_ScaleVelocitys, nCount); }
    uint32_t GetAgeIncPerSecondCount() const { return m_AgeIncPerSecond->GetCount(); }
    const float* GetAgeIncPerSecond() const { return Media::ArrayElements<float>(m_AgeIncPerSecond); }
    float* EditAgeIncPerSecond(uint32_t nCount) { return Media::EditArray<float>(&m_AgeIncPerSecond, nCount); }
    uint32_t GetFrameNumberCount() const { return m_FrameNumbers->GetCount(); }
    const uint32_t* GetFrameNumbers() const { return Media::ArrayElements<uint32_t>(m_FrameNumbers); }
    uint32_t* EditFrameNumbers(uint32_t nCount) { return Media::EditArray<uint32_t>(&m_FrameNumbers, nCount); }
    uint32_t GetLastEmittedParticleID() const { return m_LastEmittedParticleID; }
    void SetLastEmittedParticleID(uint32_t v) { m_LastEmittedParticleID = v; }
    uint32_t GetPrevLastActiveParticle() const { return m_PrevLastActiveParticle; }
    void SetPrevLastActiveParticle(uint32_t v) { m_PrevLastActiveParticle = v; }
    bool GetActive() const { return m_Active; }
    void SetActive(bool v) { m_Active = v; }

protected:
    ~XPfxEmitter() override;

    XBoundBox m_PfxBoundBox;
    uint32_t m_PfxBoundMode;
    XCoord3f m_EmitterPosition;
    XVector4f m_EmitterRotationQuat;
    float m_InheritPositionalVelocity;
    float m_InheritRotationalVelocity;
    bool m_UseVelocitys;
    bool m_RemoveFromEffect;
    bool m_Visible;
    bool m_CastShadows;
    bool m_DrawAsMesh;
    bool m_StartEmitterOnBirth;
    bool m_IsInitialized;
    uint32_t m_MaxParticles;
    float m_EmitterLifeSpan;
    float m_EmitterFirstEmit;
    float m_StartTimeDelay;
    XContainer* m_EmissionModule;
    QelArray* m_EmissionModules;
    QelArray* m_Modules;
    XContainer* m_MeshShape;
    uint32_t m_RenderAsFlags;
    float m_PromoteToSmokeAge;
    bool m_ParticlesLoop;
    float m_ParticlesLoopStartAge;
    float m_ParticlesLoopEndAge;
    bool m_ParticlesLoopQuickEnd;
    QelArray* m_Positions;
    QelArray* m_Scales;
    QelArray* m_Rotations;
    QelArray* m_CgIndexs;
    QelArray* m_Indexs;
    QelArray* m_cgPositions;
    QelArray* m_cgScales;
    QelArray* m_cgRotations;
    QelArray* m_ParticleIDs;
    XContainer* m_TrackParticleEmitter;
    uint32_t m_TrackParticleIDx;
    QelArray* m_TrackingEmitters;
    QelArray* m_PositionalVelocitys;
    QelArray* m_RotationalVelocitys;
    QelArray* m_ScaleVelocitys;
    QelArray* m_AgeIncPerSecond;
    QelArray* m_FrameNumbers;
    uint32_t m_LastEmittedParticleID;
    uint32_t m_PrevLastActiveParticle;
    bool m_Active;

    // Run-time state, never stored.
    XPfxParticleSpan m_Particles;
    int32_t m_SubEmitterLink;  // -1: no sub-emitter
    XPfxNodeArrays m_Arrays;
    XPfxEffect* m_pOwner = nullptr;  // not counted: the effect owns its emitters
    XNode* m_pAttachNode = nullptr;  // not counted: the node holds the emitter among its children
    XCoord3f m_WorldPosition{0.0f, 0.0f, 0.0f};
    XCoord4f m_WorldRotation{0.0f, 0.0f, 0.0f, 0.0f};
    XCoord3f m_PreviousPosition{0.0f, 0.0f, 0.0f};
    XCoord3f m_Velocity{0.0f, 0.0f, 0.0f};
    XCoord4f m_AngularVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_nHighWater = 0;
    float m_LastLocalTime = -0.0001f;
    int8_t m_nLooping = -1;  // -1: not initialised, ParticlesLoop answers
    bool m_bScaleVelocityOverridden = false;
    bool m_bRotationalVelocityOverridden = false;

private:
    void ClearSlot(uint32_t n);
    void ResetModules();
    // Whether this update ends the emitter's stay in its effect (RemoveFromEffect).
    bool LeaveEffectIfDone(float u);

    static const XFieldRecord c_fields[];
};
