#pragma once
// Registration of the class records of the "XApp" module (tasks, services, the task manager and
// the task record types). The program entry calls it once, before the class registry starts.

// Links the module's 13 records at the front of the class registry's pending list, in a fixed
// order, so that the last one linked comes first.
void RegisterXAppClasses();
