/*
 * Supplies the fields and do-nothing behaviour that concrete particle effects build on. Setup
 * registers a world-space and a parent-relative placement, and a new instance starts unrotated at
 * the origin and active. Update and WantsDraw are the hooks a derived effect overrides.
 */
#include "XS/XPfxEffectBase.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XPfxEffectBase, XInteriorNode, &CLSID_XPfxEffectBase, &XPfxEffectBase::Setup);

namespace {

// The identity quaternion, with w last: x, y and z are 0 and w is 1. Four zeros would not be a
// rotation at all.
constexpr XQuat kEffectNoRotation = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Setup picks these records by position, so their order must match its indices. The active flag
// has no record and is therefore unknown to the descriptors.
const XFieldRecord XPfxEffectBase::c_fields[] = {
    XS::MakeRecord("EffectWsPosition", XCTR_FIELD_OFFSET(XPfxEffectBase, m_EffectWsPosition), 5, XS::kTransientSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EffectWsRotation", XCTR_FIELD_OFFSET(XPfxEffectBase, m_EffectWsRotation), 6, XS::kTransientSingle,
                   &XMath::XQuatTypeInfo::c_type),
    XS::MakeRecord("EffectPosition", XCTR_FIELD_OFFSET(XPfxEffectBase, m_EffectPosition), 7, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EffectRotation", XCTR_FIELD_OFFSET(XPfxEffectBase, m_EffectRotation), 8, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
};

XPfxEffectBase::XPfxEffectBase(XContainerClass& cls)
    : XInteriorNode(cls),
      m_EffectWsPosition{0.0f, 0.0f, 0.0f},
      m_EffectWsRotation(kEffectNoRotation),
      m_EffectPosition{0.0f, 0.0f, 0.0f},
      m_EffectRotation{0.0f, 0.0f, 0.0f},
      m_Active(1)
{
}

HRESULT XPfxEffectBase::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    // The descriptor gets the same default as the constructor, so that the two agree on an
    // unrotated effect.
    XSFQuatDescriptor::Create(c_fields[1], &c_class)->SetDefault(kEffectNoRotation);
    XSFCoord3fDescriptor::Create(c_fields[2], &c_class);
    XSFCoord3fDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XPfxEffectBase::Update(float) {}

// With false as the answer, an effect class that does not override this is never filed for
// drawing.
bool XPfxEffectBase::WantsDraw()
{
    return false;
}
