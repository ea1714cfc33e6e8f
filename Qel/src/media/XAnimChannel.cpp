/*
 * Stores one key-frame curve as container fields and converts it to and from the run-time
 * XAnimCurve. The keys lie in one flat float array, which ToCurve cuts into keys of six floats and
 * FromCurve rebuilds. The field records describe the same members to the container system, so
 * members, records and both conversions have to change together.
 */
#include "media/XAnimChannel.h"

#include "media/MediaClassSetup.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSClassSetup.h"

#include <cstring>

MEDIA_IMPLEMENT_CLASS(XAnimChannel, XContainer, &CLSID_XAnimChannel, &XAnimChannel::Setup, 0, &g_XSAnimUnit);

namespace {

constexpr const char* kInfinityTypeNames[] = {
    "kInfinityConstant",  "kInfinityLinear",  "kInfinityCycle", "kInfinityCycleRelative",
    "kInfinityOscillate", "kInfinityInvalid", nullptr};

// ToCurve and FromCurve both step through the array by this number, and afKey takes its size from
// it.
constexpr uint32_t kFloatsPerKey = 6;

// Values 0 to 7 pass unchanged and 8 or more become kInfinityInvalid, so the narrowing to a byte
// cannot turn 256 into 0.
uint8_t ChannelInfinityBits(uint32_t eInfinity)
{
    return static_cast<uint8_t>(eInfinity > 7 ? kInfinityInvalid : eInfinity);
}

}  // namespace

const XFieldTypeParams kInfinityTypeParams = {"InfinityType", 0, kInfinityTypeNames};

// The third argument numbers the fields from 0 in list order. The infinity defaults given here
// match those the constructor sets.
const XFieldRecord XAnimChannel::c_fields[] = {
    XS::MakeRecord("MustContribute", XCTR_FIELD_OFFSET(XAnimChannel, m_MustContribute), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("IsWeighted", XCTR_FIELD_OFFSET(XAnimChannel, m_IsWeighted), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("IsStatic", XCTR_FIELD_OFFSET(XAnimChannel, m_IsStatic), 2, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("IsLinear", XCTR_FIELD_OFFSET(XAnimChannel, m_IsLinear), 3, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("PreInfinity", XCTR_FIELD_OFFSET(XAnimChannel, m_PreInfinity), 4, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kInfinityTypeParams, nullptr, kInfinityInvalid),
    XS::MakeRecord("PostInfinity", XCTR_FIELD_OFFSET(XAnimChannel, m_PostInfinity), 5, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kInfinityTypeParams, nullptr, kInfinityInvalid),
    XS::MakeRecord("KeyArray", XCTR_FIELD_OFFSET(XAnimChannel, m_KeyArray), 6, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

// The key array starts as the array manager's initial value rather than null, so the accessors and
// the destructor use it without a null test.
XAnimChannel::XAnimChannel(XContainerClass& cls)
    : XContainer(cls),
      m_MustContribute(false),
      m_IsWeighted(false),
      m_IsStatic(false),
      m_IsLinear(false),
      m_PreInfinity(kInfinityInvalid),
      m_PostInfinity(kInfinityInvalid),
      m_KeyArray(QelArrayManager::c_manager.GetInitialValue())
{
}

XAnimChannel::~XAnimChannel()
{
    m_KeyArray->Release();
}

HRESULT XAnimChannel::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "XSAnimImpl", __LINE__, c_fields);
}

uint32_t XAnimChannel::GetKeyArrayCount() const
{
    return m_KeyArray->GetCount();
}

const float* XAnimChannel::GetKeyArray() const
{
    return Media::ArrayElements<float>(m_KeyArray);
}

// The address of the field is passed because resizing may put another array in its place. Pointers
// taken earlier from GetKeyArray should be fetched again.
float* XAnimChannel::EditKeyArray(uint32_t nCount)
{
    return Media::EditArray<float>(&m_KeyArray, nCount);
}

void XAnimChannel::ToCurve(XAnimCurve& curve) const
{
    curve.uFlags = static_cast<uint8_t>(
        (m_IsLinear ? XAnimCurve::kIsLinear : 0) | (m_IsStatic ? XAnimCurve::kIsStatic : 0) |
        (m_IsWeighted ? XAnimCurve::kIsWeighted : 0) | (m_MustContribute ? XAnimCurve::kMustContribute : 0));
    curve.ePreInfinity = ChannelInfinityBits(m_PreInfinity);
    curve.ePostInfinity = ChannelInfinityBits(m_PostInfinity);
    // Integer division drops an unfinished key: 14 floats give 2 keys, and the last 2 floats are
    // not read.
    const uint32_t nKeys = GetKeyArrayCount() / kFloatsPerKey;
    const float* pFloats = GetKeyArray();
    curve.keys.resize(nKeys);
    for (uint32_t k = 0; k < nKeys; ++k) {
        const float* p = pFloats + k * kFloatsPerKey;
        // The braces fill XAnimKey in its declared member order, which therefore has to match the
        // stored order that FromCurve writes by name.
        curve.keys[k] = {p[0], p[1], p[2], p[3], p[4], p[5]};
    }
}

void XAnimChannel::FromCurve(const XAnimCurve& curve)
{
    m_IsLinear = (curve.uFlags & XAnimCurve::kIsLinear) != 0;
    m_IsStatic = (curve.uFlags & XAnimCurve::kIsStatic) != 0;
    m_IsWeighted = (curve.uFlags & XAnimCurve::kIsWeighted) != 0;
    m_MustContribute = (curve.uFlags & XAnimCurve::kMustContribute) != 0;
    m_PreInfinity = curve.ePreInfinity;
    m_PostInfinity = curve.ePostInfinity;
    const uint32_t nKeys = static_cast<uint32_t>(curve.keys.size());
    // The array is resized before any key is written, and its length becomes a whole multiple of
    // six: 3 keys make 18 floats, none makes an empty array.
    float* pFloats = EditKeyArray(nKeys * kFloatsPerKey);
    for (uint32_t k = 0; k < nKeys; ++k) {
        const XAnimKey& key = curve.keys[k];
        const float afKey[kFloatsPerKey] = {key.fTime,   key.fValue,   key.fInTanX,
                                            key.fInTanY, key.fOutTanX, key.fOutTanY};
        std::memcpy(pFloats + k * kFloatsPerKey, afKey, sizeof afKey);
    }
}
