/*
 * Defines a particle emitter geometry: its registration with the class system, the table that
 * describes its fields, its starting state, and the release of what it holds. The class macro
 * receives Setup by address, and Setup hands the field table on to the media helper. The
 * constructor gives each array member a starting value from an array manager, and the destructor
 * later releases those same members, so the two must be kept in step. The particle range methods
 * hold no logic of their own: they forward the maximum particle count and the positions array to
 * particle span code, so those two members are the state they share.
 */
#include "media/XPfxEmitterGeom.h"

#include "media/XPfxLibrary.h"
#include <cstdint>

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

// Ties the class to its XGeometry base, its class id, its setup function and the unit object.
// Setup is passed as a pointer, so its signature has to keep matching what the macro expects.
MEDIA_IMPLEMENT_CLASS(XPfxEmitterGeom, XGeometry, &CLSID_XPfxEmitterGeom, &XPfxEmitterGeom::Setup, 2, &g_XPfxUnit);

namespace {

// Type parameters for the EmissionModules record, naming XPfxModule as the element type. The field
// table stores the address of this object rather than a copy, so it needs static storage, which a
// namespace-scope constexpr has.
constexpr XFieldTypeParams kXPfxEmitterGeomEmissionModulesParams = {"XPfxModule", 0, nullptr};
// Same element type as the emission modules, but a separate object, so the parameters of one field
// can change without touching the other.
constexpr XFieldTypeParams kXPfxEmitterGeomModulesParams = {"XPfxModule", 0, nullptr};
// Used by a single reference rather than an array: the MeshGeoSet record pairs these parameters
// with kSingle, while the other three parameter objects here go with kArray.
constexpr XFieldTypeParams kXPfxEmitterGeomMeshGeoSetParams = {"XPsGeoSet", 0, nullptr};
// Names this same class as the element type, so emitters can refer to other emitters.
constexpr XFieldTypeParams kXPfxEmitterGeomTrackingEmittersParams = {"XPfxEmitterGeom", 0, nullptr};

}  // namespace

// Each record ties a field name and a literal id to a member offset and a type descriptor. Ids run
// from 2 to 48 without a gap and are written out, so inserting a record does not renumber the
// others; a new one needs an unused id. The offset gives only a location, so the descriptor must
// agree with the member's real type. EmitterRotation keeps id 6 but uses offset 0, as no member
// backs it; the rotation is held in EmitterRotationQuat, id 7. Records marked transient are
// interleaved with ordinary ones: TrackingEmitters, id 35, is a plain array between transient
// neighbours.
const XFieldRecord XPfxEmitterGeom::c_fields[] = {
    XS::MakeRecord("Enabled", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Enabled), 2, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_PfxBoundBox), 3, XS::kSingle,
                   &XMath::XBoundBoxTypeInfo::c_type),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_PfxBoundMode), 4, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &XS::kUpdateModeParams, nullptr, 1),
    XS::MakeRecord("EmitterPosition", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmitterPosition), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmitterRotation", 0, 6, XS::kObsoleteSingle, &XMath::XCoord3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("EmitterRotationQuat", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmitterRotationQuat), 7, XS::kSingle,
                   &XMath::XQuatTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("InheritPositionalVelocity", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_InheritPositionalVelocity), 8,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("InheritRotationalVelocity", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_InheritRotationalVelocity), 9,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("Visible", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Visible), 10, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("CastShadows", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_CastShadows), 11, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("DrawAsMesh", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_DrawAsMesh), 12, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("StartEmitterOnBirth", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_StartEmitterOnBirth), 13, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("MaxParticles", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_MaxParticles), 14, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("StartTimeDelay", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_StartTimeDelay), 15, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("EmissionModules", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmissionModules), 16, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterGeomEmissionModulesParams),
    XS::MakeRecord("Modules", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Modules), 17, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterGeomModulesParams),
    XS::MakeRecord("MeshGeoSet", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_MeshGeoSet), 18, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterGeomMeshGeoSetParams),
    XS::MakeRecord("RenderAsFlags", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_RenderAsFlags), 19, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("PromoteToSmokeAge", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_PromoteToSmokeAge), 20, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.5f)),
    XS::MakeRecord("ParticlesLoop", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ParticlesLoop), 21, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("ParticlesLoopStartAge", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ParticlesLoopStartAge), 22,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.25f)),
    XS::MakeRecord("ParticlesLoopEndAge", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ParticlesLoopEndAge), 23, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.75f)),
    XS::MakeRecord("ParticlesLoopQuickEnd", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ParticlesLoopQuickEnd), 24,
                   XS::kSingle, &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("EmitterLifeSpan", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmitterLifeSpan), 25, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(-1.0f)),
    XS::MakeRecord("EmitterFirstEmit", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_EmitterFirstEmit), 26, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(-1.0f)),
    XS::MakeRecord("IsInitialized", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_IsInitialized), 27, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Positions", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Positions), 28, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Scales", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Scales), 29, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Rotations", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Rotations), 30, XS::kTransientArray,
                   &XMath::XQuatTypeInfo::c_type),
    XS::MakeRecord("Indexs", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Indexs), 31, XS::kTransientArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("UserData", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_UserData), 32, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("ParticleIDs", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ParticleIDs), 33, XS::kTransientArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("TrackParticleIDx", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_TrackParticleIDx), 34, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("TrackingEmitters", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_TrackingEmitters), 35, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEmitterGeomTrackingEmittersParams),
    XS::MakeRecord("PositionalVelocitys", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_PositionalVelocitys), 36,
                   XS::kTransientArray, &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("RotationalVelocitys", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_RotationalVelocitys), 37,
                   XS::kTransientArray, &XMath::XQuatTypeInfo::c_type),
    XS::MakeRecord("ScaleVelocitys", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_ScaleVelocitys), 38, XS::kTransientArray,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("LastEmittedParticleID", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_LastEmittedParticleID), 39,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("PrevLastActiveParticle", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_PrevLastActiveParticle), 40,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Active", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_Active), 41, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("CameraPositionUniform", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_CameraPositionUniform), 42,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("CameraUpUniform", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_CameraUpUniform), 43, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("CameraLookAtUniform", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_CameraLookAtUniform), 44,
                   XS::kTransientSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("cgPositions", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_cgPositions), 45, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("cgScales", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_cgScales), 46, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("cgRotations", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_cgRotations), 47, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
    XS::MakeRecord("cgUserData", XCTR_FIELD_OFFSET(XPfxEmitterGeom, m_cgUserData), 48, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 4294967295),
};

// Starting values repeat defaults given in the field table, so change both together:
// PromoteToSmokeAge is 0.5 in each, and the camera and cg members use 0xFFFFFFFF, which the table
// writes as 4294967295. The bounding box, position and rotation records carry no default argument,
// so their starting values are set here. The rotation starts as a quaternion of length 1; all
// zeros would not describe a rotation. Arrays of objects come from QelContainerArrayManager and
// arrays of plain values from QelArrayManager. No initializer reads another member, so their order
// has no effect on the result.
XPfxEmitterGeom::XPfxEmitterGeom(XContainerClass& cls)
    : XGeometry(cls),
      m_Enabled(true),
      m_PfxBoundBox(XBoundBox::kEmpty),
      m_PfxBoundMode(kUpdateModeDynamic),
      m_EmitterPosition({0.0f, 0.0f, 0.0f}),
      m_EmitterRotationQuat({0.0f, 0.0f, 0.0f, 1.0f}),
      m_InheritPositionalVelocity(0.0f),
      m_InheritRotationalVelocity(0.0f),
      m_Visible(true),
      m_CastShadows(false),
      m_DrawAsMesh(false),
      m_StartEmitterOnBirth(true),
      m_MaxParticles(0),
      m_StartTimeDelay(0.0f),
      m_EmissionModules(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Modules(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_MeshGeoSet(nullptr),
      m_RenderAsFlags(1),
      m_PromoteToSmokeAge(0.5f),
      m_ParticlesLoop(false),
      m_ParticlesLoopStartAge(0.25f),
      m_ParticlesLoopEndAge(0.75f),
      m_ParticlesLoopQuickEnd(false),
      m_EmitterLifeSpan(-1.0f),
      m_EmitterFirstEmit(-1.0f),
      m_IsInitialized(false),
      m_Positions(QelArrayManager::c_manager.GetInitialValue()),
      m_Scales(QelArrayManager::c_manager.GetInitialValue()),
      m_Rotations(QelArrayManager::c_manager.GetInitialValue()),
      m_Indexs(QelArrayManager::c_manager.GetInitialValue()),
      m_UserData(QelArrayManager::c_manager.GetInitialValue()),
      m_ParticleIDs(QelArrayManager::c_manager.GetInitialValue()),
      m_TrackParticleIDx(0xFFFFFFFFU),
      m_TrackingEmitters(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_PositionalVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_RotationalVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_ScaleVelocitys(QelArrayManager::c_manager.GetInitialValue()),
      m_LastEmittedParticleID(0),
      m_PrevLastActiveParticle(0),
      m_Active(false),
      m_CameraPositionUniform(0xFFFFFFFFU),
      m_CameraUpUniform(0xFFFFFFFFU),
      m_CameraLookAtUniform(0xFFFFFFFFU),
      m_cgPositions(0xFFFFFFFFU),
      m_cgScales(0xFFFFFFFFU),
      m_cgRotations(0xFFFFFFFFU),
      m_cgUserData(0xFFFFFFFFU)
{
}

// Gives up the twelve arrays and the mesh reference. A new array or reference member needs a
// matching release here.
XPfxEmitterGeom::~XPfxEmitterGeom()
{
    // The array pointers are dereferenced with no null test. That relies on the constructor having
    // filled them, and on any code that replaces one leaving a valid array in its place, even when
    // there are no elements.
    m_EmissionModules->Release();
    m_Modules->Release();
    // Goes through the helper instead of a direct call because this member starts as nullptr and
    // stays so on an emitter that was never given a mesh; using the arrow operator on it would
    // dereference null.
    XS::ReleaseReference(m_MeshGeoSet);
    m_Positions->Release();
    m_Scales->Release();
    m_Rotations->Release();
    m_Indexs->Release();
    m_UserData->Release();
    m_ParticleIDs->Release();
    m_TrackingEmitters->Release();
    m_PositionalVelocitys->Release();
    m_RotationalVelocitys->Release();
    m_ScaleVelocitys->Release();
}

// Returns the helper's HRESULT unchanged, so a failure to set up the fields reaches whoever
// invoked the setup function.
HRESULT XPfxEmitterGeom::Setup(QelClass* pClass)
{
    // __LINE__ expands to the position of this call, so the value passed changes whenever code
    // above it grows or shrinks.
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

// Computed afresh on every call from the current maximum and positions array, without consulting
// m_Particles. The result is unsigned while TrimLastActive returns a signed value, so comparing
// them directly is a trap: -1 would convert to 4294967295 and compare as larger than any smaller
// limit. Cast deliberately.
uint32_t XPfxEmitterGeom::GetParticleLimit() const
{
    return XPfxParticleSpan::Limit(m_MaxParticles, m_Positions);
}

// Not const, unlike GetParticleLimit: it works on m_Particles, the same object SetLastActive
// updates. m_Particles has no record in the field table, so its state is not described there.
int32_t XPfxEmitterGeom::TrimLastActive()
{
    // The maximum and the positions array are passed in on each call, so a change to either member
    // is picked up the next time this runs.
    return m_Particles.TrimLastActive(m_MaxParticles, m_Positions, "PfxEmitterCustomImpl2");
}

// Takes a signed value, matching what TrimLastActive returns, so a result from there can be passed
// back without conversion.
void XPfxEmitterGeom::SetLastActive(int32_t nNewLast)
{
    // Nothing is checked at this level; the requested value goes to m_Particles together with the
    // same maximum, positions array and label that the trim call uses. Keep the arguments of the
    // two calls alike so both work against the same bounds.
    m_Particles.SetLastActive(nNewLast, m_MaxParticles, m_Positions, "PfxEmitterCustomImpl2");
}
