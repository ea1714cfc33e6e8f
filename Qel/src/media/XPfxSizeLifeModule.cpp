#include "media/XPfxSizeLifeModule.h"

#include "media/XPfxLibrary.h"
#include <utility>

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxSizeLifeModule, XPfxModule, &CLSID_XPfxSizeLifeModule, &XPfxSizeLifeModule::Setup, 0,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxSizeLifeModuleSizeLifeCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XPfxSizeLifeModule::c_fields[] = {
    XS::MakeRecord("CurveCache", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_CurveCache), 3, XS::kTransientArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Effect", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_Effect), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("bUseCache", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_bUseCache), 5, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("bCacheValid", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_bCacheValid), 6, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("SizeLifeCurve", XCTR_FIELD_OFFSET(XPfxSizeLifeModule, m_SizeLifeCurve), 7, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxSizeLifeModuleSizeLifeCurveParams),
};

XPfxSizeLifeModule::XPfxSizeLifeModule(XContainerClass& cls)
    : XPfxModule(cls),
      m_CurveCache(QelArrayManager::c_manager.GetInitialValue()),
      m_Effect({1.0f, 1.0f, 1.0f}),
      m_bUseCache(true),
      m_bCacheValid(false),
      m_SizeLifeCurve(nullptr),
      m_CacheResolution(100)
{
    m_OverrideScaleVelocity = true;
}

XPfxSizeLifeModule::~XPfxSizeLifeModule()
{
    m_CurveCache->Release();
    XS::ReleaseReference(m_SizeLifeCurve);
}

HRESULT XPfxSizeLifeModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxSizeLifeModule::Write(IXObjectOutputStream* pStream)
{
    if (m_pWorkingCurve && !m_pWorkingCurve->keys.empty())
        XPfxWriteBackWorkingCurve(m_pWorkingCurve.get(), m_SizeLifeCurve);
    return XPfxModule::Write(pStream);
}
