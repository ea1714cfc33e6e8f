// The fade manager: colour and volume fades on an injected real-time clock, their ends, stops and
// frozen states, the "Fade" instance with its shape and visibility, and the three script natives.

#include "Grubs/tests/CustomResourceTestSupport.h"
#include "Grubs/tests/GameScriptTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameScriptRegistration.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Stack.h"
#include "QelScript/tests/ScriptTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XRm/XCustomInstance.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GrubsTest {
namespace {

using QelScript::Value;

uint32_t g_uFadeNow = 0;
// Stands still until a test moves it, so readings within one call agree and the elapsed time is
// exact.
uint32_t FadeTestClock()
{
    return g_uFadeNow;
}

// A volume no fade sets: a category still at it was left alone.
constexpr float kUntouchedVolume = 0.123f;

// Black and clear differ only in alpha, so a fade from one to the other has an alpha of 1 minus
// its progress.
constexpr XColor4f kBlack = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr XColor4f kClear = {0.0f, 0.0f, 0.0f, 0.0f};

void ExpectColour(const XColor4f& actual, const XColor4f& expected, const std::string& where)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << where;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << where;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << where;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << where;
}

// The manager on the test clock, over the game's sound with every category at a volume no fade
// sets.
class FadeManTest : public ::testing::Test
{
protected:
    // The sound and the test clock are in place before the manager is made, so it never runs on
    // the real clock.
    void SetUp() override
    {
        SoundTestScope::Options options;
        options.bSoundMan = false;
        options.bRegisterSoundClass = false;
        sound = std::make_unique<SoundTestScope>(std::vector<SoundTestEvent>{}, options);
        MarkVolumes();
        g_uFadeNow = 10000;
        m_pfnOldClock = FadeMan::SetClock(&FadeTestClock);
        fade = new FadeMan();
    }

    // The manager goes first, while the sound it sets and the clock it reads still exist. The
    // saved clock then returns for other tests.
    void TearDown() override
    {
        fade = nullptr;
        FadeMan::SetClock(m_pfnOldClock);
        sound.reset();
    }

    // The clock has to move before the update. The argument stays 0 throughout, as progress comes
    // from the clock and not from the time passed in.
    void UpdateAt(uint32_t uNow)
    {
        g_uFadeNow = uNow;
        fade->GraphicalUpdate(0);
    }

    // Called again after a step that may set the volume, so that a later change can be pinned on
    // what follows.
    void MarkVolumes()
    {
        for (uint32_t u = 0; u < kAudioCategoryCount; ++u) sound->Audio().SetCategoryVolume(u, kUntouchedVolume);
    }
    float Volume(uint32_t uCategory = kAudioCategory_Master) const { return sound->Audio().GetCategoryVolume(uCategory); }
    // Exact comparison works because the same constant is stored and read back without arithmetic.
    bool IsVolumeUntouched() const { return Volume() == kUntouchedVolume; }

    std::unique_ptr<SoundTestScope> sound;
    QelPtr<FadeMan> fade;

private:
    FadeMan::Clock m_pfnOldClock = nullptr;
};

TEST_F(FadeManTest, AColourFadeFollowsTheClockToItsEnd)
{
    EXPECT_EQ(fade->GetUpdateFlags(), BaseTask::kUpdateFlagGraphical);
    // A manager that has not started a fade counts as finished.
    EXPECT_TRUE(fade->IsFadeFinished());
    // Starts at 10000 and lasts 1000, so at 10250 the progress is 250 / 1000 = 0.25. Red has then
    // gone a quarter of the way to 1, green is 0.125 on its way to 0.5, and alpha has dropped from
    // 1 to 0.75.
    fade->StartColourFade({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.0f}, 1000, "PostProcess:Fade");
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Colour);

    const struct
    {
        uint32_t uNow;
        float fProgress;
        XColor4f colour;
        bool bFinished;
    } steps[] = {
        {10000, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, false},
        {10250, 0.25f, {0.25f, 0.125f, 0.0f, 0.75f}, false},
        {10500, 0.5f, {0.5f, 0.25f, 0.0f, 0.5f}, false},
        {11000, 1.0f, {1.0f, 0.5f, 0.0f, 0.0f}, true},
    };
    for (const auto& step : steps) {
        UpdateAt(step.uNow);
        const std::string where = "at " + std::to_string(step.uNow);
        EXPECT_FLOAT_EQ(fade->GetProgress(), step.fProgress) << where;
        ExpectColour(fade->GetCurrentColour(), step.colour, where);
        EXPECT_EQ(fade->IsFadeFinished(), step.bFinished) << where;
    }
    // Far past the end, at ten times the length; without a limit on the progress the colour would
    // run on beyond its end value.
    UpdateAt(20000);
    ExpectColour(fade->GetCurrentColour(), {1.0f, 0.5f, 0.0f, 0.0f}, "a finished fade stays where it ended");
    EXPECT_TRUE(IsVolumeUntouched()) << "a colour fade leaves the volume alone";
}

TEST_F(FadeManTest, AFadeOfNoLengthEndsOnTheFirstUpdateAtItsEndValues)
{
    fade->StartColourAndVolumeFade(kBlack, {0.2f, 0.4f, 0.6f, 0.8f}, 0, "PostProcess:Fade", 1.0f, 0.25f);
    // The clock has not moved since the start, so elapsed time and length are both 0. The fade
    // must still count as complete with a progress of 1.
    UpdateAt(10000);
    EXPECT_TRUE(fade->IsFadeFinished());
    EXPECT_FLOAT_EQ(fade->GetProgress(), 1.0f);
    ExpectColour(fade->GetCurrentColour(), {0.2f, 0.4f, 0.6f, 0.8f}, "no NaN from 0/0");
    EXPECT_FALSE(std::isnan(Volume()));
    EXPECT_FLOAT_EQ(Volume(), 0.25f);
}

// The volume is the start value plus or minus the progress, held at the end value; it is not
// scaled to the range. From 0.5 to 1.0 at a quarter of the time it is 0.5 + 0.25 = 0.75, where a
// scaled fade would give 0.625. At 750 the sum would be 1.25, so it is held at 1.0.
TEST_F(FadeManTest, TheVolumeMovesByTheProgressItselfAndStopsAtItsEnd)
{
    const struct
    {
        float fStart, fEnd;
        uint32_t uElapsed;
        float fVolume;
    } cases[] = {
        // Rising by half the range: the end is reached at half the time.
        {0.5f, 1.0f, 250, 0.75f},
        {0.5f, 1.0f, 500, 1.0f},
        {0.5f, 1.0f, 750, 1.0f},
        // Falling over the whole range: linear.
        {1.0f, 0.0f, 250, 0.75f},
        {1.0f, 0.0f, 500, 0.5f},
        {1.0f, 0.0f, 1000, 0.0f},
    };
    for (const auto& c : cases) {
        // Puts the clock back so that each case starts at 10000 and its elapsed time can simply be
        // added.
        g_uFadeNow = 10000;
        fade->StartVolumeFade(c.fStart, c.fEnd, 1000);
        // Has to follow the start: a case may leave its fade running, and starting the next one
        // first sets the old fade's end volume.
        MarkVolumes();
        UpdateAt(10000 + c.uElapsed);
        EXPECT_FLOAT_EQ(Volume(), c.fVolume) << c.fStart << " -> " << c.fEnd << " after " << c.uElapsed;
        // Only "master": music, effects and narration are left as they are.
        for (uint32_t u : {kAudioCategory_Music, kAudioCategory_SFX, kAudioCategory_Speech})
            EXPECT_EQ(Volume(u), kUntouchedVolume) << u;
    }
}

TEST_F(FadeManTest, VolumesOutsideTheRangeAreReportedAndUsed)
{
    QelAssertCapture asserts;
    // With no length the fade goes to its end value on the first update, so the 1.5 is what gets
    // handed to the audio.
    fade->StartVolumeFade(0.5f, 1.5f, 0);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Entries()[0].condition,
              "(rStartVol >= 0.0f) && (rStartVol <= 1.0f) && (rVolEnd >= 0.0f) && (rVolEnd <= 1.0f)");
    UpdateAt(10000);
    EXPECT_FLOAT_EQ(Volume(), 1.0f) << "handed on as it is, and held to 1 by the audio manager";
}

TEST_F(FadeManTest, ACombinedFadeRunsBothFromTheVolumeFadesStart)
{
    // A clock that moves on at every reading shows which start time the fade kept.
    static uint32_t s_uTicks = 0;
    // Set here and not only at its definition, since a static keeps its value when the test is
    // repeated in one process. Being static also lets the lambda use it without a capture and so
    // convert to a plain function pointer.
    s_uTicks = 10000;
    FadeMan::SetClock([] { return s_uTicks += 100; });
    fade->StartColourAndVolumeFade(kBlack, kClear, 1000, "PostProcess:Fade", 0.0f, 1.0f);
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Colour | FadeMan::kFlag_Volume);
    // The last reading taken while starting. If the fade had kept an earlier one, its progress
    // would come out at least 100 / 1000 = 0.1 higher than the value worked out below.
    const uint32_t uVolumeStart = s_uTicks;
    fade->GraphicalUpdate(0);
    // Worked out from the readings instead of a fixed number. With one reading in the update it is
    // 100 / 1000 = 0.1.
    EXPECT_FLOAT_EQ(fade->GetProgress(), static_cast<float>(s_uTicks - uVolumeStart) / 1000.0f);
    EXPECT_FLOAT_EQ(fade->GetCurrentColour().a, 1.0f - fade->GetProgress());
    // The lambda is replaced at once; TearDown then puts back the clock saved in SetUp, not this
    // one.
    FadeMan::SetClock(&FadeTestClock);
}

TEST_F(FadeManTest, ANewFadeOrAStopFinishesTheRunningOneAtItsEnd)
{
    fade->StartVolumeFade(0.2f, 0.8f, 1000);
    UpdateAt(10250);
    // 0.2 plus a progress of 0.25, well short of the end at 0.8.
    EXPECT_FLOAT_EQ(Volume(), 0.45f);
    fade->StartColourFade(kBlack, kClear, 1000, "PostProcess:Fade");
    // No update has run since, so the jump to 0.8 comes from starting the next fade.
    EXPECT_FLOAT_EQ(Volume(), 0.8f) << "the volume fade ends first";
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Colour);

    // Wipes out the 0.8 just set, so the stop below can be seen to leave the volume alone while
    // only a colour fade runs.
    MarkVolumes();
    fade->StopFade();
    EXPECT_TRUE(fade->IsFadeFinished());
    EXPECT_TRUE(IsVolumeUntouched()) << "only a running volume fade sets the volume";
}

TEST_F(FadeManTest, CopyingTheStateFreezesTheFadesWhereTheyStand)
{
    fade->StartColourAndVolumeFade(kBlack, kClear, 1000, "PostProcess:Fade", 1.0f, 0.0f);
    UpdateAt(10400);
    // A copy, taken at 400 of 1000 where alpha is 1 - 0.4 = 0.6, to compare with after the freeze.
    const XColor4f held = fade->GetCurrentColour();
    EXPECT_FLOAT_EQ(held.a, 0.6f);
    fade->CopyFadeState();
    EXPECT_TRUE(fade->IsFadeFinished());
    MarkVolumes();
    // Past the old end at 11000. A fade still running would show clear here and set the volume to
    // 0.
    UpdateAt(12000);
    ExpectColour(fade->GetCurrentColour(), held, "frozen");
    // A later stop has nothing to finish, so nothing jumps to the old end values.
    fade->StopFade();
    // Covers both the late update and the stop, since the volumes were marked before either.
    EXPECT_TRUE(IsVolumeUntouched());
    ExpectColour(fade->GetCurrentColour(), held, "after a stop");
}

TEST_F(FadeManTest, TheManagerIsASingleton)
{
    EXPECT_EQ(FadeMan::GetInstance(), fade);
    {
        // Declared before the second manager, so it is destroyed after it and also takes in a
        // report made while that one goes.
        QelAssertCapture asserts;
        const QelPtr<FadeMan> pSecond = new FadeMan();
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Entries()[0].condition, "c_pTheInstance == 0");
    }
    // The second manager has been made and destroyed by now. Neither step may replace or clear the
    // pointer to the first.
    EXPECT_EQ(FadeMan::GetInstance(), fade);
    fade = nullptr;
    EXPECT_EQ(FadeMan::GetInstance(), nullptr);
}

// ---- The fade's shape ---------------------------------------------------------------------------

class FadeShapeTest : public CustomResourceTest
{
protected:
    void SetUp() override
    {
        CustomResourceTest::SetUp();
        g_uFadeNow = 10000;
        m_pfnOldClock = FadeMan::SetClock(&FadeTestClock);
        // The bundle only has to be loaded by the time a colour fade starts, as the manager makes
        // its instance then and not in its constructor.
        LoadCustomBundle("Startup", {{"Fade", "CreateRootNode", "CreateFadeGeometry", XCustomDescriptor::kCustomFlagsOwnCopy}});
        fade = new FadeMan();
    }

    void TearDown() override
    {
        // Releases the manager, and with it its hold on the fade's instance, before the base
        // fixture takes the resources down.
        fade = nullptr;
        FadeMan::SetClock(m_pfnOldClock);
        CustomResourceTest::TearDown();
    }

    void UpdateAt(uint32_t uNow)
    {
        g_uFadeNow = uNow;
        fade->GraphicalUpdate(0);
    }

    // False both for a hidden instance and for none at all; tests that need to tell them apart
    // look at the instance too.
    bool Visible() const { return fade->GetFadeInstance() && fade->GetFadeInstance()->GetVisible(); }

    // Alpha is in w. Without a uniform the answer is a zero vector, which reads as clear.
    XVector4f UniformColour() const
    {
        XUniformVector4f* pUniform = fade->GetFadeColourUniform();
        return pUniform ? pUniform->GetValue() : XVector4f{};
    }

    // Answers null if a step of the path fails: the instance is not a custom one, its child is no
    // interior node, or the root does not have exactly one child. A result that is not null
    // therefore also proves that the shape was added once.
    static XPsShape* FadeShape(IXResourceInstance* pInstance)
    {
        auto* pCustom = QelDynamicCast<XCustomInstance>(pInstance);
        auto* pRoot = pCustom ? QelDynamicCast<XInteriorNode>(pCustom->GetChild()) : nullptr;
        if (!pRoot || pRoot->GetChildCount() != 1) return nullptr;
        return QelDynamicCast<XPsShape>(static_cast<XContainer*>(pRoot->GetChild(0)));
    }

    QelPtr<FadeMan> fade;

private:
    FadeMan::Clock m_pfnOldClock = nullptr;
};

TEST_F(FadeShapeTest, TheFirstColourFadeBuildsTheFullScreenShapeInItsLayers)
{
    EXPECT_EQ(fade->GetFadeInstance(), nullptr);
    fade->StartColourFade(kBlack, kClear, 500, "PostProcess:Fade");
    IXResourceInstance* pInstance = fade->GetFadeInstance();
    ASSERT_NE(pInstance, nullptr);
    EXPECT_STREQ(pInstance->GetLayers().CStr(), "PostProcess:Fade");
    EXPECT_TRUE(Visible());

    XPsShape* pShape = FadeShape(pInstance);
    ASSERT_NE(pShape, nullptr);
    EXPECT_STREQ(pShape->GetName().CStr(), "FadeShape");
    EXPECT_NE(QelDynamicCast<XFullScreenQuad>(static_cast<XContainer*>(pShape->GetGeometry())), nullptr);
    auto* pShader = QelDynamicCast<XPsShaderInstance>(static_cast<XContainer*>(pShape->GetShader()));
    ASSERT_NE(pShader, nullptr);
    // Program 0 is the vertex program, borrowed from the smoke, and program 1 is the fade's own
    // fragment program.
    const char* const kPrograms[] = {"Root.SmokeFluid.TransformSmoke.Vert", "Root.Fade.Frag"};
    for (uint32_t i = 0; i < 2; ++i) {
        auto* pProgram = QelDynamicCast<XPsProgReference>(static_cast<XContainer*>(pShader->GetPrototype()->GetProgram(i)));
        ASSERT_NE(pProgram, nullptr);
        EXPECT_STREQ(pProgram->GetName().CStr(), kPrograms[i]);
    }
    XUniformInstance* pUniform = XPsShaderInstance::FindUniform(pShader, "FadeColour");
    ASSERT_NE(pUniform, nullptr);
    // The same object, not an equal one: that is how a colour the manager writes reaches the
    // shader without another lookup.
    EXPECT_EQ(pUniform->GetContents(), fade->GetFadeColourUniform());

    // Drawn over the frame whatever its depth, blended by alpha.
    const auto attribute = [pShader](const QelClass* pClass) {
        // A negative index means the shader has no such attribute. It is caught before the cast,
        // which would turn -1 into a huge unsigned index.
        const int32_t n = XShader::FindAttribute(pShader, pClass);
        return n < 0 ? nullptr : pShader->GetShaderAttribute(static_cast<uint32_t>(n));
    };
    // The lookup went by class, so the static casts fit what comes back. A missing attribute stays
    // null through the cast and stops the test at the assertion below.
    auto* pDepth = static_cast<XDepthTest*>(attribute(&XDepthTest::c_class));
    auto* pBlend = static_cast<XBlendModeGL*>(attribute(&XBlendModeGL::c_class));
    auto* pCull = static_cast<XCullFace*>(attribute(&XCullFace::c_class));
    ASSERT_TRUE(pDepth && pBlend && pCull && attribute(&XZBufferWriteEnable::c_class) && attribute(&XAlphaTest::c_class));
    EXPECT_EQ(pDepth->GetCompareFunction(), kCompareFunctionAlways);
    EXPECT_EQ(pBlend->GetSourceFactor(), kBlendFactorSrcAlpha);
    EXPECT_EQ(pBlend->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
    EXPECT_EQ(pCull->GetCullMode(), kCullModeOff);

    // The uniform carries the start colour at once and the fade's colour every update.
    EXPECT_FLOAT_EQ(UniformColour().w, 1.0f);
    UpdateAt(10250);
    // 250 of 500 is half the fade, so alpha has gone from 1 to 0.5.
    EXPECT_FLOAT_EQ(UniformColour().w, 0.5f);
}

// The limit lies at an end alpha of 0.01: 0.009 is hidden when the fade ends, while 0.01 itself
// stays. The third case also shows that a new fade brings back a shape that the one before had
// hidden.
TEST_F(FadeShapeTest, AFadeToAlmostClearHidesTheShapeAndAVisibleEndKeepsIt)
{
    const struct
    {
        float fEndAlpha;
        bool bVisible;
    } cases[] = {{0.0f, false}, {0.009f, false}, {0.01f, true}, {1.0f, true}};
    for (const auto& c : cases) {
        fade->StartColourFade(kBlack, {0.0f, 0.0f, 0.0f, c.fEndAlpha}, 100, "PostProcess:Fade");
        // Time runs on from case to case, 10100, 10200 and so forth, so each fade ends exactly 100
        // after its own start.
        UpdateAt(g_uFadeNow + 100);
        EXPECT_TRUE(fade->IsFadeFinished());
        EXPECT_EQ(Visible(), c.bVisible) << c.fEndAlpha;
    }
    // Ends in full black, which would stay visible at a normal end as in the last case. Hiding it
    // is thus the work of StopFade.
    fade->StartColourFade(kBlack, kBlack, 100, "PostProcess:Fade");
    fade->StopFade();
    EXPECT_FALSE(Visible()) << "a stop hides the shape";
    EXPECT_FLOAT_EQ(UniformColour().w, 1.0f) << "at the end colour";
}

TEST_F(FadeShapeTest, AnotherLayerListMakesTheInstanceAnewWithOneShape)
{
    fade->StartColourFade(kBlack, kClear, 500, "PostProcess:Fade");
    // Holds a reference of its own, so the first instance stays alive after the manager has
    // changed to another.
    const QelPtr<IXResourceInstance> pFirst = fade->GetFadeInstance();
    fade->StartColourFade(kBlack, kClear, 500, "PostProcess:Fade");
    EXPECT_EQ(fade->GetFadeInstance(), pFirst) << "the same list keeps the instance";

    fade->StartColourFade(kClear, kClear, 500, "PostProcess:Popup1");
    IXResourceInstance* pSecond = fade->GetFadeInstance();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->GetLayers().CStr(), "PostProcess:Popup1");
    // The second instance must have its own single shape: null here would mean that it got none or
    // more than one.
    ASSERT_NE(FadeShape(pSecond), nullptr) << "exactly one shape in the new instance";
    XUniformInstance* pUniform =
        XPsShaderInstance::FindUniform(static_cast<XPsShaderInstance*>(FadeShape(pSecond)->GetShader()), "FadeColour");
    ASSERT_NE(pUniform, nullptr);
    // A manager still holding the first shape's uniform would go on computing colours that no
    // longer reach the screen.
    EXPECT_EQ(pUniform->GetContents(), fade->GetFadeColourUniform()) << "the manager follows the new shape's uniform";
}

TEST_F(FadeShapeTest, TheOverlaySwitchHidesTheShapeWithoutTouchingTheFade)
{
    fade->StartColourFade(kBlack, {0.0f, 0.0f, 0.0f, 0.5f}, 1000, "PostProcess:Fade");
    fade->SetOverlayEnabled(false);
    EXPECT_FALSE(Visible());
    // Half of the way from 1 to 0.5 gives an alpha of 0.75. The update must neither stop for the
    // switch nor show the shape again.
    UpdateAt(10500);
    EXPECT_FALSE(fade->IsFadeFinished());
    EXPECT_FLOAT_EQ(UniformColour().w, 0.75f) << "the fade runs on";
    EXPECT_FALSE(Visible());
    fade->SetOverlayEnabled(true);
    EXPECT_TRUE(Visible());

    // Enabled again after the fade hid its shape, the shape stays hidden.
    fade->StartColourFade(kBlack, kClear, 0, "PostProcess:Fade");
    fade->SetOverlayEnabled(false);
    // The fade has no length, so this update ends it at clear and hides the shape while the switch
    // is off as well. Turning the switch back on lifts only one of the two reasons for hiding.
    UpdateAt(10600);
    fade->SetOverlayEnabled(true);
    EXPECT_FALSE(Visible());

    fade->ClearFadeColour();
    EXPECT_FLOAT_EQ(UniformColour().w, 0.0f);
    fade->ReleaseFadeInstance();
    EXPECT_EQ(fade->GetFadeInstance(), nullptr);
}

TEST_F(FadeShapeTest, WithoutTheResourceAFadeStillComputesItsColour)
{
    // Done before the first fade, while the manager has no instance yet, so the fade finds nothing
    // to make one from.
    UnloadCustomBundle("Startup");
    fade->StartColourFade(kBlack, kClear, 1000, "PostProcess:Fade");
    EXPECT_EQ(fade->GetFadeInstance(), nullptr);
    UpdateAt(10500);
    // The colour comes from the clock alone, so a missing shape costs only the picture: 500 of
    // 1000 still gives 0.5.
    EXPECT_FLOAT_EQ(fade->GetCurrentColour().a, 0.5f);
}

// ---- Script natives ---------------------------------------------------------------------------

class FadeScriptTest : public FadeManTest
{
protected:
    void SetUp() override
    {
        FadeManTest::SetUp();
        // Failures are kept for the whole process, so those of earlier tests are dropped before
        // this one counts its own.
        QelScript::ClearFailures();
    }

    // Plays the part of the script runtime: the arguments are pushed in their declared order, the
    // call is opened with their count, and the thunk reads them from there. Each call has a new
    // stack, so nothing is carried over from the last.
    HRESULT Call(QelScript::NativeThunk pfnThunk, const std::vector<Value>& arguments)
    {
        QelScript::Stack stack;
        for (const Value& value : arguments) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(arguments.size()));
        const HRESULT hr = pfnThunk(stack);
        stack.EndCall();
        return hr;
    }

    // Reading also clears, so each check sees only the failures since the one before.
    static std::vector<std::string> ScriptFailures()
    {
        std::vector<std::string> texts = QelScriptTest::Failures();
        QelScript::ClearFailures();
        return texts;
    }

    static std::vector<Value> Floats(std::initializer_list<float> values)
    {
        std::vector<Value> out;
        for (float f : values) out.push_back(Value::FromFloat(f));
        return out;
    }
};

TEST_F(FadeScriptTest, TheNativesReadTheirNamedArgumentsAndStartTheirFades)
{
    // Four floats for the start colour, four for the end colour, and the length last as an
    // unsigned integer.
    std::vector<Value> colour = Floats({0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
    colour.push_back(Value::FromUint(400));
    ASSERT_EQ(Call(&FadeMan::ScriptStartColourFadeHookThunk, colour), S_OK);
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Colour);
    // 100 of 400 is a progress of 0.25: the colours rise to 0.25 and alpha falls to 0.75.
    UpdateAt(10100);
    ExpectColour(fade->GetCurrentColour(), {0.25f, 0.25f, 0.25f, 0.75f}, "colour hook");

    std::vector<Value> volume = Floats({1.0f, 0.5f});
    volume.push_back(Value::FromUint(1000));
    ASSERT_EQ(Call(&FadeMan::ScriptStartVolumeFadeHookThunk, volume), S_OK);
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Volume);
    // This fade began at 10100, where the clock stood, so 250 of 1000 have passed. The volume
    // falls by the progress itself, 1.0 - 0.25 = 0.75.
    UpdateAt(10350);
    EXPECT_FLOAT_EQ(Volume(), 0.75f);

    // Start colour, end colour, then start and end volume. The length of 0 pushed after them makes
    // the update at the unchanged time land on the end values.
    std::vector<Value> both = Floats({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f});
    both.push_back(Value::FromUint(0));
    ASSERT_EQ(Call(&FadeMan::ScriptStartColourAndVolumeFadeThunk, both), S_OK);
    EXPECT_EQ(fade->GetFlags(), FadeMan::kFlag_Colour | FadeMan::kFlag_Volume);
    UpdateAt(10350);
    EXPECT_FLOAT_EQ(fade->GetCurrentColour().a, 1.0f);
    EXPECT_FLOAT_EQ(Volume(), 1.0f);
    EXPECT_TRUE(ScriptFailures().empty());
}

TEST_F(FadeScriptTest, AReadFailureIsAnsweredAndWithoutAManagerTheThunksFail)
{
    std::vector<Value> colour = Floats({0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
    // A text where the length belongs. The eight colour values before it are good, so this shows
    // that the native reads all its arguments before it starts anything.
    colour.push_back(Value::FromText("soon"));
    EXPECT_TRUE(XFAILED(Call(&FadeMan::ScriptStartColourFadeHookThunk, colour)));
    EXPECT_TRUE(fade->IsFadeFinished()) << "nothing starts on a bad argument";
    // Also empties the list, which the exact comparisons in the loop below rely on.
    EXPECT_FALSE(ScriptFailures().empty());

    fade = nullptr;
    const struct
    {
        QelScript::NativeThunk pfnThunk;
        const char* pszName;
    } thunks[] = {
        {&FadeMan::ScriptStartColourFadeHookThunk, "ScriptStartColourFadeHookThunk"},
        {&FadeMan::ScriptStartVolumeFadeHookThunk, "ScriptStartVolumeFadeHookThunk"},
        {&FadeMan::ScriptStartColourAndVolumeFadeThunk, "ScriptStartColourAndVolumeFadeThunk"},
    };
    for (const auto& thunk : thunks) {
        // No arguments are pushed, yet the only failure named is the missing manager, so the
        // thunks look for the manager before they read the stack.
        EXPECT_EQ(Call(thunk.pfnThunk, {}), E_FAIL);
        EXPECT_EQ(ScriptFailures(), std::vector<std::string>{std::string(thunk.pszName) +
                                                             " : *** FAILURE ***\n...there is no FadeMan instance\n"});
    }
}

TEST_F(FadeScriptTest, TheRuntimesStartEntersTheThreeNatives)
{
    // Pairs the name a script calls with its thunk. The script names carry neither the "Script" in
    // front nor the "Hook" that two of the thunks have, so a mix-up would not show from the names
    // alone.
    ExpectGameScriptNatives({
        {"StartColourFade", &FadeMan::ScriptStartColourFadeHookThunk},
        {"StartVolumeFade", &FadeMan::ScriptStartVolumeFadeHookThunk},
        {"StartColourAndVolumeFade", &FadeMan::ScriptStartColourAndVolumeFadeThunk},
    });
    EXPECT_TRUE(ScriptFailures().empty());
}

}  // namespace
}  // namespace GrubsTest
