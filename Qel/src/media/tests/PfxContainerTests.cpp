/*
 * Pins down the registration, starting values, writing and reading of the animation and particle
 * container classes. Most tests make an object, change some fields, send it through a binary, XML
 * or scripted old-version stream, and look at the result through getters. Helpers build key curves
 * and compare a channel with the curve it was filled from, so the write-back and XML tests judge
 * curves in the same way. The class registry is state shared by the whole process, which is why
 * the test that takes a class out of it does so in a child process.
 */
#include "MediaTestSupport.h"

#include "media/XAnimChannel.h"
#include "media/XAnimClip.h"
#include "media/XAnimClipLibraryData.h"
#include "media/XAttributeMap.h"
#include "media/XPaperClip.h"
#include "media/XPaperClipLibrary.h"
#include "media/XPaperNode.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxCubeEmission.h"
#include "media/XPfxDragModule.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxFireModule.h"
#include "media/XPfxFollowEmitterModule.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxLibrary.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRingEmission.h"
#include "media/XPfxRotationEmission.h"
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxSphereEmission.h"
#include "media/XPfxTrailsEmission.h"
#include "media/XPfxVelocityAlignModule.h"
#include "media/XPfxWindModule.h"
#include "media/XSAnimLibrary.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdlib>
#include <cstring>

namespace {

using namespace MediaTest;

// One expected registration. The table fills it by position, so a change in the order of these
// fields needs the same change in the rows.
struct ClassRow
{
    QelClass* pClass;
    GUID guid;
    QelClass* pBase;
    uint8_t uVersion;
    XUnit* pUnit;
};

// Compares registered records with a fixed table and then makes an object from the id alone.
// Raising a class's version means changing its row here, and the old-version test further down
// then has one more earlier version to cover.
TEST(PfxContainers, ClassRecordsTable)
{
    XUnit* const pAnim = &g_XSAnimUnit;
    XUnit* const pPfx = &g_XPfxUnit;
    // The base column is the direct base, compared by address: XPfxEmissionEmitter must report
    // XPfxEmitter, and a more distant ancestor such as XPfxEmitterBase would fail.
    const ClassRow rows[] = {
        {&XAnimClipLibraryData::c_class, QelMakeGuid("{253EAF0A-F501-4453-88E3-643BF0B79745}"), &XContainer::c_class, 0, pAnim},
        {&XAnimClip::c_class, QelMakeGuid("{8DD2E4F6-99E2-4C1E-9070-4498B8F57723}"), &XContainer::c_class, 0, pAnim},
        {&XAnimChannel::c_class, QelMakeGuid("{A30A4D28-1B58-4E94-BA56-116B8FE56C60}"), &XContainer::c_class, 0, pAnim},
        {&XAttributeMap::c_class, QelMakeGuid("{4CF6F042-9E52-4010-91BF-13B82E02E802}"), &XContainer::c_class, 0, pAnim},
        {&XPaperClipLibrary::c_class, QelMakeGuid("{1E293883-450C-4F3E-8C72-3EB56238D357}"), &XNode::c_class, 0, pAnim},
        {&XPaperClip::c_class, QelMakeGuid("{C5BD3A28-4209-4E63-9103-B1AD7BA14FE0}"), &XContainer::c_class, 0, pAnim},
        {&XPaperNode::c_class, QelMakeGuid("{EE4439B8-E0AA-435E-A44A-D2767E6C9354}"), &XContainer::c_class, 0, pAnim},
        {&XPfxEmitter::c_class, QelMakeGuid("{F5CF109F-C7BD-415F-9651-2238E0B6F296}"), &XPfxEmitterBase::c_class, 6, pPfx},
        {&XPfxEmissionEmitter::c_class, QelMakeGuid("{9C591AB5-F2F8-4624-9980-6885AE208A66}"), &XPfxEmitter::c_class, 2, pPfx},
        {&XPfxEmitterGeom::c_class, QelMakeGuid("{3FD41F5E-8CBF-4213-B6C0-178D87F7CF13}"), &XGeometry::c_class, 2, pPfx},
        {&XPfxEmissionEmitterGeom::c_class, QelMakeGuid("{F4DC52D3-F4CD-4500-B9F2-9046BF98457A}"), &XPfxEmitterGeom::c_class, 0, pPfx},
        {&XPfxEffect::c_class, QelMakeGuid("{166EA966-F3BF-4ECE-A8D7-21A809669251}"), &XPfxEffectBase::c_class, 0, pPfx},
        {&XPfxParticleEffect::c_class, QelMakeGuid("{1F20C9CF-A588-4A00-877B-EAC1B3B42162}"), &XPfxEffectBase::c_class, 0, pPfx},
        {&XPfxModule::c_class, QelMakeGuid("{117569A2-C4EF-4907-B258-7588523B7FB7}"), &XPfxModuleBase::c_class, 0, pPfx},
        {&XPfxGravityModule::c_class, QelMakeGuid("{FE6E016A-1382-440A-8C63-100FE1C54F72}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxDragModule::c_class, QelMakeGuid("{B34663E3-65B7-44EC-86B3-E2AE866CDFBF}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxFollowEmitterModule::c_class, QelMakeGuid("{F1F45A2E-5947-4E9B-BDA4-BB59689A1B36}"), &XPfxModule::c_class, 2, pPfx},
        {&XPfxSizeLifeModule::c_class, QelMakeGuid("{23724717-F0D9-4907-A637-CDA4F034D2DA}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxWindModule::c_class, QelMakeGuid("{9D90F579-1406-48B2-B17E-3E24CC1BF1F8}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxFireModule::c_class, QelMakeGuid("{4F412DEA-6BC5-4249-97A2-951D382C66E2}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxVelocityAlignModule::c_class, QelMakeGuid("{E064C084-DA8B-4C12-9086-E6024F55414B}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxBasicEmission::c_class, QelMakeGuid("{EA6F7140-741D-46B6-8FF9-AB50E421B692}"), &XPfxModule::c_class, 3, pPfx},
        {&XPfxTrailsEmission::c_class, QelMakeGuid("{BEA330D1-B02A-44EC-A931-7ADCAD55637D}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxSphereEmission::c_class, QelMakeGuid("{1CC4E562-941E-40A0-9CCC-607B4CDBCDF8}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxRingEmission::c_class, QelMakeGuid("{3AC0AEDA-A904-425A-8448-009E34789215}"), &XPfxModule::c_class, 2, pPfx},
        {&XPfxCubeEmission::c_class, QelMakeGuid("{F012E77B-A927-4CF7-8A7B-0BD5006CB4D9}"), &XPfxModule::c_class, 0, pPfx},
        {&XPfxRotationEmission::c_class, QelMakeGuid("{08B3193A-79F4-4821-BCEF-ECA0E8629CCF}"), &XPfxModule::c_class, 0, pPfx},
    };
    for (const ClassRow& row : rows) {
        // Adds the class name to a failure message in this pass of the loop; without it the
        // message would not say which row failed.
        SCOPED_TRACE(row.pClass->GetName());
        EXPECT_TRUE(QelIsEqualGUID(*row.pClass->GetGuid(), row.guid));
        EXPECT_EQ(row.pClass->GetBaseClass(), row.pBase);
        EXPECT_EQ(row.pClass->GetInfo()->uVersion, row.uVersion);
        EXPECT_EQ(row.pClass->GetUnit(), row.pUnit);
        // The category has no column because the expected value is the same for all rows.
        EXPECT_EQ(row.pClass->GetCategory(), XContainerClass::kCategory);
        // Made by class id as every archive makes it.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(row.guid));
        // ASSERT leaves the whole test at the first id that yields no object, while the EXPECT
        // checks above let the remaining rows run.
        ASSERT_TRUE(pObject);
    }
}

// Reads the default stored in a field's descriptor, which is separate from the value the
// constructor gives the member. T has to be the type the field was registered with; bool selects
// the kBool rule and other types select kRound, so uint32_t leads to XSFValueDescriptor<uint32_t,
// XFloatRule::kRound>.
template <class T>
T RegisteredDefault(XContainerClass& cls, const char* pszField)
{
    using Descriptor = XSFValueDescriptor<T, std::is_same_v<T, bool> ? XFloatRule::kBool : XFloatRule::kRound>;
    // The cast is not checked at run time. Only a T that matches the registered descriptor makes
    // the GetDefault call valid.
    return static_cast<Descriptor*>(Field(cls, pszField))->GetDefault();
}

// An empty box is inside out: minimum at FLT_MAX, maximum at -FLT_MAX. Growing it by min and max
// needs no special first case: a point with x = 3 gives min(FLT_MAX, 3) = 3 and max(-FLT_MAX, 3) =
// 3, so both corners land on the point. A box of zeros would instead drag the origin in.
bool IsEmptyBox(const XBoundBox& box)
{
    return box.minimum.x == FLT_MAX && box.minimum.y == FLT_MAX && box.minimum.z == FLT_MAX &&
           box.maximum.x == -FLT_MAX && box.maximum.y == -FLT_MAX && box.maximum.z == -FLT_MAX;
}

// Separates two things that are easy to confuse, the value a constructor sets and the default its
// field descriptor holds. Where they differ, both are checked, so that neither can be quietly
// aligned with the other.
TEST(PfxContainers, NewObjectsHoldTheirConstructedValues)
{
    QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
    QelPtr<XPfxEmitterGeom> pGeom = New<XPfxEmitterGeom>();
    // The constructed id has all bits set, while the registered default for the same field is 0,
    // in the node and the geometry emitter alike.
    EXPECT_EQ(pEmitter->GetTrackParticleIDx(), 0xFFFFFFFFu);
    EXPECT_EQ(pGeom->GetTrackParticleIDx(), 0xFFFFFFFFu);
    EXPECT_EQ(RegisteredDefault<uint32_t>(XPfxEmitter::c_class, "TrackParticleIDx"), 0u);
    EXPECT_EQ(RegisteredDefault<uint32_t>(XPfxEmitterGeom::c_class, "TrackParticleIDx"), 0u);
    // -1 is the index of the last active particle when there is none; TrimLastActive returns the
    // same value when no particle is kept.
    for (int32_t nLast : {pEmitter->GetLastActiveParticle(), pGeom->GetLastActiveParticle()}) EXPECT_EQ(nLast, -1);
    EXPECT_EQ(pEmitter->GetCapacity(), 0u);
    EXPECT_EQ(pGeom->GetCapacity(), 0u);
    EXPECT_EQ(pEmitter->GetEmitterLifeSpan(), -1.0f);
    EXPECT_EQ(pEmitter->GetRenderAsFlags(), 1u);
    for (uint32_t uHandle : {pGeom->GetCameraPositionUniform(), pGeom->GetCameraUpUniform(),
                             pGeom->GetCameraLookAtUniform(), pGeom->GetCgPositions(), pGeom->GetCgScales(),
                             pGeom->GetCgRotations(), pGeom->GetCgUserData()})
        EXPECT_EQ(uHandle, 0xFFFFFFFFu);
    // The two emitters start differently: the node emitter's quaternion is all zeros, w included,
    // and the geometry emitter's has w = 1. The old-version test expects these same values when a
    // stream holds no quaternion.
    const XVector4f quat = pEmitter->GetEmitterRotationQuat();
    EXPECT_TRUE(quat.x == 0 && quat.y == 0 && quat.z == 0 && quat.w == 0);
    EXPECT_EQ(pGeom->GetEmitterRotationQuat().w, 1.0f);

    QelPtr<XPfxSizeLifeModule> pSize = New<XPfxSizeLifeModule>();
    // The constructor sets true although the descriptor says false, so a reader that filled the
    // field from the descriptor would flip it.
    EXPECT_TRUE(pSize->GetOverrideScaleVelocity());
    EXPECT_FALSE(RegisteredDefault<bool>(XPfxSizeLifeModule::c_class, "OverrideScaleVelocity"));
    EXPECT_EQ(pSize->GetCacheResolution(), 100u);

    QelPtr<XPfxBasicEmission> pBasic = New<XPfxBasicEmission>();
    QelPtr<XPfxTrailsEmission> pTrails = New<XPfxTrailsEmission>();
    // The bit pattern is compared, so the expected value is exact and no decimal literal has to
    // round to the same float.
    for (float fTime : {pBasic->GetLastEmitTime(), pBasic->GetLastUpdateTime(), pTrails->GetLastEmitTime()})
        EXPECT_EQ(std::bit_cast<uint32_t>(fTime), 0xBC887A8Du);
    EXPECT_FALSE(pBasic->IsEmissionStopped());
    EXPECT_TRUE(pBasic->GetBuildWorkingCurves());
    // A null working curve means that there is nothing to copy into a channel when the object is
    // written.
    EXPECT_FALSE(pBasic->GetRateWorkingCurve());
    EXPECT_EQ(pTrails->GetNumTrails(), 3);

    QelPtr<XPfxEffect> pEffect = New<XPfxEffect>();
    QelPtr<XPfxParticleEffect> pParticleEffect = New<XPfxParticleEffect>();
    // The f suffix matters. Against a double literal the float would be widened and compare
    // unequal, because 0.0001 has no exact binary form.
    EXPECT_EQ(pEffect->GetLastUpdateTime(), -0.0001f);
    EXPECT_EQ(pEffect->GetPreviousRotation().w, 0.0f);
    EXPECT_EQ(pParticleEffect->GetPreviousRotation().w, 1.0f);
    EXPECT_TRUE(pEffect->GetAutoDisable());

    // Both bounding boxes of every class that has two start empty.
    for (const XBoundBox& box : {pEmitter->GetPfxBoundBox(), pEmitter->GetBoundBox(), pGeom->GetPfxBoundBox(),
                                 pGeom->GetBoundBox(), pEffect->GetPfxBoundBox(), pEffect->GetBoundBox(),
                                 pParticleEffect->GetPfxBoundBox()})
        EXPECT_TRUE(IsEmptyBox(box));
    // The temporary pointer returned by New lives until the end of the full expression, so the
    // object still exists when y is read.
    EXPECT_EQ(New<XPfxRingEmission>()->GetAboutAxis().y, 1.0f);
    EXPECT_EQ(New<XPfxGravityModule>()->GetGravity().y, -0.9f);
    EXPECT_EQ(pGeom->GetGeometryClass(), 0u);
}

// Fixes the order in which field names reach the stream: the object's own class first, then its
// bases. New fields or a changed order show up as a difference in these lists.
TEST(PfxContainers, WritersVisitTheOwnClassFirstAndSkipRunTimeFields)
{
    const std::vector<std::string> align = WrittenFieldNames(New<XPfxVelocityAlignModule>());
    EXPECT_EQ(align, (std::vector<std::string>{"OverrideScaleVelocity", "OverrideRotationalVelocity", "Enabled"}));

    // BoundBox and BoundMode occur twice, once from XPfxEffect and once from a base. A name alone
    // therefore does not identify a field; its position does.
    const std::vector<std::string> effect = WrittenFieldNames(New<XPfxEffect>());
    const std::vector<std::string> expectedEffect = {
        "BoundBox", "BoundMode", "Emitters", "CastShadows", "StartTime", "MaxDuration",  // own: 9-14
        "EffectPosition", "EffectRotation", "Children", "Bounds", "BoundBox", "BoundMode", "Name"};
    EXPECT_EQ(effect, expectedEffect);
    const std::vector<std::string> layered = WrittenFieldNames(New<XPfxParticleEffect>());
    // Guards the index below: reading element 6 needs at least seven names.
    ASSERT_GT(layered.size(), 6u);
    EXPECT_EQ(layered[6], "LayerNames");

    // Three levels follow one another here, from XPfxEmissionEmitter through XPfxEmitter to the
    // bases. TrackParticleIDx is registered, since the defaults test looks it up by name, yet it
    // is missing from this list: registering a field does not by itself make it a written one.
    const std::vector<std::string> emission = WrittenFieldNames(New<XPfxEmissionEmitter>());
    const std::vector<std::string> expectedEmission = {
        "EmittedEmissionType", "MaxNumEmitters", "BoundBox", "BoundMode", "EmitterPosition", "EmitterRotationQuat",
        "InheritPositionalVelocity", "InheritRotationalVelocity", "UseVelocitys", "RemoveFromEffect", "Visible",
        "CastShadows", "DrawAsMesh", "StartEmitterOnBirth", "MaxParticles", "EmitterLifeSpan", "StartTimeDelay",
        "EmissionModule", "EmissionModules", "Modules", "MeshShape", "RenderAsFlags", "PromoteToSmokeAge",
        "ParticlesLoop", "ParticlesLoopStartAge", "ParticlesLoopEndAge", "ParticlesLoopQuickEnd", "Enabled",
        "Children", "PassTag", "Bounds", "BoundBox", "BoundMode", "Name"};
    EXPECT_EQ(emission, expectedEmission);

    // The geometry emitter stores TrackingEmitters; the node emitter keeps it at run time only.
    const std::vector<std::string> geom = WrittenFieldNames(New<XPfxEmissionEmitterGeom>());
    EXPECT_NE(std::find(geom.begin(), geom.end(), "TrackingEmitters"), geom.end());
    EXPECT_EQ(std::find(emission.begin(), emission.end(), "TrackingEmitters"), emission.end());
}

// Gives two written fields and four run-time fields values that differ from the constructed ones.
// The written pair must come back; the other four must show what the new object's constructor set.
TEST(PfxContainers, EffectRoundTripKeepsConstructedRunTimeFields)
{
    QelPtr<XPfxEffect> pEffect = New<XPfxEffect>();
    pEffect->SetStartTime(2.5f);
    pEffect->SetMaxDuration(7.0f);
    // The constructor sets true, so false here would expose this field if it ever got into the
    // stream. The pause count works the same way: 4 goes in and 0 must come out.
    pEffect->SetAutoDisable(false);
    pEffect->SetIsPaused(true);
    pEffect->SetPauseCount(4);
    pEffect->SetCurrentEffectTime(3.0f);
    QelPtr<XPfxEffect> pRead = ReadBinary<XPfxEffect>(WriteBinary(pEffect));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(pRead->GetStartTime(), 2.5f);
    EXPECT_EQ(pRead->GetMaxDuration(), 7.0f);
    EXPECT_TRUE(pRead->GetAutoDisable());
    EXPECT_FALSE(pRead->GetIsPaused());
    EXPECT_EQ(pRead->GetPauseCount(), 0);
    EXPECT_EQ(pRead->GetCurrentEffectTime(), 0.0f);
}

// Reads pObject's fields back into a new object of its class as an archive of older versions.
template <class T>
QelPtr<T> ReadAsOldVersion(T* pObject, QelClass* pClass, uint8_t uVersion,
                           const std::map<std::string, std::vector<std::string>>& dropped)
{
    QelTest::ScriptedInputStream in;
    // Fills the stream with pObject's values in the layout of uVersion for pClass. The dropped map
    // supplies text for fields which that version had and the current class no longer takes from
    // its object; one field may need several values, as EmitterRotation does with its three.
    ScriptOldVersions(in, pObject, {{pClass, uVersion}}, dropped);
    QelPtr<T> pRead = New<T>();
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(pRead->Read(&in), S_OK);
    // Leftover values mean that the reader and the script disagree about the layout. A reader that
    // passed over EmitterRotation without consuming it would leave its three numbers behind or
    // shift them into later fields.
    EXPECT_TRUE(in.values.empty()) << in.values.size() << " values left";
    return pRead;
}

// Fields that an old version lacks must end at their constructed values, and obsolete ones must be
// consumed without effect. The source objects hold other values than a new object does, so a field
// read by mistake is visible.
TEST(PfxContainers, OldVersionsReadTheirFieldsAndDropObsoleteOnes)
{
    const std::vector<std::string> rotation = {"1", "2", "3"};
    QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
    pEmitter->SetEmitterRotationQuat({1, 2, 3, 4});
    pEmitter->SetInheritPositionalVelocity(0.25f);
    pEmitter->SetRenderAsFlags(3);
    pEmitter->SetPromoteToSmokeAge(0.9f);
    pEmitter->SetParticlesLoop(true);
    pEmitter->SetParticlesLoopStartAge(0.1f);
    pEmitter->SetMaxParticles(64);
    pEmitter->AppendEmissionModule(New<XPfxBasicEmission>());

    QelPtr<XPfxEmitter> pV5 = ReadAsOldVersion<XPfxEmitter>(pEmitter, &XPfxEmitter::c_class, 5,
                                                            {{"EmitterRotation", rotation}});
    // The source has w = 4, but version 5 carries the three-number rotation in place of the
    // quaternion. Those numbers are not converted: w stays 0 as constructed.
    EXPECT_EQ(pV5->GetEmitterRotationQuat().w, 0.0f);
    EXPECT_EQ(pV5->GetInheritPositionalVelocity(), 0.25f);
    EXPECT_TRUE(pV5->GetParticlesLoop());
    EXPECT_EQ(pV5->GetMaxParticles(), 64u);

    QelPtr<XPfxEmitter> pV1 = ReadAsOldVersion<XPfxEmitter>(pEmitter, &XPfxEmitter::c_class, 1,
                                                            {{"EmitterRotation", rotation}, {"RenderAsSmoke", {"true"}}});
    // The source has flags 3 and the stream says RenderAsSmoke is true, yet the result is 1: the
    // obsolete switch is not translated into flags.
    EXPECT_EQ(pV1->GetRenderAsFlags(), 1u);
    EXPECT_EQ(pV1->GetPromoteToSmokeAge(), 0.5f);
    // The source has one emission module, but version 1 does not deliver it. MaxParticles, checked
    // last, does arrive as 64, which shows that the fields after the gaps are still read in step.
    EXPECT_EQ(pV1->GetEmissionModuleCount(), 0u);
    EXPECT_FALSE(pV1->GetParticlesLoop());
    // 0.25 rather than the source's 0.1, so the loop start age did not come from the stream.
    EXPECT_EQ(pV1->GetParticlesLoopStartAge(), 0.25f);
    EXPECT_EQ(pV1->GetParticlesLoopEndAge(), 0.75f);
    EXPECT_EQ(pV1->GetMaxParticles(), 64u);

    QelPtr<XPfxEmitterGeom> pGeom = New<XPfxEmitterGeom>();
    pGeom->SetEmitterRotationQuat({0.5f, 0.5f, 0.5f, 0.5f});
    pGeom->SetMaxParticles(9);
    QelPtr<XPfxEmitterGeom> pGeomV1 = ReadAsOldVersion<XPfxEmitterGeom>(pGeom, &XPfxEmitterGeom::c_class, 1,
                                                                        {{"EmitterRotation", rotation}});
    const XQuat& quat = pGeomV1->GetEmitterRotationQuat();
    // The geometry emitter falls back to the identity quaternion, where the node emitter falls
    // back to zeros.
    EXPECT_TRUE(quat.x == 0 && quat.y == 0 && quat.z == 0 && quat.w == 1);
    EXPECT_EQ(pGeomV1->GetMaxParticles(), 9u);

    QelPtr<XPfxBasicEmission> pBasic = New<XPfxBasicEmission>();
    pBasic->SetScaleProportionally(true);
    pBasic->SetParentVelocitySizeMult(2.0f);
    pBasic->SetParentVelocityRateMult(3.0f);
    pBasic->SetMinRand1(0.5f);
    const std::map<std::string, std::vector<std::string>> parentAge = {{"ParentAgeSizeMult", {"8"}},
                                                                       {"ParentAgeVelocityMult", {"9"}}};
    QelPtr<XPfxBasicEmission> pBasicV2 =
        ReadAsOldVersion<XPfxBasicEmission>(pBasic, &XPfxBasicEmission::c_class, 2, parentAge);
    EXPECT_TRUE(pBasicV2->GetScaleProportionally());
    // The source has 2 and 3 here and the stream offers 8 and 9 under the obsolete names. A result
    // of 0 shows that neither pair reached these fields.
    EXPECT_EQ(pBasicV2->GetParentVelocitySizeMult(), 0.0f);
    EXPECT_EQ(pBasicV2->GetParentVelocityRateMult(), 0.0f);
    EXPECT_EQ(pBasicV2->GetMinRand1(), 0.5f);
    QelPtr<XPfxBasicEmission> pBasicV1 =
        ReadAsOldVersion<XPfxBasicEmission>(pBasic, &XPfxBasicEmission::c_class, 1, parentAge);
    // Read at version 2 this was true, so the field belongs to version 2 but not to version 1,
    // while MinRand1 is read at both.
    EXPECT_FALSE(pBasicV1->GetScaleProportionally());
    EXPECT_EQ(pBasicV1->GetMinRand1(), 0.5f);

    QelPtr<XPfxRingEmission> pRing = New<XPfxRingEmission>();
    pRing->SetAboutAxis({1, 0, 0});
    pRing->SetInnerRadius(0.5f);
    QelPtr<XPfxRingEmission> pRingV1 = ReadAsOldVersion<XPfxRingEmission>(pRing, &XPfxRingEmission::c_class, 1, {});
    // The source axis is (1, 0, 0); y = 1 can only be the constructed axis. The inner radius does
    // come from the version 1 stream.
    EXPECT_EQ(pRingV1->GetAboutAxis().y, 1.0f);
    EXPECT_EQ(pRingV1->GetInnerRadius(), 0.5f);
}

// Builds a curve with keys at times 0, 1, 2 and so on, and values fScale times the time. Scale 2
// with two keys gives {0, 0, 1, 2, 1, -2} and {1, 2, 1, 2, 1, -2}. Zero keys give a curve that
// exists but is empty, which is a different case from a null pointer.
XPfxWorkingCurve MakeWorkingCurve(float fScale, size_t nKeys)
{
    auto pCurve = std::make_shared<XAnimCurve>();
    pCurve->uFlags = XAnimCurve::kMustContribute | XAnimCurve::kIsWeighted;
    pCurve->ePostInfinity = kInfinityCycle;
    for (size_t k = 0; k < nKeys; ++k) {
        const float t = static_cast<float>(k);
        // The last two pairs differ in sign, so exchanging them on the way through a channel
        // changes the key.
        pCurve->keys.push_back({t, fScale * t, 1, fScale, 1, -fScale});
    }
    return pCurve;
}

// Turns the channel back into a plain curve and compares everything with the original. A fatal
// check in here returns only from this helper; the calling test goes on.
void ExpectChannelHolds(XAnimChannel* pChannel, const XAnimCurve& curve)
{
    ASSERT_TRUE(pChannel);
    XAnimCurve back;
    pChannel->ToCurve(back);
    EXPECT_EQ(back.uFlags, curve.uFlags);
    EXPECT_EQ(back.ePreInfinity, curve.ePreInfinity);
    EXPECT_EQ(back.ePostInfinity, curve.ePostInfinity);
    // Must hold before the memcmp, which reads the same number of keys from both arrays.
    ASSERT_EQ(back.keys.size(), curve.keys.size());
    // Equality is by bytes, so even the sign of zero has to survive. The one-key curve of scale -1
    // relies on this: its value is -1 * 0 = -0, which a float comparison would accept as 0.
    EXPECT_EQ(std::memcmp(back.keys.data(), curve.keys.data(), curve.keys.size() * sizeof(XAnimKey)), 0);
}

// Writing changes the object being written: its working curves are copied into its own channel
// fields, which are then stored. The test therefore looks at the source after a write as well as
// at the object read back.
TEST(PfxContainers, WorkingCurvesAreWrittenBackIntoTheirChannels)
{
    QelPtr<XPfxBasicEmission> pEmission = New<XPfxBasicEmission>();
    // An empty rate curve: the plain write leaves the fields null.
    pEmission->SetWorkingCurves(MakeWorkingCurve(1, 0), MakeWorkingCurve(2, 2), nullptr);
    WriteBinary(pEmission);
    EXPECT_FALSE(pEmission->GetEmissionRateCurve());
    // The minimum velocity curve has two keys and still gets no channel, so an empty rate curve
    // holds back more than its own field.
    EXPECT_FALSE(pEmission->GetMinVelocityCurve());

    pEmission->SetWorkingCurves(MakeWorkingCurve(1, 3), MakeWorkingCurve(2, 2), MakeWorkingCurve(-1, 1));
    QelPtr<XPfxBasicEmission> pRead = ReadBinary<XPfxBasicEmission>(WriteBinary(pEmission));
    // Kept to compare addresses after the second write. The emission must go on holding this
    // channel, since the raw pointer does not.
    XAnimChannel* const pRate = pEmission->GetEmissionRateCurve();
    ASSERT_TRUE(pRate && pEmission->GetMinVelocityCurve() && pEmission->GetMaxVelocityCurve());
    ASSERT_TRUE(pRead);
    ExpectChannelHolds(pRead->GetEmissionRateCurve(), *pEmission->GetRateWorkingCurve());
    ExpectChannelHolds(pRead->GetMinVelocityCurve(), *pEmission->GetMinVelocityWorkingCurve());
    ExpectChannelHolds(pRead->GetMaxVelocityCurve(), *pEmission->GetMaxVelocityWorkingCurve());
    // A second write refills the channels the first one made.
    pEmission->GetRateWorkingCurve()->keys.pop_back();
    WriteBinary(pEmission);
    EXPECT_EQ(pEmission->GetEmissionRateCurve(), pRate);
    // The rate curve had three keys and lost one; the remaining two take six numbers each, 2 * 6 =
    // 12. A refill that appended to the old contents would give more.
    EXPECT_EQ(pRate->GetKeyArrayCount(), 12u);

    QelPtr<XPfxSizeLifeModule> pSize = New<XPfxSizeLifeModule>();
    WriteBinary(pSize);
    EXPECT_FALSE(pSize->GetSizeLifeCurve());
    pSize->SetWorkingCurve(MakeWorkingCurve(0.5f, 4));
    QelPtr<XPfxSizeLifeModule> pReadSize = ReadBinary<XPfxSizeLifeModule>(WriteBinary(pSize));
    ASSERT_TRUE(pReadSize);
    ExpectChannelHolds(pReadSize->GetSizeLifeCurve(), *pSize->GetWorkingCurve());

    QelPtr<XPfxTrailsEmission> pTrails = New<XPfxTrailsEmission>();
    // With only a rate curve set, the rate channel is made and the minimum velocity field stays
    // null. Missing velocity curves do not stop the write-back, unlike an empty rate curve in the
    // basic emission.
    pTrails->SetWorkingCurves(MakeWorkingCurve(3, 2), nullptr, nullptr);
    WriteBinary(pTrails);
    ExpectChannelHolds(pTrails->GetEmissionRateCurve(), *pTrails->GetRateWorkingCurve());
    EXPECT_FALSE(pTrails->GetMinVelocityCurve());
}

// A program without the channel class leaves the fields null, reports once and writes as usual.
// The class is taken out in a child process, so this process keeps it.
TEST(PfxContainers, WriteBackWithoutTheChannelClassLeavesTheFieldsNull)
{
    // The child cannot pass single checks back, so they are folded into its exit code: 0 needs two
    // successful writes, two null fields and exactly one captured report over both writes. The
    // block is a macro argument, where a comma outside parentheses would split it, so the two
    // streams need separate declarations.
    EXPECT_EXIT(
        {
            QelClassManager::UnregisterClass(&XAnimChannel::c_class);
            QelAssertCapture capture;
            QelPtr<XPfxBasicEmission> pEmission = New<XPfxBasicEmission>();
            pEmission->SetWorkingCurves(MakeWorkingCurve(1, 2), MakeWorkingCurve(1, 2), nullptr);
            QelTest::RecordingOutputStream first;
            QelTest::RecordingOutputStream second;
            const bool bWrote = pEmission->Write(&first) == S_OK && pEmission->Write(&second) == S_OK;
            const bool bNull = !pEmission->GetEmissionRateCurve() && !pEmission->GetMinVelocityCurve();
            // Straight out: the running engine's statics are not for this child to tear down.
            std::_Exit(bWrote && bNull && capture.Count() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Working curves are held by shared pointers. A copy that shares them must still be able to
// evaluate them once the object they came from has been released.
TEST(PfxContainers, CopiesKeepSharedWorkingCurvesAfterTheirTemplateGoes)
{
    QelPtr<XPfxBasicEmission> pCopy = New<XPfxBasicEmission>();
    {
        // Declared in an inner block so that the template's pointer is gone before the copy is
        // examined.
        QelPtr<XPfxBasicEmission> pTemplate = New<XPfxBasicEmission>();
        pTemplate->SetWorkingCurves(MakeWorkingCurve(1, 3), MakeWorkingCurve(2, 3), MakeWorkingCurve(3, 3));
        pCopy->ShareWorkingCurves(*pTemplate);
        EXPECT_TRUE(pTemplate->OwnsWorkingCurves());
    }
    // Sharing does not turn the copy into an owner, even when it outlives the template.
    EXPECT_FALSE(pCopy->OwnsWorkingCurves());
    XAnimSegmentCache cache;
    // The maximum velocity curve has scale 3 and keys at 0, 1 and 2. Time 2 falls on the last key,
    // so the result is 3 * 2 = 6 with no interpolation and no cycling past the end.
    EXPECT_EQ(EvaluateAnimCurve(pCopy->GetMaxVelocityWorkingCurve().get(), 2.0f, cache), 6.0f);
}

// Trimming moves the last active index back over finished particles. The node and the geometry
// emitter get the same data and must agree, including when the array size and MaxParticles differ.
TEST(PfxContainers, TrimmingStaysInsideTheParticleArrays)
{
    struct Case
    {
        // One age per particle, stored in the fourth component of its position. In the first case
        // -0.1 and 1.5 are both trimmed away and 0.5 is kept, which leaves index 0.
        std::vector<float> ages;
        uint32_t uMaxParticles;
        int32_t nLast;
        int32_t nExpected;
    } const cases[] = {
        {{0.5f, 1.5f, -0.1f}, 3, 2, 0},
        {{0.5f, 0.2f}, 100, 5, 1},     // the arrays hold fewer than MaxParticles
        {{0.5f, 0.2f, 0.3f}, 2, 2, 1}, // MaxParticles holds fewer than the arrays
        {{1.5f, 2.0f}, 2, 1, -1},
        {{}, 10, 4, -1},
    };
    for (const Case& c : cases) {
        QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
        QelPtr<XPfxEmitterGeom> pGeom = New<XPfxEmitterGeom>();
        const uint32_t n = static_cast<uint32_t>(c.ages.size());
        // With no ages the arrays are never made, and the null pointers are not touched because
        // the copy loop runs zero times.
        XCoord4f* pNode = n ? pEmitter->EditPositions(n) : nullptr;
        XCoord4f* pGeometry = n ? pGeom->EditPositions(n) : nullptr;
        for (uint32_t i = 0; i < n; ++i) pNode[i] = pGeometry[i] = {0, 0, 0, c.ages[i]};
        pEmitter->SetMaxParticles(c.uMaxParticles);
        pGeom->SetMaxParticles(c.uMaxParticles);
        // SetLastActive refuses what lies beyond the arrays, so the test places the index itself
        // as a file-driven count would.
        const int32_t nInside = std::min<int32_t>(c.nLast, static_cast<int32_t>(pEmitter->GetParticleLimit()) - 1);
        // The wanted index is cut to the particle limit. In the second case the limit is 2, so
        // min(5, 2 - 1) = 1. In the empty case it is 0; the cast to signed before the subtraction
        // gives -1 instead of a huge unsigned number, and the index keeps its constructed -1.
        if (nInside >= 0) {
            pEmitter->SetLastActive(nInside);
            pGeom->SetLastActive(nInside);
        }
        EXPECT_EQ(pEmitter->TrimLastActive(), nInside >= 0 ? c.nExpected : -1) << c.nLast;
        EXPECT_EQ(pGeom->TrimLastActive(), nInside >= 0 ? c.nExpected : -1) << c.nLast;
    }

    QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
    pEmitter->EditPositions(2);
    pEmitter->SetMaxParticles(8);
    // Has to exist before the refused call so that the report is caught here.
    QelAssertCapture capture;
    // 5 is below MaxParticles, 8, but outside the two-element array, so it is the array that rules
    // it out. The refused call leaves the index at -1, and the valid index 1 is accepted
    // afterwards.
    pEmitter->SetLastActive(5);
    // Matches the text of the asserted condition, so rewording that condition means changing this
    // string too.
    EXPECT_TRUE(capture.Saw("(newLast >= 0) && (newLast < (int)GetMaxParticles())"));
    EXPECT_EQ(pEmitter->GetLastActiveParticle(), -1);
    pEmitter->SetLastActive(1);
    EXPECT_EQ(pEmitter->GetLastActiveParticle(), 1);
}

// Sends a nested graph through XML: an effect holding an emitter, which holds one emission module
// and one ordinary module, both with curves. It covers object links and write-back together.
TEST(PfxContainers, EffectWithCurvesRoundTripsThroughXml)
{
    QelPtr<XPfxEffect> pEffect = New<XPfxEffect>();
    pEffect->SetName("smoke");
    pEffect->SetMaxDuration(4.0f);
    QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
    pEmitter->SetMaxParticles(32);
    pEmitter->SetPassTag(XPfxEmitterBase::MakePassTag("NORM"));
    QelPtr<XPfxBasicEmission> pEmission = New<XPfxBasicEmission>();
    pEmission->SetWorkingCurves(MakeWorkingCurve(1, 2), MakeWorkingCurve(0.5f, 3), MakeWorkingCurve(4, 1));
    QelPtr<XPfxSizeLifeModule> pSize = New<XPfxSizeLifeModule>();
    pSize->SetWorkingCurve(MakeWorkingCurve(2, 2));
    pEmitter->AppendEmissionModule(pEmission);
    pEmitter->AppendModule(pSize);
    pEffect->AppendEmitter(pEmitter);

    QelPtr<XPfxEffect> pRead = RoundTripXml<XPfxEffect>(pEffect);
    ASSERT_TRUE(pRead);
    EXPECT_STREQ(pRead->GetName().CStr(), "smoke");
    EXPECT_EQ(pRead->GetMaxDuration(), 4.0f);
    ASSERT_EQ(pRead->GetEmitterCount(), 1u);
    XPfxEmitter* pReadEmitter = pRead->GetEmitterAt(0);
    ASSERT_TRUE(pReadEmitter);
    EXPECT_EQ(pReadEmitter->GetMaxParticles(), 32u);
    EXPECT_EQ(pReadEmitter->GetPassTag(), XPfxEmitterBase::MakePassTag("NORM"));
    // The counts are asserted before element 0 of either list is used.
    ASSERT_EQ(pReadEmitter->GetEmissionModuleCount(), 1u);
    ASSERT_EQ(pReadEmitter->GetModuleCount(), 1u);
    // Both casts are unchecked. The class comparisons that follow stop the test before a getter of
    // the derived class is called on the wrong kind of object.
    auto* pReadEmission = static_cast<XPfxBasicEmission*>(pReadEmitter->GetEmissionModuleAt(0));
    auto* pReadSize = static_cast<XPfxSizeLifeModule*>(pReadEmitter->GetModuleAt(0));
    ASSERT_EQ(pReadEmission->GetClass(), &XPfxBasicEmission::c_class);
    ASSERT_EQ(pReadSize->GetClass(), &XPfxSizeLifeModule::c_class);
    // The expected side is the source's working curve, because the written channel was filled from
    // it.
    ExpectChannelHolds(pReadEmission->GetMinVelocityCurve(), *pEmission->GetMinVelocityWorkingCurve());
    ExpectChannelHolds(pReadSize->GetSizeLifeCurve(), *pSize->GetWorkingCurve());
    // The registered default is false, so this true must have been kept rather than replaced by
    // the default on the way through XML.
    EXPECT_TRUE(pReadSize->GetOverrideScaleVelocity());
}

}  // namespace
