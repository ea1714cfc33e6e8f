#include "media/XPfxBasicEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxBasicEmission, XPfxModule, &CLSID_XPfxBasicEmission, &XPfxBasicEmission::Setup, 3,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxBasicEmissionEmissionRateCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxBasicEmissionMinVelocityCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxBasicEmissionMaxVelocityCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XPfxBasicEmission::c_fields[] = {
    XS::MakeRecord("MinScaleVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinScaleVelocity), 3, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxScaleVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxScaleVelocity), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinRotVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRotVelocity), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRotVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRotVelocity), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinLifeSpan", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinLifeSpan), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(10.0f)),
    XS::MakeRecord("MaxLifeSpan", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxLifeSpan), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(20.0f)),
    XS::MakeRecord("MinInitialPosition", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialPosition), 9, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialPosition", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialPosition), 10, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialRotation", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialRotation), 11, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialRotation", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialRotation), 12, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialScale", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialScale), 13, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialScale", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialScale), 14, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("ScaleProportionally", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ScaleProportionally), 15, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2, 0),
    XS::MakeRecord("MinSpread", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinSpread), 16, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxSpread", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxSpread), 17, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.5f)),
    XS::MakeRecord("SpreadAdjust", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_SpreadAdjust), 18, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmissionRateMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_EmissionRateMult), 19, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("ParentAgeSizeMult", 0, 20, XS::kObsoleteSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("ParentAgeVelocityMult", 0, 21, XS::kObsoleteSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("ParentVelocitySizeMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ParentVelocitySizeMult), 22,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom3, MakeFieldDefault(0.0f)),
    XS::MakeRecord("ParentVelocityRateMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ParentVelocityRateMult), 23,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom3, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MinRand1", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRand1), 24, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand1", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRand1), 25, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand2", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRand2), 26, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand2", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRand2), 27, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("EmissionRateCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_EmissionRateCurve), 28, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionEmissionRateCurveParams),
    XS::MakeRecord("MinVelocityCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinVelocityCurve), 29, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionMinVelocityCurveParams),
    XS::MakeRecord("MaxVelocityCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxVelocityCurve), 30, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionMaxVelocityCurveParams),
};

XPfxBasicEmission::XPfxBasicEmission(XContainerClass& cls)
    : XPfxModule(cls),
      m_MinScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MinRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MinLifeSpan(10.0f),
      m_MaxLifeSpan(20.0f),
      m_MinInitialPosition({0.0f, 0.0f, 0.0f}),
      m_MaxInitialPosition({0.0f, 0.0f, 0.0f}),
      m_MinInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MaxInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MinInitialScale({1.0f, 1.0f, 1.0f}),
      m_MaxInitialScale({1.0f, 1.0f, 1.0f}),
      m_ScaleProportionally(false),
      m_MinSpread(0.0f),
      m_MaxSpread(0.5f),
      m_SpreadAdjust({1.0f, 1.0f, 1.0f}),
      m_EmissionRateMult(1.0f),
      m_ParentVelocitySizeMult(0.0f),
      m_ParentVelocityRateMult(0.0f),
      m_MinRand1(0.0f),
      m_MaxRand1(1.0f),
      m_MinRand2(0.0f),
      m_MaxRand2(1.0f),
      m_EmissionRateCurve(nullptr),
      m_MinVelocityCurve(nullptr),
      m_MaxVelocityCurve(nullptr),
      m_bBuildWorkingCurves(true),
      m_bEmissionStopped(false),
      m_LastEmitTime(kPfxFirstEmissionTime),
      m_LastUpdateTime(kPfxFirstEmissionTime)
{
}

XPfxBasicEmission::~XPfxBasicEmission()
{
    XS::ReleaseReference(m_EmissionRateCurve);
    XS::ReleaseReference(m_MinVelocityCurve);
    XS::ReleaseReference(m_MaxVelocityCurve);
}

HRESULT XPfxBasicEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxBasicEmission::Write(IXObjectOutputStream* pStream)
{
    m_WorkingCurves.WriteBack(m_EmissionRateCurve, m_MinVelocityCurve, m_MaxVelocityCurve);
    return XPfxModule::Write(pStream);
}
