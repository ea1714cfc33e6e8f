#include "media/XPfxTrailsEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxTrailsEmission, XPfxModule, &CLSID_XPfxTrailsEmission, &XPfxTrailsEmission::Setup, 0,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxTrailsEmissionEmissionRateCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxTrailsEmissionMinVelocityCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxTrailsEmissionMaxVelocityCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XPfxTrailsEmission::c_fields[] = {
    XS::MakeRecord("MinScaleVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinScaleVelocity), 3, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxScaleVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxScaleVelocity), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinRotVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRotVelocity), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRotVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRotVelocity), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinLifeSpan", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinLifeSpan), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(10.0f)),
    XS::MakeRecord("MaxLifeSpan", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxLifeSpan), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(20.0f)),
    XS::MakeRecord("MinInitialRotation", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinInitialRotation), 9, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialRotation", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxInitialRotation), 10, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialScale", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinInitialScale), 11, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialScale", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxInitialScale), 12, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinSpread", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinSpread), 13, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxSpread", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxSpread), 14, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.5f)),
    XS::MakeRecord("SpreadAdjust", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_SpreadAdjust), 15, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmissionRateMult", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_EmissionRateMult), 16, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand1", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRand1), 17, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand1", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRand1), 18, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand2", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRand2), 19, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand2", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRand2), 20, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("NumTrails", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_NumTrails), 21, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, 3),
    XS::MakeRecord("VelocityScaleMult", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_VelocityScaleMult), 22, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("EmissionRateCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_EmissionRateCurve), 23, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionEmissionRateCurveParams),
    XS::MakeRecord("MinVelocityCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinVelocityCurve), 24, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionMinVelocityCurveParams),
    XS::MakeRecord("MaxVelocityCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxVelocityCurve), 25, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionMaxVelocityCurveParams),
    XS::MakeRecord("TrailDirections", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_TrailDirections), 26, XS::kTransientArray,
                   &XMath::XVector3fTypeInfo::c_type),
};

XPfxTrailsEmission::XPfxTrailsEmission(XContainerClass& cls)
    : XPfxModule(cls),
      m_MinScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MinRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MinLifeSpan(10.0f),
      m_MaxLifeSpan(20.0f),
      m_MinInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MaxInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MinInitialScale({1.0f, 1.0f, 1.0f}),
      m_MaxInitialScale({1.0f, 1.0f, 1.0f}),
      m_MinSpread(0.0f),
      m_MaxSpread(0.5f),
      m_SpreadAdjust({1.0f, 1.0f, 1.0f}),
      m_EmissionRateMult(1.0f),
      m_MinRand1(0.0f),
      m_MaxRand1(1.0f),
      m_MinRand2(0.0f),
      m_MaxRand2(1.0f),
      m_NumTrails(3),
      m_VelocityScaleMult(0.0f),
      m_EmissionRateCurve(nullptr),
      m_MinVelocityCurve(nullptr),
      m_MaxVelocityCurve(nullptr),
      m_TrailDirections(QelArrayManager::c_manager.GetInitialValue()),
      m_bBuildWorkingCurves(true),
      m_LastEmitTime(kPfxFirstEmissionTime),
      m_LastUpdateTime(kPfxFirstEmissionTime)
{
}

XPfxTrailsEmission::~XPfxTrailsEmission()
{
    XS::ReleaseReference(m_EmissionRateCurve);
    XS::ReleaseReference(m_MinVelocityCurve);
    XS::ReleaseReference(m_MaxVelocityCurve);
    m_TrailDirections->Release();
}

HRESULT XPfxTrailsEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxTrailsEmission::Write(IXObjectOutputStream* pStream)
{
    m_WorkingCurves.WriteBack(m_EmissionRateCurve, m_MinVelocityCurve, m_MaxVelocityCurve);
    return XPfxModule::Write(pStream);
}
