/*
 * Defines the node's class registration, owner reference and far-reaching bounds; releasing the
 * owner needs the complete CustomDraw type, which the header only forward-declares.
 */
#include "Grubs/Game/XCustomDraw.h"

#include "Grubs/Game/CustomDraw.h"

#include "XS/XSClassSetup.h"

XCTR_IMPLEMENT_CLASS(XCustomDraw, XShape, &CLSID_XCustomDraw, &XS::SetupWithoutFields<XCustomDraw>);

XCustomDraw::XCustomDraw(XContainerClass& cls) : XShape(cls)
{
}

XCustomDraw::~XCustomDraw() = default;

CustomDraw* XCustomDraw::GetOwner() const
{
    return m_pOwner;
}

void XCustomDraw::SetOwner(CustomDraw* pOwner)
{
    m_pOwner = pOwner;
}

void XCustomDraw::SetCoverEverything()
{
    constexpr float kReach = 1e8f;
    const XBoundBox box = {{-kReach, -kReach, -kReach}, {kReach, kReach, kReach}};
    // The sphere is worked out from the same box, so the two bounds agree.
    XBoundSphere sphere{};
    XBoundSphere::FromBox(sphere, box);
    SetBoundBox(box);
    SetBounds(sphere);
}
