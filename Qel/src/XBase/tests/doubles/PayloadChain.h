#pragma once
// A test chain shaped like the charm payload's: three levels of 20, 116 and 40 bytes over the task
// object's flag, 177 bytes in all, and a class that adds no level. The charm's target is kept as a
// task handle in its run; the pointer lives outside the run and is resolved after a restore.

#include "XBase/QelLiveLevel.h"
#include "XBase/tests/doubles/Property.h"
#include "XBase/tests/doubles/TaskMan.h"
#include "XBase/tests/doubles/TaskObject.h"

namespace QelTest {

struct PhysicalEntityLive
{
    float afPosition[2];
    float afVelocity[2];
    float fAngle;
    float fSpin;
    float fMass;
    uint32_t uContactFlags;
    uint32_t uSupportHandle;
    uint32_t uState;
};

struct BasePayloadLive
{
    float fFuseTime;
    uint32_t uBounces;
    uint32_t auTuning[27];
};

struct GrubCharmLive
{
    uint32_t uTargetHandle;
    float fCharmTime;
    float afPull[2];
    uint8_t bCharming;
    uint8_t abSpare[3];
};

class GameFlow : public TaskObject
{
public:
    using TaskObject::TaskObject;
};

class PhysicalEntity : public QelLiveLevel<TaskObject, PhysicalEntityLive, 40>
{
public:
    using QelLiveLevel::QelLiveLevel;
    PhysicalEntityLive& PhysicalLive() { return m_live; }
    void RegisterLiveData() override { Property::Register(&m_live, &m_live + 1); }
};

class BasePayload : public QelLiveLevel<PhysicalEntity, BasePayloadLive, 116>
{
public:
    using QelLiveLevel::QelLiveLevel;
    BasePayloadLive& PayloadLive() { return m_live; }
    void RegisterLiveData() override
    {
        PhysicalEntity::RegisterLiveData();
        Property::Register(&m_live, &m_live + 1);
    }
};

class GrubCharmPayload : public QelLiveLevel<BasePayload, GrubCharmLive, 20>
{
public:
    using QelLiveLevel::QelLiveLevel;
    GrubCharmLive& CharmLive() { return m_live; }

    void SetTarget(TaskObject* pTarget)
    {
        m_pTarget = pTarget;
        m_live.uTargetHandle = pTarget ? pTarget->GetTaskId() : 0;
    }
    TaskObject* GetTarget() const { return m_pTarget; }

    void PostRestore() override { m_pTarget = m_pTaskMan ? m_pTaskMan->FindTask(m_live.uTargetHandle) : nullptr; }

private:
    TaskObject* m_pTarget = nullptr;
};

}  // namespace QelTest
