#pragma once
// The base of every game manager: the singletons that own a kind of game object or a game-wide
// service. It adds nothing to the task object but its own class record (an entity class).

#include "Grubs/Game/TaskObject.h"

inline constexpr GUID CLSID_BaseManager = QelMakeGuid("{E9F8AE17-A585-485D-942E-69271C661507}");

class BaseManager : public TaskObject
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
