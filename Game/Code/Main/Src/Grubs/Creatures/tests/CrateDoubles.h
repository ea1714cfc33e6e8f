#pragma once
// A crate as the creature code sees one: a payload that answers ICratePayload with a team
// restriction and an owner, put in play with a body at a point. Its class record answers the
// weapon crate's identifier; tests fill any pool with it.

#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/ICratePayload.h"
#include "Grubs/Physics/PhysicsDefs.h"

namespace GrubTest {

class TestCrate : public BasePayload, public ICratePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    QEL_BEGIN_INTERFACE_MAP(TestCrate)
        QEL_INTERFACE_ENTRY(ICratePayload)
        QEL_INTERFACE_ENTRY_CHAIN(BasePayload)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return BasePayload::AddRef(); }
    uint32_t Release() override { return BasePayload::Release(); }

    uint8_t GetTeamRestriction() override { return restriction; }
    int32_t GetOwningTeam() override { return team; }

    // In play with a circle body at the point.
    void Place(const XVector2f& at)
    {
        if (!GetAvatar().IsValid()) CreateAvatar(kAS_Circle);
        GetAvatar().SetPosition(at);
        SetFlag(kFlag_InPlay);
    }

    uint8_t restriction = 0;
    int32_t team = -1;
};

}  // namespace GrubTest
