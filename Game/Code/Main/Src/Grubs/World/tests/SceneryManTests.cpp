// Scripted scenery: the pools and their limits, handles and serials, the object hooks' answers,
// chains hanging on objects that burst, the frame readers and the saved run.

#include "Grubs/Physics/tests/CompiledShapeSupport.h"

#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/World/SceneryMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using QelScript::Value;

class SceneryManTest : public PhysicsTest::CompiledShapeTest
{
protected:
    // The order matters: the base fixture comes first, then the world, then the shape, then the
    // two templates that name the shape, and last the manager, whose spawn hooks look up "Crate"
    // and "Cog" by those names.
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        QelScript::ClearFailures();
        Start(512, 512, [](int, int) { return false; });
        StoreShape("CrateShape", PhysicsTest::BoxImage(16, 4.0f, 4.0f));
        man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText("Crate", "CrateShape", 5.0f)));
        man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText("Cog", "CrateShape", 4.0f)));
        scenery = new SceneryMan();
        scenery->Start();
        // The pooled objects read game options this fixture does not load.
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        // The manager is let go before the base fixture is taken down, the reverse of the order in
        // SetUp.
        scenery = nullptr;
        QelScript::ClearFailures();
        CompiledShapeTest::TearDown();
    }

    // Reading also empties the list, so a second call in the same test returns only what was
    // reported since the first.
    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }
    // Runs a hook the way a script call would: the arguments are pushed in order, the call is
    // opened over them, and afterwards each slot is copied back into the frame. Hooks answer by
    // writing to an argument, so callers leave a placeholder there and read it after the call.
    static HRESULT Call(QelScript::NativeThunk pfnThunk, std::vector<Value>& frame)
    {
        QelScript::Stack stack;
        for (const Value& value : frame) stack.Push(value);
        stack.BeginCall(static_cast<uint32_t>(frame.size()));
        const HRESULT hr = pfnThunk(stack);
        // The slots are read before EndCall closes the frame they belong to.
        for (uint32_t i = 0; i < frame.size(); ++i) frame[i] = stack.At(i);
        stack.EndCall();
        return hr;
    }
    // A value that cannot be read as a number leaves 0xDEAD, which no test expects, so the
    // comparison at the caller fails visibly.
    static uint32_t Uint(const Value& value)
    {
        uint32_t u = 0xDEADu;
        value.GetUint(u);
        return u;
    }
    static bool Bool(const Value& value)
    {
        bool b = false;
        EXPECT_EQ(value.GetBool(b), S_OK);
        return b;
    }

    // A crate through the hook at (x, y); its handle, or 0 when refused.
    uint32_t SpawnCrate(float x, float y)
    {
        // The last value is the slot for the handle. Zero can stand for a refusal because even the
        // first handle, slot 0 with serial 1, is 0x00010000.
        std::vector<Value> frame = {Value::FromText("Crate"), Value::FromFloat(x), Value::FromFloat(y),
                                    Value::FromFloat(0.0f),   Value::FromFloat(-1.0f), Value::FromUint(0)};
        return Call(&SceneryMan::ScriptSpawnPhysicsObjectHookThunk, frame) == S_OK ? Uint(frame[5]) : 0;
    }
    uint32_t SpawnCog(float x, float y)
    {
        // The anchor hook takes eight arguments and returns the handle in the last one, index 7.
        std::vector<Value> frame = {Value::FromText("Cog"),  Value::FromFloat(x),   Value::FromFloat(y),
                                    Value::FromFloat(0.0f),  Value::FromBool(true), Value::FromBool(false),
                                    Value::FromBool(false),  Value::FromUint(0)};
        return Call(&SceneryMan::ScriptSpawnAnchorHookThunk, frame) == S_OK ? Uint(frame[7]) : 0;
    }
    HRESULT StartChain(uint32_t uObject, std::vector<Value>* pOut = nullptr)
    {
        // The chain's index comes back in the last argument. It starts as 99, far above the
        // largest index 9, so a hook that wrote nothing could not pass for a success.
        std::vector<Value> frame = {Value::FromUint(uObject), Value::FromFloat(0.0f), Value::FromFloat(0.0f),
                                    Value::FromFloat(100.0f), Value::FromFloat(100.0f), Value::FromUint(3),
                                    Value::FromText("rope"),  Value::FromUint(99)};
        const HRESULT hr = Call(&SceneryMan::ScriptStartChainHookThunk, frame);
        if (pOut) *pOut = frame;
        return hr;
    }

    // The hooks are static and find the manager by themselves, so setting this pointer to null is
    // how a test makes them run without one.
    QelPtr<SceneryMan> scenery;
};

TEST_F(SceneryManTest, PoolsRefuseTheTwentiethObjectEighteenthAnchorAndEleventhChain)
{
    std::vector<uint32_t> crates;
    // A handle holds the slot in its low 16 bits and the slot's serial above them. The nineteenth
    // crate is in slot 18 with serial 1, which gives 0x00010012.
    for (uint32_t i = 0; i < 19; ++i) crates.push_back(SpawnCrate(10.0f + 12.0f * static_cast<float>(i), 200.0f));
    EXPECT_EQ(crates[0], 0x00010000u);
    EXPECT_EQ(crates[18], 0x00010012u);
    EXPECT_EQ(SpawnCrate(10.0f, 10.0f), 0u);
    // Anchors share the slot numbering and follow the 19 physics objects, so they fill slots 19 to
    // 35 and the last handle is 0x00010023. Each kind has its own limit.
    for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(SpawnCog(10.0f + 12.0f * static_cast<float>(i), 100.0f), (19u + i) | 0x10000u);
    EXPECT_EQ(SpawnCog(10.0f, 10.0f), 0u);
    EXPECT_EQ(Failures(), (std::vector<std::string>{"SceneryMan::Spawn : *** FAILURE ***\n\t...too many physics objects in use\n",
                                                    "SceneryMan::SpawnAnchor : *** FAILURE ***\n\t...too many anchor objects in use\n"}));

    // The chain end stores the bare slot number, not the handle: crate 3 has the handle 0x00010003
    // and is stored as 3.
    for (uint32_t i = 0; i < 10; ++i) {
        std::vector<Value> out;
        ASSERT_EQ(StartChain(crates[i], &out), S_OK) << i;
        EXPECT_EQ(Uint(out[7]), i);
        EXPECT_EQ(scenery->GetLive().m_ChainEnds[i].m_First, static_cast<int32_t>(i));
    }
    QelAssertCapture capture;
    EXPECT_EQ(StartChain(crates[10]), E_FAIL);
    EXPECT_TRUE(capture.Saw("!\"SceneryMan::StartChain: No more free chains\""));

    // The run: 160 bytes and the flag; the padding stays zero.
    std::vector<uint8_t> block(scenery->GetDataSize(), 0xCD);
    ASSERT_EQ(block.size(), 161u);
    ASSERT_EQ(scenery->SaveLiveData(block.data()), 161u);
    // The run starts with one bit per slot, eight slots to a byte. With all 36 in use, byte 4 has
    // just its four lowest bits set, for slots 32 to 35, and the three bytes after it are padding.
    EXPECT_EQ(block[4], 0x0F) << "slots 32 to 35 in use";
    EXPECT_EQ(block[5] | block[6] | block[7], 0);
}

TEST_F(SceneryManTest, AHandleOutlivingItsObjectOrOutsideThePoolNamesNothing)
{
    const uint32_t uCrate = SpawnCrate(100.0f, 200.0f);
    const uint32_t uCog = SpawnCog(200.0f, 200.0f);
    // Bursting the crate frees slot 0, and the next spawn takes it with serial 2. The old handle
    // still names slot 0 but carries serial 1, which is how it is told apart from the new object.
    scenery->GetSlotObject(0)->Explode();
    EXPECT_FALSE(scenery->IsHandleValid(uCrate));
    const uint32_t uAgain = SpawnCrate(100.0f, 200.0f);
    EXPECT_EQ(uAgain, 0x00020000u) << "the slot again, its serial one up";

    QelAssertCapture capture;
    // Each hook with a stale handle, a slot beyond the pool and a slot never used.
    for (uint32_t uHandle : {uCrate, 0x00010024u, 0x0001FFFFu, 0x00010005u}) {
        std::vector<Value> health = {Value::FromUint(uHandle), Value::FromUint(10)};
        EXPECT_EQ(Call(&SceneryMan::ScriptSetPhysicsObjectHealthHookThunk, health), E_ABORT) << std::hex << uHandle;
        std::vector<Value> mass = {Value::FromUint(uHandle), Value::FromFloat(3.0f)};
        EXPECT_EQ(Call(&SceneryMan::ScriptSetPhysicsObjectMomentHookThunk, mass), E_ABORT);
        // For the check hook a dead handle is a normal question: it succeeds and answers false,
        // where the setters abort. The argument starts as true, so the false has to come from the
        // hook.
        std::vector<Value> check = {Value::FromUint(uHandle), Value::FromBool(true)};
        EXPECT_EQ(Call(&SceneryMan::ScriptCheckPhysicsObjectHookThunk, check), S_OK);
        EXPECT_FALSE(Bool(check[1]));
    }
    // Scripts may hold on to old handles, so these refusals neither assert nor report a failure.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(Failures().empty());

    // Anchor hooks on a physics object: visibility refuses it, the motor ignores it.
    std::vector<Value> visible = {Value::FromUint(uAgain), Value::FromBool(false)};
    EXPECT_EQ(Call(&SceneryMan::ScriptSetAnchorVisibilityHookThunk, visible), E_ABORT);
    EXPECT_TRUE(scenery->GetSlotObject(0)->IsVisible());
    std::vector<Value> motor = {Value::FromUint(uAgain), Value::FromFloat(5.0f), Value::FromFloat(1.0f), Value::FromBool(true)};
    EXPECT_EQ(Call(&SceneryMan::ScriptSetMotorSpeedHookThunk, motor), S_OK);
    motor[0] = Value::FromUint(uCog);
    EXPECT_EQ(Call(&SceneryMan::ScriptSetMotorSpeedHookThunk, motor), S_OK);
    // The cast relies on slot 19 being the first anchor slot; slots 0 to 18 hold plain physics
    // objects.
    EXPECT_GT(static_cast<Anchor*>(scenery->GetSlotObject(19))->GetAnchorLive().m_MotorTorque, 0.0f);
    visible[0] = Value::FromUint(uCog);
    EXPECT_EQ(Call(&SceneryMan::ScriptSetAnchorVisibilityHookThunk, visible), S_OK);
    EXPECT_FALSE(scenery->GetSlotObject(19)->IsVisible());

    // Health raises the maximum to at least the value.
    std::vector<Value> health = {Value::FromUint(uAgain), Value::FromUint(500)};
    EXPECT_EQ(Call(&SceneryMan::ScriptSetPhysicsObjectHealthHookThunk, health), S_OK);
    std::vector<Value> read = {Value::FromUint(uAgain), Value::FromUint(0)};
    EXPECT_EQ(Call(&SceneryMan::ScriptGetPhysicsObjectHealthHookThunk, read), S_OK);
    EXPECT_EQ(Uint(read[1]), 500u);
    EXPECT_EQ(scenery->GetSlotObject(0)->GetHealthCap(), 500);
}

TEST_F(SceneryManTest, TheRectangleTestIsStrictOnEveryEdge)
{
    const uint32_t uCrate = SpawnCrate(100.0f, 200.0f);
    // The crate sits at (100, 200), and top is the larger y. The first row surrounds it; each of
    // the others moves one edge exactly onto it, which already counts as outside.
    const struct
    {
        float left, top, right, bottom;
        bool bInside;
    } cases[] = {
        {99.0f, 201.0f, 101.0f, 199.0f, true},
        {100.0f, 201.0f, 101.0f, 199.0f, false},
        {99.0f, 201.0f, 100.0f, 199.0f, false},
        {99.0f, 200.0f, 101.0f, 199.0f, false},
        {99.0f, 201.0f, 101.0f, 200.0f, false},
    };
    for (const auto& c : cases) {
        // The answer slot starts as the opposite of what is expected, so a hook that leaves it
        // alone fails in every row.
        std::vector<Value> frame = {Value::FromFloat(c.left),  Value::FromFloat(c.top),    Value::FromFloat(c.right),
                                    Value::FromFloat(c.bottom), Value::FromUint(uCrate), Value::FromBool(!c.bInside)};
        ASSERT_EQ(Call(&SceneryMan::ScriptIsPhysicsObjectInRectHookThunk, frame), S_OK);
        EXPECT_EQ(Bool(frame[5]), c.bInside) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}

TEST_F(SceneryManTest, AChainWhoseEndObjectBurstsIsRemovedAndItsIndexServesTheNextStart)
{
    const uint32_t uFirst = SpawnCrate(100.0f, 200.0f);
    const uint32_t uSecond = SpawnCrate(200.0f, 200.0f);
    std::vector<Value> add = {Value::FromUint(uFirst),  Value::FromFloat(0.0f), Value::FromFloat(0.0f),
                              Value::FromUint(uSecond), Value::FromFloat(0.0f), Value::FromFloat(0.0f),
                              Value::FromUint(4),       Value::FromUint(2),     Value::FromUint(99)};
    ASSERT_EQ(Call(&SceneryMan::ScriptAddChainHookThunk, add), S_OK);
    EXPECT_EQ(Uint(add[8]), 0u);
    // This takes index 1, with an end on the first crate only. It is the control for the burst
    // below, which must not touch it.
    ASSERT_EQ(StartChain(uFirst), S_OK);
    EXPECT_EQ(scenery->GetChain(0)->GetState(), PhysicsChain::kState_Finished);

    // Slot 1 is the second crate, the far end of chain 0. Losing either end removes the whole
    // chain, so its first end is cleared to -1 too although that crate still exists.
    scenery->GetSlotObject(1)->Explode();
    EXPECT_EQ(scenery->GetChain(0)->GetState(), PhysicsChain::kState_Free);
    EXPECT_EQ(scenery->GetLive().m_ChainEnds[0].m_First, -1);
    EXPECT_EQ(scenery->GetChain(1)->GetState(), PhysicsChain::kState_Started) << "the chain on the other crate stays";
    std::vector<Value> out;
    // Index 0 is free again and is handed out before the unused ones from 2 up.
    ASSERT_EQ(StartChain(uFirst, &out), S_OK);
    EXPECT_EQ(Uint(out[7]), 0u);

    // Chain handles out of range or not in use, with their texts.
    QelAssertCapture capture;
    // 10 is one past the last index, while 2 and 3 below are valid indices whose chains are not in
    // use. Out of range and not in use are separate checks with separate texts.
    std::vector<Value> remove = {Value::FromUint(10)};
    EXPECT_EQ(Call(&SceneryMan::ScriptRemoveChainHookThunk, remove), E_FAIL);
    remove = {Value::FromUint(2)};
    EXPECT_EQ(Call(&SceneryMan::ScriptRemoveChainHookThunk, remove), E_FAIL);
    std::vector<Value> proceed = {Value::FromUint(0), Value::FromFloat(1.0f), Value::FromFloat(1.0f), Value::FromUint(2)};
    proceed[0] = Value::FromUint(3);
    EXPECT_EQ(Call(&SceneryMan::ScriptContinueChainHookThunk, proceed), E_FAIL);
    EXPECT_TRUE(capture.Saw("!\"SceneryMan::RemoveChain: There is no chain to remove with this handle\""));
    EXPECT_TRUE(capture.Saw("!\"SceneryMan::RemoveChain: This chain is not in use so cant be removed\""));
    EXPECT_TRUE(capture.Saw("!\"SceneryMan::ContinueChain: This chain is not started so cant be continued\""));
}

TEST_F(SceneryManTest, ArgumentsAreReadByNameAndAMissingOneOrManagerEndsTheHook)
{
    // A material name or number; an unknown one is the reader's failure.
    for (const Value& material : {Value::FromText("METAL"), Value::FromUint(2)}) {
        std::vector<Value> frame = {Value::FromText("Crate"), material, Value::FromFloat(50.0f), Value::FromFloat(60.0f),
                                    Value::FromFloat(0.0f), Value::FromUint(0)};
        ASSERT_EQ(Call(&SceneryMan::ScriptSpawnMaterialObjectHookThunk, frame), S_OK);
        PhysicsObject* pObject = scenery->GetObject(Uint(frame[5]));
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(pObject->GetObjectLive().m_Material, kPOMaterial_Metal);
        EXPECT_FLOAT_EQ(pObject->GetAvatar().GetPosition().x, 50.0f);
    }
    std::vector<Value> frame = {Value::FromText("Crate"), Value::FromText("glass"), Value::FromFloat(50.0f),
                                Value::FromFloat(60.0f),  Value::FromFloat(0.0f),   Value::FromUint(0)};
    EXPECT_EQ(Call(&SceneryMan::ScriptSpawnMaterialObjectHookThunk, frame), E_FAIL);
    EXPECT_EQ(Failures().size(), 1u);
    EXPECT_FALSE(scenery->IsHandleValid(2));

    // A frame one argument short: the reader of the missing name answers.
    std::vector<Value> shortFrame = {Value::FromFloat(0.0f), Value::FromFloat(1.0f), Value::FromFloat(1.0f),
                                     Value::FromFloat(0.0f)};
    EXPECT_TRUE(XFAILED(Call(&SceneryMan::ScriptIsPhysicsObjectInRectHookThunk, shortFrame)));
    // The reports of the short frame are dropped here, so that the exact list compared at the end
    // holds only the one about the manager.
    Failures();

    scenery = nullptr;
    // The frame has one argument of eight, yet the only report is about the missing manager. That
    // shows the manager is looked for before any argument is read.
    std::vector<Value> anchor = {Value::FromText("Cog")};
    EXPECT_EQ(Call(&SceneryMan::ScriptSpawnAnchorHookThunk, anchor), E_FAIL);
    EXPECT_EQ(Failures(), (std::vector<std::string>{"ScriptSpawnAnchorHookThunk : *** FAILURE ***\n...there is no SceneryMan instance\n"}));
}

TEST_F(SceneryManTest, ARestoredRunWithAChainEndOutsideThePoolIsRefused)
{
    SpawnCrate(100.0f, 200.0f);
    ASSERT_EQ(StartChain(0x00010000u), S_OK);
    std::vector<uint8_t> good(scenery->GetDataSize());
    scenery->SaveLiveData(good.data());
    // A chain end is -1 for none or a slot from 0 to 35, so -2 and 36 are the nearest values
    // outside on either side.
    for (int32_t nBad : {-2, 36}) {
        std::vector<uint8_t> bad = good;
        // The chain ends start at byte 80 and take 8 bytes per chain, two 32-bit slot numbers,
        // which for ten chains reaches byte 160, where the flag is. Chain 3's second end is
        // therefore at 80 + 24 + 4 = 108.
        std::memcpy(&bad[80 + 8 * 3 + 4], &nBad, 4);
        QelAssertCapture capture;
        EXPECT_EQ(scenery->RestoreLiveData(bad.data()), 0u) << nBad;
        EXPECT_EQ(capture.Count(), 1u);
        // Still -1, because a refused block must not leave its bad value in the live data.
        EXPECT_EQ(scenery->GetLive().m_ChainEnds[3].m_Second, -1);
    }
    std::vector<uint8_t> changed = good;
    // Byte 0 holds the use bits of slots 0 to 7, and only slot 0 is taken. Clearing it makes the
    // restore drop the crate, and restoring the untouched block then makes the same handle, serial
    // included, valid again.
    changed[0] = 0;
    ASSERT_EQ(scenery->RestoreLiveData(changed.data()), 161u);
    EXPECT_FALSE(scenery->IsHandleValid(0x00010000u));
    ASSERT_EQ(scenery->RestoreLiveData(good.data()), 161u);
    EXPECT_TRUE(scenery->IsHandleValid(0x00010000u));
}

}  // namespace
