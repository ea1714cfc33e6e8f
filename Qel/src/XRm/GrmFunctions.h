#pragma once
// The application's shortcuts to the graphical resource manager: each fetches the manager by its
// class id through the object manager and calls the operation of the same meaning by name. With
// no manager (or another class registered under the id) they answer null, false or 0.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/XString.h"

#include <cstdint>

// The descriptor of that name, or null; no reference added.
IXBaseResourceDescriptor* GrmFindResource(XString name);
IXBaseResourceDescriptor* GrmFindDescriptor(XString name);
// True when a descriptor of that name is filed.
bool GrmHasResource(XString name);
// The number of descriptors in the manager's resource table.
uint32_t GrmGetResourceValue();
