#pragma once
// The XML archive library's part in engine start-up: its unit "XXml" (the last in the unit
// order; not an engine unit, so it logs through the unit channel while started and through the
// engine channel otherwise), the unit's module "XXml_tagging" (priority 0), which reads the
// setting "XXml.TaggingEnabled", and the registration of the two archive classes.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

inline constexpr GUID UNITID_XXml = QelMakeGuid("{7D83E996-0376-45D6-A3F4-657D98EC0D4D}");
inline constexpr const char* kXXmlUnitName = "XXml";

// Lists the unit and its module; called once from the program's unit order.
void RegisterXXmlUnit();

XUnit* GetXXmlUnit();
XUnitContext& GetXXmlUnitContext();

// Hands XXmlObjectOut's and then XXmlObjectIn's class record to the class registry; called once
// from the program's registration order.
void XXmlRegisterClasses();

// The module's start: the tagging flag becomes whether the setting is there and not 0.
HRESULT XXmlTaggingModule();
// Whether objects' tags may name them in written archives. No tag source exists yet, so the
// writer names every object itself.
bool XXmlIsTaggingEnabled();
