/*
 * Supplies the task class definitions of LogicEntity, with BaseTask as parent.
 */
#include "app/LogicEntity.h"

QEL_IMPLEMENT_TASK_CLASS(LogicEntity, BaseTask, XLogicEntityClass, &CLSID_LogicEntity);
