/*
 * Registers a particle emitter class with its table of fields, gives the members their starting
 * values and gives back what the emitter holds at the end. Setup hands c_fields to the class
 * library, which thereby knows the fields by offset, number and default. The particle arrays are
 * sized later and may be shorter than MaxParticles says, so the last three methods work from both
 * MaxParticles and Positions. They pass the two to the particle span, which holds the last active
 * index.
 */
#include "media/XPfxEmitter.h"

#include "media/XPfxLibrary.h"
#include <cstdint>

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

// Ties the class to its base, its GUID and Setup. The 6 is also the highest number among the
// schema marks in c_fields, where EmitterRotationQuat takes over from EmitterRotation. A subclass
// has a registration of its own and passes its own class object up through the constructor's cls.
MEDIA_IMPLEMENT_CLASS(XPfxEmitter, XPfxEmitterBase, &CLSID_XPfxEmitter, &XPfxEmitter::Setup, 6, &g_XPfxUnit);

namespace {

// The name is the class the getter casts to with static_cast, which makes no check, so the two
// change together. XPfxModule is wider than an emission: code that needs an XPfxBasicEmission must
// still ask with QelDynamicCast, as the emission emitters do.
constexpr XFieldTypeParams kXPfxEmitterEmissionModuleParams = {"XPfxModule", 0, nullptr};
// For an array field the name applies to the entries. Entries may be null, so users of the list
// test each one.
constexpr XFieldTypeParams kXPfxEmitterEmissionModulesParams = {"XPfxModule", 0, nullptr};
constexpr XFieldTypeParams kXPfxEmitterModulesParams = {"XPfxModule", 0, nullptr};
constexpr XFieldTypeParams kXPfxEmitterMeshShapeParams = {"XShape", 0, nullptr};
// A sub-emitter holds a counted reference to the emitter it follows: AssignReference sets it and
// the destructor releases it.
constexpr XFieldTypeParams kXPfxEmitterTrackParticleEmitterParams = {"XPfxEmitter", 0, nullptr};
constexpr XFieldTypeParams kXPfxEmitterTrackingEmittersParams = {"XPfxEmitter", 0, nullptr};

}  // namespace

// Each record gives name, member offset, number, storage kind and type, then type parameters,
// schema mark and default. Numbers run from 7 to 55 without a gap and XPfxEmissionEmitter goes on
// at 56, so a record added here as 56 would collide with it. Obsolete records keep their number
// but have offset 0, because no member backs them. Defaults such as -1 for EmitterLifeSpan and
// 0.25 and 0.75 for the loop ages are written again in the constructor, so change both together.
const XFieldRecord XPfxEmitter::c_fields[] = {
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XPfxEmitter, m_PfxBoundBox), 7, XS::kSingle,
                   &XMath::XBoundBoxTypeInfo::c_type),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XPfxEmitter, m_PfxBoundMode), 8, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &XS::kUpdateModeParams, nullptr, 1),
    XS::MakeRecord("EmitterPosition", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmitterPosition), 9, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmitterRotation", 0, 10, XS::kObsoleteSingle, &XMath::XCoord3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom6),
    XS::MakeRecord("EmitterRotationQuat", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmitterRotationQuat), 11, XS::kSingle,
                   &XMath::XVector4fTypeInfo::c_type, nullptr, XS::kSchemaFrom6),
    XS::MakeRecord("InheritPositionalVelocity", XCTR_FIELD_OFFSET(XPfxEmitter, m_InheritPositionalVelocity), 12,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("InheritRotationalVelocity", XCTR_FIELD_OFFSET(XPfxEmitter, m_InheritRotationalVelocity), 13,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("UseVelocitys", XCTR_FIELD_OFFSET(XPfxEmitter, m_UseVelocitys), 14, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("RemoveFromEffect", XCTR_FIELD_OFFSET(XPfxEmitter, m_RemoveFromEffect), 15, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Visible", XCTR_FIELD_OFFSET(XPfxEmitter, m_Visible), 16, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("CastShadows", XCTR_FIELD_OFFSET(XPfxEmitter, m_CastShadows), 17, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("DrawAsMesh", XCTR_FIELD_OFFSET(XPfxEmitter, m_DrawAsMesh), 18, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("StartEmitterOnBirth", XCTR_FIELD_OFFSET(XPfxEmitter, m_StartEmitterOnBirth), 19, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("RenderAsSmoke", 0, 20, XS::kObsoleteSingle, &XBase::BooleanTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("IsInitialized", XCTR_FIELD_OFFSET(XPfxEmitter, m_IsInitialized), 21, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("MaxParticles", XCTR_FIELD_OFFSET(XPfxEmitter, m_MaxParticles), 22, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("EmitterLifeSpan", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmitterLifeSpan), 23, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(-1.0f)),
    XS::MakeRecord("EmitterFirstEmit", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmitterFirstEmit), 24, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(-1.0f)),
    XS::MakeRecord("StartTimeDelay", XCTR_FIELD_OFFSET(XPfxEmitter, m_StartTimeDelay), 25, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("EmissionModule", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmissionModule), 26, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterEmissionModuleParams),
    XS::MakeRecord("EmissionModules", XCTR_FIELD_OFFSET(XPfxEmitter, m_EmissionModules), 27, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterEmissionModulesParams, XS::kSchemaFrom4),
    XS::MakeRecord("Modules", XCTR_FIELD_OFFSET(XPfxEmitter, m_Modules), 28, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterModulesParams),
    XS::MakeRecord("MeshShape", XCTR_FIELD_OFFSET(XPfxEmitter, m_MeshShape), 29, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterMeshShapeParams),
    XS::MakeRecord("RenderAsFlags", XCTR_FIELD_OFFSET(XPfxEmitter, m_RenderAsFlags), 30, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, 1),
    XS::MakeRecord("PromoteToSmokeAge", XCTR_FIELD_OFFSET(XPfxEmitter, m_PromoteToSmokeAge), 31, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom3, MakeFieldDefault(0.5f)),
    XS::MakeRecord("ParticlesLoop", XCTR_FIELD_OFFSET(XPfxEmitter, m_ParticlesLoop), 32, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom5, 0),
    XS::MakeRecord("ParticlesLoopStartAge", XCTR_FIELD_OFFSET(XPfxEmitter, m_ParticlesLoopStartAge), 33, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom5, MakeFieldDefault(0.25f)),
    XS::MakeRecord("ParticlesLoopEndAge", XCTR_FIELD_OFFSET(XPfxEmitter, m_ParticlesLoopEndAge), 34, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom5, MakeFieldDefault(0.75f)),
    XS::MakeRecord("ParticlesLoopQuickEnd", XCTR_FIELD_OFFSET(XPfxEmitter, m_ParticlesLoopQuickEnd), 35, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom5, 0),
    XS::MakeRecord("Positions", XCTR_FIELD_OFFSET(XPfxEmitter, m_Positions), 36, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Scales", XCTR_FIELD_OFFSET(XPfxEmitter, m_Scales), 37, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Rotations", XCTR_FIELD_OFFSET(XPfxEmitter, m_Rotations), 38, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("CgIndexs", XCTR_FIELD_OFFSET(XPfxEmitter, m_CgIndexs), 39, XS::kTransientArray,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("Indexs", XCTR_FIELD_OFFSET(XPfxEmitter, m_Indexs), 40, XS::kTransientArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("cgPositions", XCTR_FIELD_OFFSET(XPfxEmitter, m_cgPositions), 41, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("cgScales", XCTR_FIELD_OFFSET(XPfxEmitter, m_cgScales), 42, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("cgRotations", XCTR_FIELD_OFFSET(XPfxEmitter, m_cgRotations), 43, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("ParticleIDs", XCTR_FIELD_OFFSET(XPfxEmitter, m_ParticleIDs), 44, XS::kTransientArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("TrackParticleEmitter", XCTR_FIELD_OFFSET(XPfxEmitter, m_TrackParticleEmitter), 45,
                   XS::kTransientSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterTrackParticleEmitterParams),
    XS::MakeRecord("TrackParticleIDx", XCTR_FIELD_OFFSET(XPfxEmitter, m_TrackParticleIDx), 46, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("TrackingEmitters", XCTR_FIELD_OFFSET(XPfxEmitter, m_TrackingEmitters), 47, XS::kTransientArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterTrackingEmittersParams),
    XS::MakeRecord("PositionalVelocitys", XCTR_FIELD_OFFSET(XPfxEmitter, m_PositionalVelocitys), 48,
                   XS::kTransientArray, &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("RotationalVelocitys", XCTR_FIELD_OFFSET(XPfxEmitter, m_RotationalVelocitys), 49,
                   XS::kTransientArray, &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("ScaleVelocitys", XCTR_FIELD_OFFSET(XPfxEmitter, m_ScaleVelocitys), 50, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("AgeIncPerSecond", XCTR_FIELD_OFFSET(XPfxEmitter, m_AgeIncPerSecond), 51, XS::kTransientArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("FrameNumbers", XCTR_FIELD_OFFSET(XPfxEmitter, m_FrameNumbers), 52, XS::kTransientArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("LastEmittedParticleID", XCTR_FIELD_OFFSET(XPfxEmitter, m_LastEmittedParticleID), 53,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("PrevLastActiveParticle", XCTR_FIELD_OFFSET(XPfxEmitter, m_PrevLastActiveParticle), 54,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Active", XCTR_FIELD_OFFSET(XPfxEmitter, m_Active), 55, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

// Array members start as their manager's initial value rather than null, so GetCount and Release
// can be called on them from the start. MaxParticles 0 makes the particle limit 0, so no slot is
// valid before the arrays are sized. TrackParticleIDx starts as all ones because 0 is a real slot
// and could not mean none.
XPfxEmitter::XPfxEmitter(XContainerClass& cls)
    : XPfxEmitterBase(cls),
      m_PfxBoundBox(XBoundBox::kEmpty),
      m_PfxBoundMode(kUpdateModeDynamic),
      m_EmitterPosition({0.0f, 0.0f, 0.0f}),
      m_EmitterRotationQuat({0.0f, 0.0f, 0.0f, 0.0f}),
      m_InheritPositionalVelocity(0.0f),
      m_InheritRotationalVelocity(0.0f),
      m_UseVelocitys(true),
      m_RemoveFromEffect(false),
      m_Visible(true),
      m_CastShadows(false),
      m_DrawAsMesh(false),
      m_StartEmitterOnBirth(true),
      m_IsInitialized(false),
      m_MaxParticles(0),
      m_EmitterLifeSpan(-1.0f),
      m_EmitterFirstEmit(-1.0f),
      m_StartTimeDelay(0.0f),
      m_EmissionModule(nullptr),
      m_EmissionModules(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Modules(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_MeshShape(nullptr),
      m_RenderAsFlags(1),
      m_PromoteToSmokeAge(0.5f),
      m_ParticlesLoop(false),
      m_ParticlesLoopStartAge(0.25f),
      m_ParticlesLoopEndAge(0.75f),
      m_ParticlesLoopQuickEnd(false),
      m_Positions(QelArrayManager::c_manager.GetInitialValue()),
      m_Scales(QelArrayManager::c_manager.GetInitialValue()),
      m_Rotations(QelArrayManager::c_manager.GetInitialValue()),
      m_CgIndexs(QelArrayManager::c_manager.GetInitialValue()),
      m_Indexs(QelArrayManager::c_manager.GetInitialValue()),
      m_cgPositions(QelArrayManager::c_manager.GetInitialValue()),
      m_cgScales(QelArrayManager::c_manager.GetInitialValue()),
      m_cgRotations(QelArrayManager::c_manager.GetInitialValue()),
      m_ParticleIDs(QelArrayManager::c_manager.GetInitialValue()),
      m_TrackParticleEmitter(nullptr),
      m_TrackParticleIDx(0xFFFFFFFFU),
      m_TrackingEmitters(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_PositionalVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_RotationalVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_ScaleVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_AgeIncPerSecond(QelArrayManager::c_manager.GetInitialValue()),
      m_FrameNumbers(QelArrayManager::c_manager.GetInitialValue()),
      m_LastEmittedParticleID(0),
      m_PrevLastActiveParticle(0),
      m_Active(false),
      m_SubEmitterLink(-1)
{
}

// A counted member added to the class needs a release here and a starting value in the
// constructor. The subclass's destructor body has already run, so its own references are gone by
// now.
XPfxEmitter::~XPfxEmitter()
{
    // Single references go through the helper because the pointer may still be null, as the
    // constructor left it, and a method cannot be called on that.
    XS::ReleaseReference(m_EmissionModule);
    m_EmissionModules->Release();
    m_Modules->Release();
    XS::ReleaseReference(m_MeshShape);
    m_Positions->Release();
    m_Scales->Release();
    m_Rotations->Release();
    m_CgIndexs->Release();
    m_Indexs->Release();
    m_cgPositions->Release();
    m_cgScales->Release();
    m_cgRotations->Release();
    m_ParticleIDs->Release();
    XS::ReleaseReference(m_TrackParticleEmitter);
    m_TrackingEmitters->Release();
    m_PositionalVelocitys->Release();
    m_RotationalVelocitys->Release();
    m_ScaleVelocitys->Release();
    m_AgeIncPerSecond->Release();
    // m_pOwner and m_pAttachNode have no release here: they are not counted, so it would take away
    // a count this emitter did not add.
    m_FrameNumbers->Release();
}

HRESULT XPfxEmitter::Setup(QelClass* pClass)
{
    // c_fields holds this class's own records only; a subclass passes its table in its own Setup.
    // __LINE__ is the line of this call, so its value shifts with edits above.
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

uint32_t XPfxEmitter::GetParticleLimit() const
{
    // With MaxParticles 500 and 200 positions the limit is 200; with 100 and 200 it is 100. Only
    // Positions is measured, so this says nothing about the other arrays: during an update,
    // m_Arrays.nLimit covers those. The answer is worked out on each call and so follows a resize.
    return XPfxParticleSpan::Limit(m_MaxParticles, m_Positions);
}

// Ages 0 and 1 themselves still count as alive. With ten slots, last active 7 and ages 1.2 in slot
// 7, -1 in slot 6 and 0.4 in slot 5, the answer is 5. A dead slot below 5 stays inside the range,
// so a loop up to the last active particle must still test each age.
int32_t XPfxEmitter::TrimLastActive()
{
    // The array is handed over afresh on each call, because EditPositions gets the address of
    // m_Positions and may put another array there.
    return m_Particles.TrimLastActive(m_MaxParticles, m_Positions, "PfxEmitterCustomImpl");
}

// nNewLast is an index, not a count: with a limit of 200 the highest accepted value is 199.
// Nothing is returned, so a caller that must know whether the value was taken reads
// GetLastActiveParticle afterwards.
void XPfxEmitter::SetLastActive(int32_t nNewLast)
{
    m_Particles.SetLastActive(nNewLast, m_MaxParticles, m_Positions, "PfxEmitterCustomImpl");
}
