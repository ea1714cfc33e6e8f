#pragma once
// How the items reach the render resources: only through the engine's seams
// (app/IXResourceManagers.h), with the graphical resource manager found through the object
// manager. The GUI links no resource or renderer library.
//
// Without a manager (the headless match, most tests) items make no instances and report nothing.
// A manager that makes no instance, or one of another kind, is the item's to remember: it reports
// once and asks again only when what it asked for changes.

#include "Grubs/Gui/GuiGeometry.h"

#include "app/IXResourceManagers.h"

#include "XMath/XMatrix43.h"

#include "XBase/QelPtr.h"

namespace Gui {

enum class RenderResult
{
    kMade,       // the instance or descriptor is there
    kHeadless,   // no graphical resource manager
    kNotMade,    // the manager made no instance or has no such descriptor
    kWrongKind,  // reported here: it is not of the kind asked for
};

class RenderAccess
{
public:
    // Null when the program has no graphical resource manager.
    static QelPtr<IXGraphicalResourceManager> FindManager();

    // An instance of the named resource in the current screen mode's layer, as the interface of
    // the iid. An instance of another kind is reported ("RequiredInterface::GetStaticResourceType()
    // == pOriginalInstance->GetResourceType()") and released.
    static RenderResult CreateInstance(const char* pszName, const GUID& iid, void** ppInstance);
    template <class I>
    static RenderResult CreateInstance(const char* pszName, const GUID& iid, QelPtr<I>& pOut)
    {
        void* pInstance = nullptr;
        const RenderResult eResult = CreateInstance(pszName, iid, &pInstance);
        pOut.Attach(static_cast<I*>(pInstance));
        return eResult;
    }

    // The same in the named render layers ("PostProcess:Gui1", a list of layers).
    static RenderResult CreateInstanceIn(const char* pszName, const char* pszLayers, const GUID& iid, void** ppInstance);
    template <class I>
    static RenderResult CreateInstanceIn(const char* pszName, const char* pszLayers, const GUID& iid, QelPtr<I>& pOut)
    {
        void* pInstance = nullptr;
        const RenderResult eResult = CreateInstanceIn(pszName, pszLayers, iid, &pInstance);
        pOut.Attach(static_cast<I*>(pInstance));
        return eResult;
    }

    // The font's descriptor. One of another kind is reported ("RequiredDescriptor::GetStaticType()
    // == pOriginalDescriptor->GetType()").
    static RenderResult FindTextDescriptor(const char* pszName, QelPtr<IXTextDescriptor>& pOut);

    // The instance's matrix of a GUI transform (M p + t): rows 0 to 2 are M's columns, row 3 is t.
    static XMatrix43f ToMatrix(const Transform3D& Transform);
};

}  // namespace Gui
