/*
 * Registers both classes and drives the stereo pair's two BaseSound members by hand: nothing here
 * adds them to the task tree, so their start, updates and kill have to be passed on by the entity
 * that owns them.
 */
#include "Grubs/Sound/RandomSound.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(RandomSound, BaseSound, XEntityClass, &CLSID_RandomSound);
GRUBS_IMPLEMENT_TASK_CLASS(RandomStereoSound, BaseEntity, XEntityClass, &CLSID_RandomStereoSound);

RandomStereoSound::RandomStereoSound() : m_apSounds{new BaseSound, new BaseSound}
{
    QelAssertFailed(__FILE__, __LINE__, "!\"RandomStereoSound is no longer used: stereo sounds are RandomSounds\"");
}

void RandomStereoSound::Start()
{
    for (const QelPtr<BaseSound>& pSound : m_apSounds) pSound->Start();
}

uint32_t RandomStereoSound::LogicalUpdate(uint32_t uGameClock)
{
    for (const QelPtr<BaseSound>& pSound : m_apSounds) pSound->LogicalUpdate(uGameClock);
    return 33;
}

void RandomStereoSound::OnKill()
{
    for (const QelPtr<BaseSound>& pSound : m_apSounds) pSound->OnKill();
}
