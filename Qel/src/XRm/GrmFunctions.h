#pragma once
// The application's shortcuts to the graphical resource manager: each fetches the manager by its
// class id through the object manager and calls the operation of the same meaning by name. With
// no manager (or another class registered under the id) they answer null, false or 0.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/XString.h"

class IXStream;

#include <cstdint>

// The descriptor of that name, or null; no reference added.
IXBaseResourceDescriptor* GrmFindResource(XString name);
IXBaseResourceDescriptor* GrmFindDescriptor(XString name);
// True when a descriptor of that name is filed.
bool GrmHasResource(XString name);
// The number of descriptors in the manager's resource table.
uint32_t GrmGetResourceValue();

// LoadBundleByName: the bundle from the stream, or from the file of that name without one.
HRESULT GrmLoadBundle(XString name, IXStream* pStream, uint32_t uSize);
// LoadBundleLive: from the bundler project when one is loaded, else as GrmLoadBundle.
HRESULT GrmLoadBundleByPath(XString name);
// LoadResource: reads folder + name + ".qel".
HRESULT GrmLoadResource(XString folder, XString name);
// LoadResource with the folder and the name of a path (the name is what follows the last
// separator).
HRESULT GrmLoadResourceByPath(XString path);
HRESULT GrmLoadSection(uint8_t uSectionId);
HRESULT GrmUnloadSection(uint8_t uSectionId);
// GetNextResource: true and the table's next descriptor from the cursor on; false at the end.
bool GrmNextResource(uint32_t& ruCursor, IXBaseResourceDescriptor** ppDescriptor);
// GetBundleResourceCount: the number of descriptors of a loaded bundle (0, reported, else).
uint32_t GrmGetBundleValue(XString name);
// CountBundleResourcesOfType and GetBundleResourceOfType: the loaded bundles' descriptors of a
// kind.
uint32_t GrmCountInstancesOfType(uint32_t uKind);
bool GrmGetInstanceOfType(uint32_t uKind, uint32_t n, IXBaseResourceDescriptor** ppDescriptor);
