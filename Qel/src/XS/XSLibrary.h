#pragma once
// The scene-graph library's part in engine start-up: its unit "XS" (behind "XCtr" in the unit
// order) with the module "StateManager" (the render-state manager), and the registration of its
// class records.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XS = QelMakeGuid("{EDE0E1A0-BA5A-4DE2-AC80-0A2D641F7EBA}");
inline constexpr const char* kXSUnitName = "XS";

// Lists the unit and its modules; called once from the program's unit order.
void RegisterXSUnit();

XUnit* GetXSUnit();
XUnitContext& GetXSUnitContext();

// Hands the library's class records to the class registry, each pushed at the head of the pending
// list, in the library's fixed order, and its method-binding lists to the component registry;
// called once from the program's registration order.
void RegisterSceneGraphClasses();
