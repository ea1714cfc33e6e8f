#pragma once
// The launching gadgets' world: the angled gadgets' world with a started payload manager whose
// pools hold a payload of the tests' own in place of the kinds the tests launch (dynamite, air
// strike, explosion). The probe keeps each launch record it is handed and then launches as every
// payload does, so the gadget's watcher hears of it. Frames may face either side.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "XBase/QelmoImpl.h"

#include <vector>

namespace GadgetTest {

class LaunchProbePayload : public BasePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    bool Launch(const PayloadParams& record) override
    {
        Records().push_back(record);
        return BasePayload::Launch(record);
    }

    static std::vector<PayloadParams>& Records()
    {
        static std::vector<PayloadParams> s_records;
        return s_records;
    }
};

class LaunchProbeTestBase : public AngledGadgetTestBase
{
protected:
    // "PayloadID" of the probe's pool, then the spawn check's tuning.
    static constexpr const char* kProbePayload = "PayloadID = \"kPayload_Dynamite\";";

    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        Qelmo::Get()->RegisterClass(&LaunchProbePayload::c_class);
        payloads = new PayloadMan();
        payloads->Start();
        LaunchProbePayload::Records().clear();
        asserts.Clear();  // the pools of the kinds the tests do not launch
    }

    void TearDown() override
    {
        gadgets.clear();
        payloads->OnKill();
        payloads = nullptr;
        LaunchProbePayload::Records().clear();
        Qelmo::Get()->UnregisterClass(&LaunchProbePayload::c_class);
        AngledGadgetTestBase::TearDown();
    }

    static const std::vector<PayloadParams>& Launches() { return LaunchProbePayload::Records(); }

    // One logical frame of a holder facing the side.
    GadgetUpdateRecord Frame(BaseGadget& gadget, int32_t nFacing = 1)
    {
        GadgetUpdateRecord record = Ready();
        record.m_Facing = nFacing;
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    QelPtr<PayloadMan> payloads;
};

}  // namespace GadgetTest
