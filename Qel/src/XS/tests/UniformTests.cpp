/*
 * Exercises the uniform containers by driving their setters directly and by passing them through
 * archives. The first tests pin what a fresh object holds, how a matrix array counts its floats
 * and which setters raise the changed flag. The later ones write objects out and read them back,
 * or feed a scripted stream laid out as an older version, to show which state survives loading.
 * Names, indices and a proxy's target come back, while resolved handles and the texture map do
 * not. Each test builds its own objects, so the tests can run in any order.
 */
#include "SceneTestSupport.h"

#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace XSTest;
using QelTest::ScriptedInputStream;

// Compares bytes rather than values, so it is stricter than comparing floats: an element holding
// -0.0f equals 0.0f numerically but makes this return false.
bool IsIdentity(const XMatrix4f& m)
{
    XMatrix4f identity;
    identity.SetIdentity();
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

TEST(SceneUniforms, NewUniformsHoldTheirDefaults)
{
    EXPECT_TRUE(IsIdentity(New<XUniformMatrix4f>()->GetValue()));
    EXPECT_TRUE(IsIdentity(New<XUniformShadowMatrix>()->GetValue()));
    EXPECT_EQ(New<XUniformFloat>()->GetValue(), 0.0f);
    const XVector4f v4 = New<XUniformVector4f>()->GetValue();
    // Gathering the components into a vector lets one assertion cover all four and print them
    // together when it fails.
    EXPECT_EQ(std::vector<float>({v4.x, v4.y, v4.z, v4.w}), std::vector<float>(4, 0.0f));
    EXPECT_EQ(New<XUniformVector2f>()->GetValue().y, 0.0f);

    QelPtr<XUniformTime> time = New<XUniformTime>();
    EXPECT_STREQ(time->GetName().CStr(), "");
    EXPECT_EQ(time->GetTag(), 0u);
    EXPECT_TRUE(time->IsChanged()) << "a new uniform resolves at its first draw";
    EXPECT_EQ(XUniformTime::c_class.GetFieldCount(), XUniform::c_class.GetFieldCount()) << "no value field";
    EXPECT_EQ(XUniformShadowMatrix::c_class.GetFieldCount(), XUniformMatrix4f::c_class.GetFieldCount());

    QelPtr<XUniformInstance> instance = New<XUniformInstance>();
    EXPECT_EQ(instance->GetParameterHandle(), XUniformInstance::kParameterNotLookedUp);
    EXPECT_EQ(instance->GetContents(), nullptr);
    QelPtr<XUniformLightData> light = New<XUniformLightData>();
    EXPECT_EQ(light->GetLightDataHandleCount(), 0u);
    EXPECT_EQ(light->GetLightIndex(), 0u);
}

TEST(SceneUniforms, MatrixArraysHoldAFloatPerFourBytes)
{
    QelPtr<XUniformMatrixArray> array = New<XUniformMatrixArray>();
    EXPECT_EQ(array->GetFloatCount(), 0u);
    const float values[2] = {1.5f, -2.0f};
    // The bytes are copied in because EditData hands out raw storage of the requested size. 128
    // bytes make 128 / 4 = 32 floats, of which only the first two are written here.
    std::memcpy(array->EditData(128), values, sizeof values);
    EXPECT_EQ(array->GetFloatCount(), 32u);
    // 130 bytes are 32 whole floats and 2 bytes over, so the float count stays at 32 while GetData
    // still reports 130. Growing must also keep the old contents, which the check of the first
    // float (1.5f) proves.
    array->EditData(130);
    EXPECT_EQ(array->GetFloatCount(), 32u) << "a trailing partial float is not counted";
    uint32_t nBytes = 0;
    float first = 0;
    std::memcpy(&first, array->GetData(&nBytes), 4);
    EXPECT_EQ(nBytes, 130u);
    EXPECT_EQ(first, 1.5f);
}

TEST(SceneUniforms, OnlyTheLookupNamesMarkTheUniformChanged)
{
    QelPtr<XUniformProxy> proxy = New<XUniformProxy>();
    QelPtr<XUniformTextureSize> size = New<XUniformTextureSize>();
    QelPtr<XUniformFloat> value = New<XUniformFloat>();
    QelPtr<XUniformLightData> light = New<XUniformLightData>();
    // One row per way of setting a value, with the flag state expected afterwards. The rows hold
    // raw pointers and lambdas that capture by reference, so the uniforms must be declared before
    // the table and outlive it.
    struct Case
    {
        const char* pszCase;
        XContainer* pUniform;
        std::function<void()> set;
        bool bMarks;
    };
    const Case cases[] = {
        {"ProxyName", proxy, [&] { proxy->SetProxyName("Sun"); }, true},
        {"ProxyName record", proxy,
         [&] { static_cast<XSFStringDescriptor*>(Field(XUniformProxy::c_class, "ProxyName"))->Set(proxy, "Moon"); },
         true},
        {"RenderCanvasBufferName", size, [&] { size->SetRenderCanvasBufferName("Glow"); }, true},
        {"RenderCanvasBufferName record", size,
         [&] {
             // Writes through the field record instead of the setter, since a name changed that
             // way must mark the uniform too. The cast is unchecked, so the named field has to be
             // a string field.
             static_cast<XSFStringDescriptor*>(Field(XUniformTextureSize::c_class, "RenderCanvasBufferName"))
                 ->Set(size, "Blur");
         },
         true},
        {"proxy Uniform", proxy, [&] { proxy->SetUniform(value); }, false},
        {"texture size Value", size, [&] { size->SetValue({4, 4}); }, false},
        {"Value", value, [&] { value->SetValue(2.0f); }, false},
        {"Name", value, [&] { value->SetName("Fade"); }, false},
        {"LightName", light, [&] { light->SetLightName("Key"); }, false},
    };
    for (const Case& c : cases) {
        // The flag has to be cleared before each row: an earlier row on the same uniform may have
        // left it set, and the rows expecting false would then fail.
        c.pUniform->ClearChanged();
        c.set();
        EXPECT_EQ(c.pUniform->IsChanged(), c.bMarks) << c.pszCase;
    }
    // The rows run in table order, so the names left are those written last, through the records:
    // "Moon" replaced "Sun" and "Blur" replaced "Glow".
    EXPECT_STREQ(proxy->GetProxyName().CStr(), "Moon");
    EXPECT_STREQ(size->GetRenderCanvasBufferName().CStr(), "Blur");
}

TEST(SceneUniforms, LightDataMembersAreNamedInHandleOrder)
{
    EXPECT_EQ(kLDH_Count, 11u);
    EXPECT_STREQ(g_LightDataMemberNames[kLDH_Diffuse], ".diffuseColour");
    EXPECT_STREQ(g_LightDataMemberNames[kLDH_Specular], ".specColour");
    EXPECT_STREQ(g_LightDataMemberNames[kLDH_SpotCosCutoff], ".spotCosCutoff");
    EXPECT_STREQ(g_LightDataMemberNames[kLDH_Shadow], ".doShadow");
}

// The handle caches and the texture map are the renderer's: never archived, so loaded uniforms
// look them up again. A proxy's uniform is archived.
TEST(SceneUniforms, ArchivesCarryNoResolvedHandles)
{
    QelPtr<XUniformFloat> target = New<XUniformFloat>();
    target->SetName("Fade");
    target->SetValue(0.5f);
    QelPtr<XUniformProxy> proxy = New<XUniformProxy>();
    proxy->SetProxyName("Fade");
    proxy->SetUniform(target);
    QelPtr<XUniformInstance> instance = New<XUniformInstance>();
    instance->SetContents(proxy);
    // A handle state other than the initial one is stored, so that the check after loading can
    // tell a reset handle from one that was carried over.
    instance->SetParameterHandle(XUniformInstance::kParameterMissing);

    QelPtr<XUniformInstance> read = ReadArchive<XUniformInstance>(WriteArchive(instance));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetParameterHandle(), XUniformInstance::kParameterNotLookedUp);
    // The cast is unchecked and relies on the contents written above being a proxy. A null stays
    // null through it, so the assertion that follows still catches missing contents.
    auto* pProxy = static_cast<XUniformProxy*>(read->GetContents());
    ASSERT_NE(pProxy, nullptr);
    EXPECT_TRUE(pProxy->IsChanged()) << "a loaded proxy looks its uniform up again";
    ASSERT_NE(pProxy->GetUniform(), nullptr);
    EXPECT_STREQ(pProxy->GetUniform()->GetName().CStr(), "Fade");

    QelPtr<XUniformTextureSize> size = New<XUniformTextureSize>();
    size->SetTextureMap(New<XTextureMap>());
    QelPtr<XUniformLightData> light = New<XUniformLightData>();
    light->SetLightDataHandles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    light->SetLightName("Key");
    light->SetLightIndex(2);
    // Checked before writing, so that the zero count after loading is known to come from the
    // archive and not from a setter that stored nothing.
    EXPECT_EQ(light->GetLightDataHandleCount(), 11u);
    EXPECT_EQ(light->GetLightDataHandles()[10], 11u);

    QelPtr<XUniformTextureSize> sizeRead = ReadArchive<XUniformTextureSize>(WriteArchive(size));
    ASSERT_NE(sizeRead, nullptr);
    EXPECT_EQ(sizeRead->GetTextureMap(), nullptr);
    QelPtr<XUniformLightData> lightRead = ReadArchive<XUniformLightData>(WriteArchive(light));
    ASSERT_NE(lightRead, nullptr);
    EXPECT_EQ(lightRead->GetLightDataHandleCount(), 0u);
    EXPECT_STREQ(lightRead->GetLightName().CStr(), "Key");
    EXPECT_EQ(lightRead->GetLightIndex(), 2u);
}

TEST(SceneUniforms, OlderArchivesDropTheStoredHandles)
{
    QelPtr<XUniformInstance> instance = New<XUniformInstance>();
    ScriptedInputStream instanceIn;
    instanceIn.versions[&XUniformInstance::c_class] = 1;
    instanceIn.values = {"CTNR", "0", "0", "0", "1234"};
    ASSERT_EQ(instance->Read(&instanceIn), S_OK);
    // The old handle value, 1234, must be consumed even though it is discarded. If it stayed in
    // the stream, whatever is read next would start one value too early.
    EXPECT_TRUE(instanceIn.values.empty());
    EXPECT_EQ(instance->GetParameterHandle(), 0u);

    // Version 1: the old handles, then the index; no name. Version 2 adds the name's absence only.
    struct Case
    {
        // The values that follow the common leading ones for each version. In version 1 the "2"
        // counts the handles "77" and "88", and "5" is the index; version 3 adds the name after
        // the index.
        uint8_t uVersion;
        std::vector<std::string> values;
        const char* pszName;
    };
    const Case cases[] = {
        {1, {"2", "77", "88", "5"}, ""},
        {2, {"5"}, ""},
        {3, {"5", "Key"}, "Key"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so an index or name read by an earlier version cannot satisfy
        // the checks of a later one.
        QelPtr<XUniformLightData> light = New<XUniformLightData>();
        ScriptedInputStream in;
        in.versions[&XUniformLightData::c_class] = c.uVersion;
        in.values = {"CTNR", "0", "0", "0"};
        in.values.insert(in.values.end(), c.values.begin(), c.values.end());
        // The version is a uint8_t, which would print as a character, so it is converted to int
        // for the message.
        ASSERT_EQ(light->Read(&in), S_OK) << int(c.uVersion);
        // For version 1 this holds only if the count and both handles were skipped; otherwise the
        // index would come from "2", "77" or "88".
        EXPECT_EQ(light->GetLightIndex(), 5u) << int(c.uVersion);
        EXPECT_STREQ(light->GetLightName().CStr(), c.pszName);
        EXPECT_EQ(light->GetLightDataHandleCount(), 0u);
    }
}

}  // namespace
