/*
 * Turns a launch into an immediate explosion. Launch stores the equipment id from the record,
 * Detonate looks up that item's story name and explodes at the avatar's position, and End follows
 * at once. The id is the one piece of live state this class adds.
 */
#include "Grubs/Payloads/ExplosionPayload.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(ExplosionPayload, BasePayload, XEntityClass, &CLSID_ExplosionPayload);

void ExplosionPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

bool ExplosionPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Stored first, because Detonate takes the id from the live state and not from the record.
    m_live.m_EquipId = record.m_ExplosionEquip;
    Detonate();
    // Runs even when Detonate gave up early, so a bad id or an unreadable story name does not
    // leave the payload in play.
    End();
    return true;
}

void ExplosionPayload::Detonate()
{
    const int32_t EquipID = m_live.m_EquipId;
    if (!(0 <= EquipID && EquipID < static_cast<int32_t>(kEquip_Max))) {
        // Nothing of the table may be read for it.
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return;
    }
    const QelPtr<const QelScript::Datum> pEquipment = EquipData::Get(EquipID);
    XString storyName;
    if (XFAILED(QelScript::ToString("Payload.StoryName", pEquipment, storyName))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return;
    }
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    const uint32_t uStory =
        pArchive ? pArchive->EnterAddLeave(GetStoryId(), "Payload", storyName.CStr()) : StoryArchive::kNone;
    XString effect;
    ReadTuning("ExplosionEffect", effect);
    // Only reported: the explosion still goes ahead with the empty name.
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
    if (ExplosionMan* pExplosions = ExplosionMan::GetInstance(); pExplosions && HasAvatar())
        pExplosions->Explode(GetAvatarPosition(), uStory, effect.CStr(), true, true);
    // The story is held until Explode has been given its id; kNone was never entered, so it is not
    // released.
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
}
