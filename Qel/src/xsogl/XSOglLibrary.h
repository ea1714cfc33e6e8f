#pragma once
// The OpenGL renderer's part in engine start-up: its unit "XSOgl" and the registration of its class
// records. The OpenGL draw action and the compile action are listed by their
// records (name, identifier, no factory) until their classes arrive.

#include "XBase/QelGuid.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

#include <cstddef>

class QelClass;

inline constexpr GUID UNITID_XSOgl = QelMakeGuid("{B7E2C9A4-5D13-4F68-9A0C-3E81D6F4B259}");
inline constexpr const char* kXSOglUnitName = "XSOgl";

// Lists the unit; called once from the program's unit order.
void RegisterXSOglUnit();
XUnit* GetXSOglUnit();

// Hands the draw action's methods and then the library's seven class records to the class
// registry in its fixed order (window, screen, render surface, draw action, context, compile
// action, resource manager), so that the pending list then starts with the resource manager;
// called once from the program's registration order.
void RegisterOglClasses();
// Registers with the GL resource manager how an owner forgets a shader program that goes: a
// shading-language program's uApiHandle, a programmable-shader program's ApiHandle and Compiled,
// each only while the owner still holds that program. RegisterOglClasses calls it.
void RegisterOglOwnerSteps();
QelClass* const* GetOglClasses(size_t* pnCount);
