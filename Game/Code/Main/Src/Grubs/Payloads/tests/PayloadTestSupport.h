#pragma once
// The payload tests' world: a started physics manager over a landscape of 64 x 32 world units
// whose land fills everything below y = 8, a match specification with one open round of gravity
// -400, the round's story objects in the story context, empty tweak and watcher caches and an
// empty hook table. Payloads are made as the payload manager makes them (kind, handle, started).

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/Physics/tests/CompiledShapeSupport.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/PayloadWatcherCache.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/tests/StoryTestSupport.h"
#include "XMath/QelMath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PayloadTest {

using GrubsTest::CallLog;
using GrubsTest::LogCall;
using QelScript::Datum;

// A payload that logs what only kinds would see and opens its run to the tests.
class ProbePayload : public BasePayload
{
public:
    void OnEnterWater() override
    {
        LogCall("enter water");
        BasePayload::OnEnterWater();
    }
    void OnEnterCloud() override { LogCall("enter cloud"); }
    void Detonate() override
    {
        const XVector2f vAt = GetAvatarPosition();
        LogCall("detonate " + std::to_string(vAt.x) + " " + std::to_string(vAt.y));
        BasePayload::Detonate();
    }
    BasePayloadLive& Live() { return m_live; }
    using BasePayload::ReadTuning;
    using BasePayload::SetRotation;
};

// Logs "launch <handle> <in play>" and "end <handle> <in play>" of the payload it watches.
class ProbeWatcher final : public PayloadWatcher
{
public:
    uint32_t GetExpectedCount() override { return 1; }
    uint32_t GetLaunchedCount() override { return 0; }
    void OnLaunch(uint32_t uPayload) override { Log("launch", uPayload); }
    void OnEnd(uint32_t uPayload) override { Log("end", uPayload); }

    const BasePayload* pWatched = nullptr;

private:
    void Log(const char* pszWhat, uint32_t uPayload) const
    {
        LogCall(std::string(pszWhat) + " " + std::to_string(uPayload) + (pWatched && pWatched->IsInPlay() ? " in play" : " out"));
    }
};

class PayloadTestBase : public QelScriptTest::StoryTestOn<PhysicsTest::CompiledShapeTest>
{
protected:
    static constexpr float kGravity = -400.0f;
    static constexpr float kStep = 0.033f;

    void SetUp() override
    {
        StoryTestOn<PhysicsTest::CompiledShapeTest>::SetUp();
        MatchSpec::Swap(*m_pOutside);
        GrubsTest::BuildConsistentSpec(2, 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::SetGravityFactor(0, kGravity);
        Start(128, 64, PhysicsTest::GroundFrom(48));
        UseRules("");
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        GetGameHooks() = GameHooks();
        CallLog().clear();
        g_SimulationMode = 0;
    }

    // The grammar of the payload rule and the test's own, in the story context with a new base
    // story. Stories of an earlier grammar go with it: a test calls this before it launches.
    void UseRules(const std::string& rules)
    {
        Build("Rule { When = \"Payload\"; Shock-Range = 1; }\n" + rules);
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        m_uBaseStory = Archive().EnterAddLeave(StoryArchive::kNone, "Turn");
    }

    void TearDown() override
    {
        payloads.clear();
        g_SimulationMode = 0;
        if (man) man->SetSimulationRunning(false);
        GetGameHooks() = GameHooks();
        TweakCache::Clear();
        PayloadWatcherCache::Clear();
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        MatchSpec::Swap(*m_pOutside);
        StoryTestOn<PhysicsTest::CompiledShapeTest>::TearDown();
    }

    // Every key the base reads. A tree's first key of a name is the one read, so a test's tuning
    // goes in front of these.
    static constexpr const char* kDefaultTuning =
        "StoryName = Shell; CollisionShape = Circle; CollisionRadius = 1; CollisionWidth = 1; CollisionHeight = 2; "
        "CollisionDesc = Pebble; Mass = 2; Restitution = 0.25; AffectedByMagnets = 0.5; Friction = 0.5; "
        "GravityFactor = 1; WindFactor = 1; AirResistance = 0.125; Spin = 0.5; MinWaterDislodgeFlow = 1; "
        "WaterFlowCoefficient = 2; PushWaterCoefficient = 3; UnderwaterFriction = 4; WaterPushForceCap = 5; "
        "HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; PayloadAnim = \"\"; FlightBehaviour = Fixed; "
        "ImpactBehaviour = Bounce; BounceBehaviour = Normal; SettleBehaviour = Normal; StaticAspects = \"<Payload>\"; "
        "LaunchSound = \"\"; BounceAttenuation = 0.75; BarrierDepthOffset = -4; WaterSkimAngle = 0; MeshYOffset = 0; "
        "ImpactSound = Thud; BounceSound = Boing; ExplosionEffect = Boom; ChainedPayloads = 0; ChainedMinSpeed = 0; "
        "ChainedMaxSpeed = 0; ChainedMinAngle = 0; ChainedMaxAngle = 0; BecomeFocusedPayload = false; "
        "ChainedPayloadsAngleRelativeInv = false; FireCount = 0; FireLifeSpan = 0; FireSpread = 0; "
        "FireIsInteresting = false;";

    // "Item { Payload { <tuning> <defaults> } Payload { <second> <defaults> } }", in the tweak cache
    // as the equipment loader leaves it.
    QelPtr<Datum> Tree(const std::string& tuning, const std::string& second = "")
    {
        QelPtr<Datum> pTree = Parse("Item { Payload { " + tuning + " " + kDefaultTuning + " } Payload { " + second +
                                    " " + kDefaultTuning + " } }");
        EXPECT_TRUE(pTree);
        TweakCache::Add(pTree);
        return pTree;
    }

    // A payload of the kind as its pool makes it: kind, handle (kind x 43 + its number), started.
    ProbePayload& Make(int32_t nKind = kPayload_Bazooka)
    {
        ProbePayload* pPayload = new ProbePayload();
        payloads.push_back(pPayload);
        pPayload->SetPayloadID(nKind);
        pPayload->SetHandle(static_cast<uint32_t>(nKind) * 43 + static_cast<uint32_t>(payloads.size()) - 1);
        pPayload->Start();
        return *pPayload;
    }

    // A launch record of the tree at a position and velocity, on the test's base story.
    PayloadParams Record(const Datum* pTree, XVector2f vPosition = {16.0f, 20.0f}, XVector2f vVelocity = {0.0f, 0.0f})
    {
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_StoryID = m_uBaseStory;
        record.m_Array = pTree;
        record.m_Position = vPosition;
        record.m_Velocity = vVelocity;
        record.m_LaunchTime = 1000;
        return record;
    }

    // One physics step, then the payload's update at the time.
    void Step(BasePayload& payload, uint32_t uTime)
    {
        man->Update();
        payload.LogicalUpdate(uTime);
    }

    // The conditions of the check reports so far, then none.
    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) checks.push_back(entry.condition);
        asserts.Clear();
        return checks;
    }

    // A body of another owner at a position whose response to the payload sensor is the token's.
    AvatarHandle Partner(const char* pszToken, XVector2f vPosition)
    {
        AvatarHandle partner = MakeBody(kAS_Circle, vPosition, 1.0f);
        partner.SetResponse(g_uPayloadSensor, StaticToken::Get(pszToken));
        return partner;
    }

    // A contact of the payload with the partner as the physics records it on the payload.
    static Interaction Contact(const BasePayload& payload, const AvatarHandle& partner, int32_t nValue = kIV_Contact,
                               XVector2f vNormal = {0.0f, -1.0f})
    {
        Interaction interaction;
        interaction.m_First.Copy(payload.GetAvatar());
        interaction.m_Second.Copy(partner);
        interaction.m_vPoint = {15.5f, 8.25f};
        interaction.m_vNormal = vNormal;
        interaction.m_fSpeed = 1.0f;
        interaction.m_nValue = nValue;
        return interaction;
    }

    uint32_t m_uBaseStory = StoryArchive::kNone;
    std::vector<QelPtr<ProbePayload>> payloads;

private:
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

}  // namespace PayloadTest
