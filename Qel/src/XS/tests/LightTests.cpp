/*
 * Tests lights and light scopes: their defaults, reading of older data, archives, the changed bit,
 * scope marking and the release of reference cycles. Scripted and recording streams fix the exact
 * field order, while round trips through real archives show which values survive. Values are set
 * away from their defaults before a read or write, so that a lost or reset field can be told from
 * an untouched one. Scopes and groups refer to each other, so the test that links them has to call
 * Disconnect before the live counts can return to where they began.
 */
#include "SceneTestSupport.h"

#include "XS/XData.h"
#include "XS/XGroup.h"
#include "XS/XLight.h"
#include "XS/XLightScope.h"
#include "XS/XPsLight.h"
#include "XS/XSClassSetup.h"
#include "XS/XTextureStage.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;
using QelTest::ScriptedInputStream;

bool IsIdentityLightMatrix(const XMatrix4f& m)
{
    // Exact float comparison is enough, because the matrices passed in are expected to hold plain
    // zeros and ones and not computed values. A NaN counts as not identity.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// A failure is reported at the lines of this helper, so pszWhat tells which colour was being
// checked. The channels are checked separately and a wrong one does not hide the others.
void ExpectColour(const XColor3f& colour, float r, float g, float b, const char* pszWhat)
{
    EXPECT_EQ(colour.r, r) << pszWhat;
    EXPECT_EQ(colour.g, g) << pszWhat;
    EXPECT_EQ(colour.b, b) << pszWhat;
}

TEST(SceneLights, NewLightsHoldTheirDefaults)
{
    QelPtr<XD3dSpotLight> d3d = New<XD3dSpotLight>();
    EXPECT_TRUE(d3d->GetEnable());
    EXPECT_FALSE(d3d->GetScoped());
    ExpectColour(d3d->GetAmbientColor(), 0, 0, 0, "ambient");
    ExpectColour(d3d->GetDiffuseColor(), 1, 1, 1, "diffuse");
    ExpectColour(d3d->GetSpecularColor(), 0, 0, 0, "specular");
    // The captured transform starts as identity, not as zeros, so a new light can be used before
    // anything has been captured.
    EXPECT_TRUE(IsIdentityLightMatrix(d3d->GetCapturedTransform()));
    EXPECT_EQ(d3d->GetIntensity(), 1.0f);
    EXPECT_EQ(d3d->GetRange(), 0.0f);
    EXPECT_EQ(d3d->GetConstantAttenuation(), 1.0f);
    EXPECT_EQ(d3d->GetLinearAttenuation(), 0.0f);
    EXPECT_EQ(d3d->GetQuadraticAttenuation(), 0.0f);
    EXPECT_EQ(d3d->GetInner(), 0.0f);
    EXPECT_EQ(d3d->GetFalloff(), 1.0f);
    EXPECT_EQ(d3d->GetOuter(), 90.0f);

    QelPtr<XOglShadowSpotLight> shadow = New<XOglShadowSpotLight>();
    EXPECT_EQ(shadow->GetCutoff(), 90.0f);
    EXPECT_EQ(shadow->GetExponent(), 1.0f);
    EXPECT_EQ(shadow->GetShadowTextureStage(), nullptr);
    EXPECT_EQ(shadow->GetShadowWidth(), 0);
    EXPECT_EQ(shadow->GetShadowAngle(), 20);
    EXPECT_EQ(shadow->GetNearClip(), 1.0f);
    EXPECT_EQ(shadow->GetFarClip(), 10000.0f);
    EXPECT_EQ(shadow->GetOffsetFactor(), 2.0f);
    EXPECT_EQ(shadow->GetOffsetUnits(), 2.0f);
    EXPECT_TRUE(shadow->GetDrawShadows());
    EXPECT_EQ(shadow->GetContributorCount(), 0u);
    EXPECT_TRUE(IsIdentityLightMatrix(shadow->GetShadowCameraProjection()));

    QelPtr<XPsLight> ps = New<XPsLight>();
    EXPECT_TRUE(ps->GetEnable());
    EXPECT_TRUE(ps->GetIsDirectional());
    EXPECT_FALSE(ps->GetInScope());
    ExpectColour(ps->GetColour(), 1, 1, 1, "colour");
    EXPECT_EQ(ps->GetIntensity(), 1.0f);
    EXPECT_EQ(ps->GetConstantAttenuation(), 1.0f);
    // The shader light's cutoff starts at -1, not at the 90 of the spot lights above; the table
    // below expects the same value in its field record.
    EXPECT_EQ(ps->GetCutoff(), -1.0f);
    EXPECT_EQ(ps->GetExponent(), 1.0f);

    // The field records carry the same defaults.
    const struct
    {
        XContainerClass* pClass;
        const char* pszField;
        // A field record keeps its default as a 64-bit value whatever the field's type. Booleans
        // and integers are written as plain numbers, floats have to go through MakeFieldDefault to
        // be comparable.
        uint64_t uDefault;
    } defaults[] = {
        {&XLight::c_class, "Enable", 1},
        {&XLight::c_class, "Intensity", MakeFieldDefault(1.0f)},
        {&XPointLight::c_class, "ConstantAttenuation", MakeFieldDefault(1.0f)},
        {&XOglSpotLight::c_class, "Cutoff", MakeFieldDefault(90.0f)},
        {&XD3dSpotLight::c_class, "Outer", MakeFieldDefault(90.0f)},
        {&XOglShadowSpotLight::c_class, "ShadowAngle", 20},
        {&XOglShadowSpotLight::c_class, "FarClip", MakeFieldDefault(10000.0f)},
        {&XOglShadowSpotLight::c_class, "DrawShadows", 1},
        {&XPsLight::c_class, "Cutoff", MakeFieldDefault(-1.0f)},
        {&XPsLight::c_class, "isDirectional", 1},
    };
    for (const auto& d : defaults) {
        XFieldDescriptor* pField = Field(*d.pClass, d.pszField);
        // Ends the test if the name is not a field of that class, as the next line would go
        // through a null pointer.
        ASSERT_NE(pField, nullptr) << d.pszField;
        EXPECT_EQ(pField->GetRecord()->uDefault, d.uDefault) << d.pszField;
    }
}

// Data older than version 2 carries a position and a direction, which are read and dropped, and
// no intensity; older shadow lights carry a dirty flag and a handle and lack the polygon offset.
TEST(SceneLights, OlderDataIsReadByItsClassVersions)
{
    QelPtr<XPointLight> point = New<XPointLight>();
    ScriptedInputStream pointIn;
    // Both versions are needed, because a light is read class by class: version 1 of the point
    // light brings the position, version 1 of the base leaves out the intensity.
    pointIn.versions = {{&XPointLight::c_class, 1}, {&XLight::c_class, 1}};
    // Position (3 floats), Range, the three attenuations, then the base's fields.
    pointIn.values = {"CTNR", "0", "0", "0", "7", "8", "9", "5", "0.5", "0.25", "0.125", "0", "1"};
    ASSERT_EQ(point->Read(&pointIn), S_OK);
    // A range of 5 shows that the three position floats 7, 8 and 9 were taken off the stream
    // first. If they were not, the range would be 7 and the values after it would shift too.
    EXPECT_EQ(point->GetRange(), 5.0f);
    EXPECT_EQ(point->GetConstantAttenuation(), 0.5f);
    EXPECT_EQ(point->GetLinearAttenuation(), 0.25f);
    EXPECT_EQ(point->GetQuadraticAttenuation(), 0.125f);
    EXPECT_FALSE(point->GetEnable());
    EXPECT_TRUE(point->GetScoped());
    EXPECT_EQ(point->GetIntensity(), 1.0f) << "no intensity before version 2";

    QelPtr<XOglShadowSpotLight> shadow = New<XOglShadowSpotLight>();
    QelPtr<XDataMatrix4f> projection = New<XDataMatrix4f>();
    ScriptedInputStream shadowIn;
    shadowIn.versions = {{&XOglShadowSpotLight::c_class, 1}};
    shadowIn.currentVersion = 2;
    // The stage (an object), the old handle, Dirty, the size, angle and planes, the projection
    // (an object), no contributors, then the spot light's cone.
    shadowIn.values = {"CTNR", "0", "0", "0", "77", "1", "64", "32", "30", "2", "500", "0", "45", "3"};
    // Objects come from their own queue in reading order: the null is the texture stage, the
    // matrix is the projection. Swapping them would hand the matrix to the wrong field.
    shadowIn.objects = {nullptr, projection};
    projection->AddRef();  // the reference a reader hands out with an object
    // 9 is neither the default of 2 nor a value in the stream, so it can survive only if the
    // reader leaves the offset alone.
    shadow->SetOffsetFactor(9.0f);
    ASSERT_EQ(shadow->Read(&shadowIn), S_OK);
    // The 77 must be read to keep the following values in step, but not kept, as a handle belongs
    // to the run that made it.
    EXPECT_EQ(shadow->GetBufferApiHandle(), 0u) << "the old handle is dropped";
    EXPECT_EQ(shadow->GetShadowWidth(), 64);
    EXPECT_EQ(shadow->GetShadowHeight(), 32);
    EXPECT_EQ(shadow->GetShadowAngle(), 30);
    EXPECT_EQ(shadow->GetNearClip(), 2.0f);
    EXPECT_EQ(shadow->GetFarClip(), 500.0f);
    EXPECT_EQ(shadow->GetOffsetFactor(), 9.0f) << "no offset before version 2";
    EXPECT_TRUE(shadow->GetDrawShadows());
    EXPECT_EQ(shadow->GetShadowProjectionMatrix(), static_cast<XDataMatrix4f*>(projection));
    EXPECT_EQ(shadow->GetCutoff(), 45.0f);
    EXPECT_EQ(shadow->GetExponent(), 3.0f);

    // Written now, neither light has an obsolete value.
    for (XContainer* pLight : {static_cast<XContainer*>(point), static_cast<XContainer*>(shadow)}) {
        QelTest::RecordingOutputStream out;
        ASSERT_EQ(pLight->Write(&out), S_OK);
        // The spaces around three of the names make the search match them as whole words in a
        // recorded call, so a longer field name containing one of them does not count.
        for (const std::string& call : out.calls)
            for (const char* pszObsolete : {" Position ", " Direction ", " Dirty ", "m_BufferApiHandle"})
                EXPECT_EQ(call.find(pszObsolete), std::string::npos) << call;
    }
}

// Archives keep the stored fields and references; the run-time fields keep what a new light has.
TEST(SceneLights, ArchivesKeepStoredFieldsAndNoRunTimeState)
{
    QelPtr<XOglShadowSpotLight> light = New<XOglShadowSpotLight>();
    QelPtr<XTextureStage> stage = New<XTextureStage>();
    QelPtr<XNode> caster = New<XNode>();
    XMatrix4f moved = XS::IdentityMatrix4f();
    // One element off the identity is enough for the later checks to notice if a transform were
    // stored.
    moved.m[3][0] = 5.0f;
    light->SetName("Sun");
    light->SetDiffuseColor({0.5f, 0.25f, 1.0f});
    light->SetIntensity(3.0f);
    light->SetCapturedTransform(moved);
    light->SetShadowTextureStage(stage);
    light->AppendContributor(caster);
    light->SetShadowWidth(512);
    // The handle, the shader transform and the captured transform are run-time state. They are
    // given values here so that finding the defaults after reading means they were not written.
    light->SetBufferApiHandle(9);
    light->SetShaderTransform(moved);
    light->SetDrawShadows(false);

    QelPtr<XOglShadowSpotLight> read = RoundTrip<XOglShadowSpotLight>(light);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetName().CStr(), "Sun");
    ExpectColour(read->GetDiffuseColor(), 0.5f, 0.25f, 1.0f, "diffuse");
    EXPECT_EQ(read->GetIntensity(), 3.0f);
    EXPECT_EQ(read->GetShadowWidth(), 512);
    EXPECT_FALSE(read->GetDrawShadows());
    ASSERT_NE(read->GetShadowTextureStage(), nullptr);
    ASSERT_EQ(read->GetContributorCount(), 1u);
    // Reading creates new objects, so the contributor can be checked for presence but not compared
    // with caster.
    EXPECT_NE(read->GetContributor(0), nullptr);
    EXPECT_EQ(read->GetBufferApiHandle(), 0u);
    EXPECT_TRUE(IsIdentityLightMatrix(read->GetCapturedTransform()));
    EXPECT_TRUE(IsIdentityLightMatrix(read->GetShaderTransform()));

    QelPtr<XPsLight> ps = New<XPsLight>();
    // Each value here is the opposite of its default or far from it. InScope must fall back to
    // false, while the other two must come back as set.
    ps->SetInScope(true);
    ps->SetIsDirectional(false);
    ps->SetCutoff(30.0f);
    QelPtr<XPsLight> psRead = RoundTrip<XPsLight>(ps);
    ASSERT_NE(psRead, nullptr);
    EXPECT_FALSE(psRead->GetInScope());
    EXPECT_FALSE(psRead->GetIsDirectional());
    EXPECT_EQ(psRead->GetCutoff(), 30.0f);
}

// The shadow map's size setters set the changed bit, even to the size it has; no other does.
TEST(SceneLights, OnlyTheShadowSizeSettersMarkTheLightChanged)
{
    QelPtr<XOglShadowSpotLight> light = New<XOglShadowSpotLight>();
    const struct
    {
        const char* pszName;
        // A plain function pointer is enough because the lambdas capture nothing and take the
        // light as their argument.
        void (*pfnSet)(XOglShadowSpotLight*);
        bool bMarks;
    } setters[] = {
        {"ShadowWidth", [](XOglShadowSpotLight* p) { p->SetShadowWidth(p->GetShadowWidth()); }, true},
        {"ShadowHeight", [](XOglShadowSpotLight* p) { p->SetShadowHeight(7); }, true},
        {"NearClip", [](XOglShadowSpotLight* p) { p->SetNearClip(3.0f); }, false},
        {"ShadowAngle", [](XOglShadowSpotLight* p) { p->SetShadowAngle(40); }, false},
        {"Intensity", [](XOglShadowSpotLight* p) { p->SetIntensity(2.0f); }, false},
        // Through the field descriptor, as animation and tools set fields.
        {"ShadowWidth by field",
         [](XOglShadowSpotLight* p) {
             // Setting the width through its descriptor has to mark the light just as the setter
             // does. Writing straight to the member would leave the bit clear, and the new size
             // would go unnoticed.
             static_cast<XSFDescriptor*>(Field(XOglShadowSpotLight::c_class, "ShadowWidth"))->SetFromString(p, "128");
         },
         true},
        {"NearClip by field",
         [](XOglShadowSpotLight* p) {
             static_cast<XSFDescriptor*>(Field(XOglShadowSpotLight::c_class, "NearClip"))->SetFromString(p, "4");
         },
         false},
    };
    for (const auto& setter : setters) {
        // The bit stays set once a setter has raised it, so it is cleared before each row.
        // Otherwise the NearClip row would fail because of the ShadowHeight row before it.
        light->ClearChanged();
        setter.pfnSet(light);
        EXPECT_EQ(light->IsChanged(), setter.bMarks) << setter.pszName;
    }
    // The light is shared by all rows, so these values come from the last two, which shows that
    // the descriptors store the value whether or not they mark the light.
    EXPECT_EQ(light->GetShadowWidth(), 128);
    EXPECT_EQ(light->GetNearClip(), 4.0f);
}

// The draw's marking: the drawn shader lights lose InScope, the scope's own shader lights get it;
// a fixed-function light in the scope is left alone.
TEST(SceneLights, AScopeMarksOnlyTheShaderLightsItLists)
{
    QelPtr<XLightScope> scope = New<XLightScope>();
    QelPtr<XPointLight> point = New<XPointLight>();
    QelPtr<XPsLight> listed = New<XPsLight>();
    QelPtr<XPsLight> other = New<XPsLight>();
    scope->AppendLight(point);
    scope->AppendLight(listed);
    // Starts in scope although the scope does not list it, so the call has to clear it. The listed
    // light starts out of scope and has to be set.
    other->SetInScope(true);

    // The array may have empty places: the count of 3 includes the null, which has to be passed
    // over.
    XPsLight* drawn[] = {listed, other, nullptr};
    scope->MarkInScope(drawn, 3);
    EXPECT_TRUE(listed->GetInScope());
    EXPECT_FALSE(other->GetInScope());
    EXPECT_EQ(scope->GetLightCount(), 2u);
    EXPECT_EQ(point->GetClass(), &XPointLight::c_class);

    QelPtr<XLightScope> empty = New<XLightScope>();
    // The listed light is in scope from the call above, so this checks that marks from an earlier
    // scope do not linger when the next one lists nothing.
    empty->MarkInScope(drawn, 3);
    EXPECT_FALSE(listed->GetInScope()) << "an empty scope leaves every drawn light out";
}

// A scope and its group hold each other: once their makers let them go they stay alive until
// the scope is disconnected, which frees both and lets the lights go.
TEST(SceneLights, DisconnectingAScopeFreesItAndItsGroup)
{
    // Live counts are kept per class and may already include objects from elsewhere, so the test
    // compares with these starting values and not with zero.
    const uint32_t nScopes = XLightScope::c_class.GetLiveCount();
    const uint32_t nGroups = XGroup::c_class.GetLiveCount();
    QelPtr<XPsLight> light = New<XPsLight>();
    // This pointer holds no reference. It stays valid after the block because the group keeps the
    // scope alive, and it must not be used after Disconnect has freed the scope.
    XLightScope* pScope = nullptr;
    {
        QelPtr<XGroup> group = New<XGroup>();
        QelPtr<XLightScope> scope = New<XLightScope>();
        group->SetCore(scope);
        // This closes the cycle: the group holds the scope as its core and the scope holds the
        // group. When the two local pointers go, each object still has one reference and neither
        // count reaches zero.
        scope->SetGroupNode(group);
        scope->AppendLight(light);
        EXPECT_EQ(scope->GetGroupNode(), static_cast<XGroup*>(group));
        pScope = scope;
    }
    EXPECT_EQ(XLightScope::c_class.GetLiveCount(), nScopes + 1) << "the two keep each other";
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups + 1);
    // One reference is the test's own and the other is the scope's. It falls to 1 after
    // Disconnect, which shows that the scope released its lights.
    EXPECT_EQ(RefCount(light), 2u);

    pScope->Disconnect();
    EXPECT_EQ(XLightScope::c_class.GetLiveCount(), nScopes);
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups);
    EXPECT_EQ(RefCount(light), 1u);

    // A scope read from an archive keeps both references, and lets them go the same way.
    QelPtr<XGroup> group = New<XGroup>();
    QelPtr<XLightScope> scope = New<XLightScope>();
    group->SetCore(scope);
    scope->SetGroupNode(group);
    scope->AppendLight(light);
    // Written while the two are still linked. After Disconnect the archive would no longer hold
    // the cycle that the reading part checks.
    const std::vector<uint8_t> bytes = WriteArchive(group);
    scope->Disconnect();
    {
        QelPtr<XGroup> read = ReadArchive<XGroup>(bytes);
        ASSERT_NE(read, nullptr);
        auto* pReadScope = QelDynamicCast<XLightScope>(read->GetCore());
        ASSERT_NE(pReadScope, nullptr);
        EXPECT_EQ(pReadScope->GetGroupNode(), static_cast<XGroup*>(read));
        ASSERT_EQ(pReadScope->GetLightCount(), 1u);
        EXPECT_EQ(pReadScope->GetLight(0)->GetClass(), &XPsLight::c_class);
        // The loaded pair forms the same cycle, so it must be broken before read goes out of
        // scope, or both objects would outlive the test. The raw scope pointer is not used after
        // this.
        pReadScope->Disconnect();
    }
    // The local pointers still hold the first pair after its Disconnect, so they are cleared
    // before the counts are compared with the starting values.
    group = nullptr;
    scope = nullptr;
    EXPECT_EQ(XLightScope::c_class.GetLiveCount(), nScopes);
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups);
}

}  // namespace
