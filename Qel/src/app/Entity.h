#pragma once
// Tasks of category 2: objects updated with the graphical passes.

#include "app/BaseTask.h"
#include "app/TaskClassRecords.h"

inline constexpr GUID CLSID_Entity = QelMakeGuid("{4A9C4CF0-F085-4FDC-A61F-29AEB82F48E8}");

class Entity : public BaseTask
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
