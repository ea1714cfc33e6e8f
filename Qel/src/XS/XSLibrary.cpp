#include "XS/XSLibrary.h"

#include "XS/XCore.h"
#include "XS/XData.h"
#include "XS/XGeometry.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XNamedAttribute.h"
#include "XS/XNode.h"
#include "XS/XParameterChunk.h"
#include "XS/XRenderCanvas.h"
#include "XS/XSceneFunc.h"
#include "XS/XShape.h"
#include "XS/XSkeletonRoot.h"

#include "XBase/QelClassManager.h"

namespace {

XUnitContext g_sceneGraphContext;

XUnit g_sceneGraphUnit = {kXSUnitName, nullptr, nullptr, &UNITID_XS, 0, &g_sceneGraphContext, 0, 1};

// The library's fixed registration order. Classes of the library that are not built yet have no
// entry; each takes its place in this order when it comes.
QelClass* const kSceneGraphClasses[] = {
    &XShape::c_class,
    &XParameterChunk::c_class,
    &XCore::c_class,
    &XGroup::c_class,
    &XInteriorNode::c_class,
    &XNode::c_class,
    &XGeometry::c_class,
    &XSceneFunc::c_class,
    &XNamedAttribute::c_class,
    &XDataMatrix4f::c_class,
    &XData::c_class,
    &XDataVector4f::c_class,
    &XDataFloat::c_class,
    &XDataMatrixHandles::c_class,
    &XRenderCanvas::c_class,
    &XSkeletonRoot::c_class,
};

}  // namespace

void RegisterXSUnit()
{
    XAutoInit::RegisterUnit(&g_sceneGraphUnit);
}

XUnit* GetXSUnit()
{
    return &g_sceneGraphUnit;
}

XUnitContext& GetXSUnitContext()
{
    return g_sceneGraphContext;
}

void RegisterSceneGraphClasses()
{
    for (QelClass* pClass : kSceneGraphClasses) QelClassManager::RegisterClass(pClass);
}
