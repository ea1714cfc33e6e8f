#pragma once
// The application's shortcuts to the graphical resource manager: each fetches the manager by its
// class id through the object manager and calls the operation of the same meaning by name. With
// no manager (or another class registered under the id) they answer null, false or 0.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

class IXStream;
class SceneScript;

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

// The render-pass script the manager holds (the render manager hands it its own); null for none.
// No reference added.
SceneScript* GrmGetSceneScript();

// CreateInstance with its four arguments unchanged; E_FAIL with no manager.
HRESULT GrmCreateResourceInstance(XString name, QelPtr<IXResourceInstance>& rpInstance, XString layers, bool bUserFlag);

// Typed access: T is an instance kind with a static GetStaticResourceType (a descriptor kind with
// GetStaticType). A kind mismatch is reported and refused, since the caller's typed pointer
// would hold another kind.

// A new instance of the named resource in rpInstance (which lets go of what it held). On any
// failure, a mismatch included, rpInstance is left as it was and the instance is given back.
template <class T>
HRESULT LoadTypedResource(QelPtr<T>& rpInstance, XString name, XString layers, bool bUserFlag)
{
    QelPtr<IXResourceInstance> pOriginalInstance;
    HRESULT hr = GrmCreateResourceInstance(name, pOriginalInstance, layers, bUserFlag);
    if (XFAILED(hr) || !pOriginalInstance) return XFAILED(hr) ? hr : E_FAIL;
    if (T::GetStaticResourceType() != pOriginalInstance->GetResourceType()) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()");
        return E_FAIL;
    }
    rpInstance = static_cast<T*>(static_cast<IXResourceInstance*>(pOriginalInstance));
    return hr;
}

// The instance as kind T, or null for null or another kind (reported).
template <class T>
T* ResourceInstanceCast(IXResourceInstance* pOriginalInstance)
{
    if (!pOriginalInstance) return nullptr;
    if (T::GetStaticResourceType() != pOriginalInstance->GetResourceType()) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()");
        return nullptr;
    }
    return static_cast<T*>(pOriginalInstance);
}

// The descriptor as kind T, or null for null or another kind (reported).
template <class T>
T* ResourceDescriptorCast(IXBaseResourceDescriptor* pOriginalDescriptor)
{
    if (!pOriginalDescriptor) return nullptr;
    if (T::GetStaticType() != pOriginalDescriptor->GetType()) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return nullptr;
    }
    return static_cast<T*>(pOriginalDescriptor);
}

// The descriptor of an instance as kind T; null for a null instance.
template <class T>
T* ResourceDescriptorCast(IXResourceInstance* pInstance)
{
    return pInstance ? ResourceDescriptorCast<T>(pInstance->GetDescriptor()) : nullptr;
}
