#pragma once
// The animation library's part in engine start-up: its unit "XSAnim" (an engine unit, between
// "Xrm" and "QelHelp" in the unit order) with the module "XSAnimVoodoo", which has nothing to do
// when it starts or stops, and the registration of the animation and flip-book containers.

#include "XCtr/XFieldRecord.h"

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"

inline constexpr GUID UNITID_XSAnim = QelMakeGuid("{5D926D9D-FE12-4F9C-8ECE-EFC31BF4ACAC}");
inline constexpr const char* kXSAnimUnitName = "XSAnim";

// The unit record, named by the class records of the library's animation classes.
extern XUnit g_XSAnimUnit;

// Lists the unit and its module; called once from the program's unit order.
void RegisterXSAnimUnit();

// Hands the records of XAnimClipLibraryData, XAnimClip, XAnimChannel, XAttributeMap,
// XPaperClipLibrary, XPaperClip and XPaperNode, then of the run-time classes XAnimInstance,
// XAnimScheduler, XAnimClipLibrary and XPaperClipInstance, to the class registry in that order;
// called once from the program's registration order, right behind the scene graph's classes.
void RegisterAnimationClasses();

// The names of the bits of an expanded animation info's Flags, by value: the name at position n
// names the value n (colour 1, alpha 2, placement 4; 0 and 3 are pads). No field refers to it.
extern const XFieldTypeParams kAnimInfoFlagsParams;
