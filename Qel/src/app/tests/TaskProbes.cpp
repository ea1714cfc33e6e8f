#include "app/tests/TaskProbes.h"

namespace QelTest {

QEL_IMPLEMENT_TASK_CLASS(ProbeService, Service, XServiceClass, nullptr);
QEL_IMPLEMENT_TASK_CLASS(ProbeLogic, LogicEntity, XLogicEntityClass, nullptr);
QEL_IMPLEMENT_TASK_CLASS(ProbeEntity, Entity, XEntityClass, nullptr);
QEL_IMPLEMENT_TASK_CLASS(AProbeService, Service, XServiceClass, nullptr);
QEL_IMPLEMENT_CLASS_EX(StrayTask, "StrayTask", BaseTask, nullptr, 0, &QelFactory<StrayTask>, nullptr);

}  // namespace QelTest
