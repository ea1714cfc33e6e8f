/*
 * Holds the steps that field-carrying projectiles share: setting up looks and sound at the start,
 * preparing the body at launch, showing the current mode, and reacting to speech, the end of grace
 * and water. The class stores nothing, so the caller owns the follower mesh and the loop sound and
 * passes them in. PrepareLaunchedBody puts the body on its escaping aspects and EndGrace later
 * swaps these for the tuned ones.
 */
#include "Grubs/Payloads/FieldPayload.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Physics/Postmaster.h"

#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XMath/QelMath.h"

#include <algorithm>

namespace {

// The effects manager's persistent effects.
constexpr int32_t kFieldEffectHandles = 48;

}  // namespace

bool FieldPayload::IsFieldEffectHandle(int32_t nHandle)
{
    // -1 and 0 to 47 pass; -2 and 48 fail.
    return nHandle == -1 || (nHandle >= 0 && nHandle < kFieldEffectHandles);
}

bool FieldPayload::HasLightning(uint32_t uStoryId)
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    if (!pReader) return false;
    pReader->Setup(uStoryId);
    float fValue = 0.0f;
    // Only the query's success counts, not the number, so a story whose value is 0 still has the
    // word. The reader is shared, so it is reset before the result goes back.
    const bool bLightning = XSUCCEEDED(pReader->Query("Lightning", fValue));
    pReader->Reset();
    return bLightning;
}

void FieldPayload::StartFollowerAndLoop(QelPtr<BaseMesh>& pFollower, QelPtr<BaseSound>& pLoop)
{
    if (IsSeen()) {
        // The old follower and loop go before new ones are made, so a second start replaces them
        // instead of leaving two.
        DropMesh(pFollower);
        pFollower = MakeMesh();
        if (pLoop) pLoop->Destroy();
        pLoop = BaseSound::Create(kRepelLoop);
    }
    SetRotation({0.0f, -kQelPi / 2.0f, 0.0f});
}

void FieldPayload::PrepareLaunchedBody(BaseMesh* pFollower)
{
    AvatarHandle& body = GetAvatar();
    body.SetRestThreshold(0.003f);
    Postmaster::UpdateAvatarSensors("<EscapingPayload>", body);
    // The body settings above also matter to an unseen simulation, so they come before this test;
    // what follows is looks alone.
    if (!IsSeen()) return;
    if (BaseMesh* pMesh = GetMesh()) pMesh->BindShaderParam("BlinnSentryGun", "TeamcolourColor");
    if (pFollower) {
        XString spark;
        ReadTuning("SparkEffect", spark);
        pFollower->SetResourceName(spark.CStr());
    }
}

void FieldPayload::SetModeTint(bool bRed)
{
    const char* const kRed[] = {"RedMagnetRedValue", "RedMagnetGreenValue", "RedMagnetBlueValue"};
    const char* const kBlue[] = {"BlueMagnetRedValue", "BlueMagnetGreenValue", "BlueMagnetBlueValue"};
    float rgb[3] = {};
    for (uint32_t i = 0; i < 3; ++i) ReadTuning(bRed ? kRed[i] : kBlue[i], rgb[i]);
    // A tuned 1.4 is held to 1 and a -0.2 to 0.
    for (float& f : rgb) f = std::clamp(f, 0.0f, 1.0f);
    if (BaseMesh* pMesh = GetMesh()) pMesh->SetColour(rgb[0], rgb[1], rgb[2], 255.0f);
}

void FieldPayload::PlayModeLoop(BaseSound* pLoop, bool bAttract, const XVector2f& vAt)
{
    // StartFollowerAndLoop creates a loop only when the payload is seen, so null is an ordinary
    // case here.
    if (!pLoop) return;
    pLoop->SetSoundId(bAttract ? kAttractLoop : kRepelLoop);
    pLoop->PlayAt({vAt.x, vAt.y, 0.0f}, false);
}

void FieldPayload::KeepInterestWhileMoving()
{
    const XVector2f v = GetAvatar().GetVelocity();
    // Squares are compared to spare the root: (0.1, 0.15) gives 0.0325, under 0.04, so the
    // interest is cleared. A speed exactly at the limit clears it too.
    if (v.x * v.x + v.y * v.y > kMovingSpeed * kMovingSpeed) {
        SetInterest("Payload");
    } else {
        ClearInterest();
    }
}

// ---- Contacts and the end -------------------------------------------------------------------------

void FieldPayload::PreEmptSpeech()
{
    ProjectilePayload::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
    ClearInterest();
    if (!IsSeen()) End();
}

void FieldPayload::EndGrace()
{
    ProjectilePayload::EndGrace();
    XString aspects;
    ReadTuning("StaticAspects", aspects);
    if (GetAvatar().IsValid()) Postmaster::UpdateAvatarSensors(aspects.CStr(), GetAvatar());
}

void FieldPayload::OnEnterWater()
{
    ProjectilePayload::OnEnterWater();
    End();
}
