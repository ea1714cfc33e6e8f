#pragma once
// What the magnet and the charm share: a projectile with a mesh of its own that follows it (the
// magnet's field, the charm's spark), a loop sound, a circle body of its own that senses the
// bodies around it, and a mode shown by an effect, the loop's event and a red or blue tint read
// from the magnet's colour keys. Both answer a pre-empted speech, the end of the launch grace and
// the water the same way.
//
// It keeps no live data and is no class record of its own: each kind's record names
// ProjectilePayload as its base, and each kind's block is its own run, then the projectile's.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "XBase/QelAssert.h"

#include <cstdint>

class FieldPayload : public ProjectilePayload
{
public:
    static constexpr const char* kRepelLoop = "Fracas/Utilities/MagnetLoopRepel";
    static constexpr const char* kAttractLoop = "Fracas/Utilities/MagnetLoopAttract";
    // Faster than this the payload keeps an activity.
    static constexpr float kMovingSpeed = 0.2f;

    // "PreEmptSpeech" read; the activity removed; while the AI simulates the payload ends.
    void PreEmptSpeech() override;
    // The aspects become "StaticAspects".
    void EndGrace() override;
    // The base's, then the end.
    void OnEnterWater() override;

protected:
    // A story's push on either field is tilted upwards by its "ArtificialExplosionPush".
    void AdjustStoryPush(StoryReader& reader, XVector2f& vPush) override { TiltPushUpwards(reader, vPush); }

    // An effect handle a restored run may hold: -1 or one of the effects manager's.
    static bool IsFieldEffectHandle(int32_t nHandle);
    // Whether the story has the word "Lightning".
    static bool HasLightning(uint32_t uStoryId);

    // At the start: outside the AI's simulation the follower mesh made again and the loop sound
    // created with the repelling event; the mesh turned to face the camera.
    void StartFollowerAndLoop(QelPtr<BaseMesh>& pFollower, QelPtr<BaseSound>& pLoop);
    // At the launch: the body's rest threshold and escaping aspects; outside the AI's simulation
    // the team colour bound to the mesh and the follower given the "SparkEffect" resource.
    void PrepareLaunchedBody(BaseMesh* pFollower);
    // The red ("RedMagnet...Value") or blue ("BlueMagnet...Value") tint, each part a share of
    // full colour.
    void SetModeTint(bool bRed);
    // The loop's event for the mode, played at the payload.
    void PlayModeLoop(BaseSound* pLoop, bool bAttract, const XVector2f& vAt);
    // The activity kept while the payload moves faster than kMovingSpeed, removed otherwise.
    void KeepInterestWhileMoving();

    // Each body the circle body senses as the wanted response, walked in the interaction list's
    // order (at most the list's size): fn(other) with the other body of the interaction.
    template <class TResponse, class TFn>
    static void ForEachSensed(AvatarHandle& body, TResponse eWanted, TFn fn)
    {
        Interaction interaction;
        for (uint32_t uWalked = 0; uWalked < PhysicsMan::INTERACTIONS_MAX && body.IsValid(); ++uWalked) {
            if (!body.NextInteraction(interaction)) break;
            if (!interaction.m_First.IsValid() || !interaction.m_Second.IsValid()) continue;
            const bool bBodyFirst = interaction.m_First.GetIdent() == body.GetIdent();
            AvatarHandle& other = bBodyFirst ? interaction.m_Second : interaction.m_First;
            TResponse eResponse{};
            if (body.GetSensorResponse(other.GetIdent(), eResponse) != eWanted) continue;
            if (other.GetIdent() == body.GetIdent()) {
                QelAssertFailed(__FILE__, __LINE__, "pEv->GetSecondAvatar() != m_Ld.m_TriggerAvatar");
                continue;
            }
            fn(other);
        }
    }
};
