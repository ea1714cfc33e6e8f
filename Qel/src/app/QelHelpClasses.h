#pragma once
// Registration of the application base's class records. The program entry calls it once, from
// its table of class registrations, before the class registry starts.

// Links the records of QelTaskAppBase, QelAppBase and Qel3dAppBase, in that order, at the front
// of the class registry's pending list.
void RegisterQelHelpClasses();
