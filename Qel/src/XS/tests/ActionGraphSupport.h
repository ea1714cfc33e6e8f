#pragma once
// Small graphs for the tests of the graph-rewriting actions: groups with a core and children,
// matrix cores, and shapes or geometry sets over given points.

#include "SceneTestSupport.h"

#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XMatrix.h"
#include "XS/XShape.h"
#include "XS/XVertexAttributeSets.h"

#include <initializer_list>
#include <type_traits>
#include <vector>

namespace XSTest {

inline QelPtr<XCoord3fSet> MakeCoords(std::initializer_list<XCoord3f> points)
{
    QelPtr<XCoord3fSet> coords = New<XCoord3fSet>();
    XCoord3f* pPoints = coords->EditData(static_cast<uint32_t>(points.size()));
    for (const XCoord3f& p : points) *pPoints++ = p;
    return coords;
}

// A shape of triangles on these points.
inline QelPtr<XShape> MakeCoordShape(std::initializer_list<XCoord3f> points)
{
    QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
    triangles->SetCoordSet(MakeCoords(points));
    QelPtr<XShape> shape = New<XShape>();
    shape->SetGeometry(triangles);
    return shape;
}

// A group with this core (null for none) and these children.
template <class Group = XGroup>
QelPtr<Group> MakeGroup([[maybe_unused]] XCore* pCore, std::initializer_list<XNode*> children)
{
    QelPtr<Group> group = New<Group>();
    if constexpr (std::is_base_of_v<XGroup, Group>) group->SetCore(pCore);
    for (XNode* pChild : children) group->AppendChild(pChild);
    return group;
}

inline QelPtr<XMatrix> MakeMatrixCore(const XMatrix43f& m)
{
    QelPtr<XMatrix> core = New<XMatrix>();
    core->SetMatrix(m);
    return core;
}

inline QelPtr<XMatrix> MakeTranslation(float x, float y, float z)
{
    XMatrix43f m;
    m.SetTranslation(x, y, z);
    return MakeMatrixCore(m);
}

// The rotation by a quarter turn about z (x goes to y), then the translation.
inline XMatrix43f QuarterTurnThen(float x, float y, float z)
{
    XMatrix43f m;
    m.SetTranslation(x, y, z);
    m.m[0][0] = 0.0f, m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f, m.m[1][1] = 0.0f;
    return m;
}

inline std::vector<float> Floats(const XCoord3f& p)
{
    return {p.x, p.y, p.z};
}

// The children of an interior node, in order.
inline std::vector<XNode*> ChildrenOf(XInteriorNode* pNode)
{
    std::vector<XNode*> children;
    for (uint32_t n = 0; n < pNode->GetChildCount(); ++n) children.push_back(pNode->GetChild(n));
    return children;
}

}  // namespace XSTest
