#pragma once
// What the interaction bots share: appending a contact to a bot's avatar, and draining that
// avatar's chain in the bot's logical update. The handlers append during the step; the next
// overlap rebuild empties every chain, so what a bot does not take in its update is lost.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"

// The entity owning the body, when it is of the class (or derives from it); null otherwise.
template <class T>
T* BotEntityAs(const AvatarHandle& avatar)
{
    BaseEntity* pEntity = avatar.GetEntity();
    if (!pEntity || !pEntity->GetClass() || !pEntity->GetClass()->IsKindOf(&T::c_class)) return nullptr;
    return static_cast<T*>(pEntity);
}

// The contact as an interaction on the bot's avatar (the latest of a pair wins); nothing for a
// bot that is not there or whose avatar has gone.
inline void RecordOnBotAvatar(const AvatarHandle* pBotAvatar, const Penetration& record)
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan || !pBotAvatar || !pBotAvatar->IsValid()) return;
    pMan->AppendInteraction(pBotAvatar->GetIdent(), record, &ReplaceInteraction, 0);
}

// Hands every pending interaction of the avatar whose two avatars are both still there to fn,
// in chain order, taking each off the chain first.
template <class Fn>
void DrainBotInteractions(const AvatarHandle& avatar, Fn&& fn)
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan || !avatar.IsValid()) return;
    PhysicsAvatar* pAvatar = pMan->GetAvatar(avatar.GetIdent());
    if (!pAvatar) return;
    while (const Interaction* pRecord = pMan->PopInteraction(*pAvatar)) {
        const Interaction record = *pRecord;
        fn(record);
    }
}
