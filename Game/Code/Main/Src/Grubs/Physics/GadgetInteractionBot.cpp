/*
 * Gives the match one avatar that serves as a mailbox: Start creates it, and the static
 * RecordContact appends contacts to its interaction chain through the shared instance pointer.
 */
#include "Grubs/Physics/GadgetInteractionBot.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

GRUBS_IMPLEMENT_TASK_CLASS(GadgetInteractionBot, BaseEntity, XEntityClass, &CLSID_GadgetInteractionBot);

GadgetInteractionBot* GadgetInteractionBot::c_pTheInstance = nullptr;

GadgetInteractionBot::GadgetInteractionBot()
{
    m_live = AvatarHandle(kPAI_Invalid, 0xFFFFFFFF);
    // The newest bot takes over the pointer, so the destructor clears it only while it still names
    // the dying one.
    c_pTheInstance = this;
}

GadgetInteractionBot::~GadgetInteractionBot()
{
    // A handler running after the match must not reach a freed bot.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    // A handle that does not own its avatar leaves it alone, and the manager may already be gone.
    if (m_live.IsOwner() && PhysicsMan::GetInstance()) PhysicsMan::GetInstance()->DestroyAvatar(m_live.GetIdent());
}

void GadgetInteractionBot::RegisterLiveData()
{
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void GadgetInteractionBot::Start()
{
    m_live.Create(kAS_Box, -1);
    Postmaster::SetupAvatarSensors("<GadgetInteractionBot>", m_live);
}

void GadgetInteractionBot::RecordContact(const Penetration& record)
{
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->m_live, record);
}
