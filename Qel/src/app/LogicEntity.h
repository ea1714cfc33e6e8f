#pragma once
// Tasks of category 1: simulation objects with timed logical updates only.

#include "app/BaseTask.h"
#include "app/TaskClassRecords.h"

inline constexpr GUID CLSID_LogicEntity = QelMakeGuid("{732D1A3E-98F5-4209-BE83-647398483A2D}");

class LogicEntity : public BaseTask
{
    QEL_DECLARE_TASK_CLASS(XLogicEntityClass)
};
