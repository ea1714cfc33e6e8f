#include "Grubs/Flow/RoundEnderCrates.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(RoundEnderCrates, BaseRoundEnder, XEntityClass, &CLSID_RoundEnderCrates);

uint32_t RoundEnderCrates::LogicalUpdate(uint32_t uGameClock)
{
    BaseRoundEnder::LogicalUpdate(uGameClock);
    // Once per ender, not every frame: the report says what is missing, not what happened.
    if (!m_bReported) {
        m_bReported = true;
        QelAssertFailed(__FILE__, __LINE__, "i've removed this while changing the barrel/crate code. I need to put it back");
    }
    return 33;
}
