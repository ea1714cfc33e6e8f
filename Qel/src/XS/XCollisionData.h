#pragma once
// Collision data exported with a level: collision meshes with their surface properties (Vertices a
// flat run of coordinates, Indices their vertex indices) and a level's collision set of spheres
// (centre k with radius k) and meshes. Traversals treat a collision mesh as a plain node; the
// arrays are reached through their fields.

#include "XS/XNode.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XCollisionGeometry = QelMakeGuid("{F61BF2D7-F882-4CDF-8893-3AA84AE16022}");
inline constexpr GUID CLSID_XCollisionData = QelMakeGuid("{A5B702B6-4871-4065-8252-01117916FC0C}");

class XCollisionGeometry : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCollisionGeometry(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetRestitution() const { return m_Restitution; }
    void SetRestitution(float f) { m_Restitution = f; }
    float GetFriction() const { return m_Friction; }
    void SetFriction(float f) { m_Friction = f; }
    float GetMass() const { return m_Mass; }
    void SetMass(float f) { m_Mass = f; }

protected:
    ~XCollisionGeometry() override;

    float m_Restitution;
    float m_Friction;
    float m_Mass;
    QelArray* m_Indices;
    QelArray* m_Vertices;

private:
    static const XFieldRecord c_fields[];
};

// Geom holds XCollisionGeometry objects.
class XCollisionData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCollisionData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XCollisionData() override;

    QelArray* m_SphereCentres;
    QelArray* m_SphereRadii;
    QelArray* m_Geom;

private:
    static const XFieldRecord c_fields[];
};
