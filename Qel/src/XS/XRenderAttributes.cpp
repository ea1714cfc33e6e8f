/*
 * Defines the attributes that carry render state, from material colours and lighting to the
 * stencil, depth and blend settings, each a class derived from XAttribute with a reflected table
 * of its fields. A record gives the field's name, offset, type and default, and a setter that
 * stores a new value and marks the attribute changed. Setup turns each record into a descriptor,
 * while the constructor sets the same defaults directly, so the two sets have to agree. The name
 * tables give the enum fields their text form. Nothing here draws; the classes only hold and
 * describe state.
 */
#include "XS/XRenderAttributes.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

// Each class registers with schema number 0, and no record below carries a schema mark, so all
// fields belong to the first layout.
XCTR_IMPLEMENT_CLASS_EX(XMaterial, XAttribute, &CLSID_XMaterial, &XMaterial::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XAlphaTest, XAttribute, &CLSID_XAlphaTest, &XAlphaTest::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XPerPixelAlphaBlend, XAttribute, &CLSID_XPerPixelAlphaBlend, &XPerPixelAlphaBlend::Setup, 0,
                        XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XIgnoreVertexAlpha, XAttribute, &CLSID_XIgnoreVertexAlpha, &XIgnoreVertexAlpha::Setup, 0,
                        XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XDrawMask, XAttribute, &CLSID_XDrawMask, &XDrawMask::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XStencilTest, XAttribute, &CLSID_XStencilTest, &XStencilTest::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XZBufferWriteEnable, XAttribute, &CLSID_XZBufferWriteEnable, &XZBufferWriteEnable::Setup, 0,
                        XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XDepthTest, XAttribute, &CLSID_XDepthTest, &XDepthTest::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XShadeMode, XAttribute, &CLSID_XShadeMode, &XShadeMode::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XCullFace, XAttribute, &CLSID_XCullFace, &XCullFace::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XFillMode, XAttribute, &CLSID_XFillMode, &XFillMode::Setup, 0, XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XLightingEnable, XAttribute, &CLSID_XLightingEnable, &XLightingEnable::Setup, 0,
                        XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XPolygonOffset, XAttribute, &CLSID_XPolygonOffset, &XPolygonOffset::Setup, 0,
                        XAttribute::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XBlendModeGL, XAttribute, &CLSID_XBlendModeGL, &XBlendModeGL::Setup, 0, XAttribute::kCategory);

namespace {

// Each enumeration's values in order: a value is the position of its name.
constexpr const char* kCompareFunctionNames[] = {
    "kCompareFunctionNever",        "kCompareFunctionLess",    "kCompareFunctionEqual",
    "kCompareFunctionLessEqual",    "kCompareFunctionGreater", "kCompareFunctionNotEqual",
    "kCompareFunctionGreaterEqual", "kCompareFunctionAlways",  nullptr};
// The params join the type name to its value names; the null entry ends the list, since no count
// goes with it. Counting from 0, kCompareFunctionLessEqual is 3 and kCompareFunctionAlways is 7,
// so a name inserted anywhere but at the end shifts the numbers behind it.
constexpr XFieldTypeParams kCompareFunctionParams = {"CompareFunction", 0, kCompareFunctionNames};

// Three fields of XStencilTest share this list, and kStencilOpKeep, at 0, is the default of each.
// The clamping pair is 3 and 4 and the wrapping pair 6 and 7, with kStencilOpInvert between them
// at 5. In an 8-bit stencil buffer, incrementing 255 leaves 255 when clamped and gives 0 when
// wrapped.
constexpr const char* kStencilOpNames[] = {"kStencilOpKeep",      "kStencilOpZero",      "kStencilOpReplace",
                                           "kStencilOpIncrClamp", "kStencilOpDecrClamp", "kStencilOpInvert",
                                           "kStencilOpIncrWrap",  "kStencilOpDecrWrap",  nullptr};
constexpr XFieldTypeParams kStencilOpParams = {"StencilOp", 0, kStencilOpNames};

// Position 0 is taken by kShadeModeInvalid, so a zeroed value names no shading mode;
// kShadeModeSmooth, the default, is 2.
constexpr const char* kShadeModeNames[] = {"kShadeModeInvalid", "kShadeModeFlat", "kShadeModeSmooth", "kShadeModePhong",
                                           nullptr};
constexpr XFieldTypeParams kShadeModeParams = {"ShadeMode", 0, kShadeModeNames};

// kCullModeOff is 0 and kCullModeBack, the default, is 2. The two force modes have values of their
// own, 3 and 4, so a test for kCullModeBack alone does not match kCullModeForceBack.
constexpr const char* kCullModeNames[] = {"kCullModeOff",        "kCullModeFront",     "kCullModeBack",
                                          "kCullModeForceFront", "kCullModeForceBack", nullptr};
constexpr XFieldTypeParams kCullModeParams = {"CullMode", 0, kCullModeNames};

// As with the shade modes, 0 is the invalid entry; kFillModeSolid is 3.
constexpr const char* kFillModeNames[] = {"kFillModeInvalid", "kFillModePoint", "kFillModeWireFrame", "kFillModeSolid",
                                          nullptr};
constexpr XFieldTypeParams kFillModeParams = {"FillMode", 0, kFillModeNames};

// One list serves all four source fields of XMaterial. Value 0 takes the colour from the material
// itself, while 1 and 2 pick one of two vertex colours.
constexpr const char* kMaterialColorSourceNames[] = {"kMaterialColorSourceMaterial", "kMaterialColorSourceColor1",
                                                     "kMaterialColorSourceColor2", nullptr};
constexpr XFieldTypeParams kMaterialColorSourceParams = {"MaterialColorSource", 0, kMaterialColorSourceNames};

// kNormalizeNever, at 0, is the default in XLightingEnable, and kNormalizeIfRequired is 2. The
// value names start with kNormalize, not with kNormalizeMode as the type name would suggest.
constexpr const char* kNormalizeModeNames[] = {"kNormalizeNever", "kNormalizeAlways", "kNormalizeIfRequired", nullptr};
constexpr XFieldTypeParams kNormalizeModeParams = {"NormalizeMode", 0, kNormalizeModeNames};

// Shared by the source and the destination factor of XBlendModeGL. kBlendFactorSrcAlpha is 6 and
// its complement kBlendFactorOneMinusSrcAlpha 7. The destination colours come before the source
// colours, unlike in OpenGL's constants, so a value has to be mapped to a GL factor and cannot be
// added to a GL base; kBlendFactorMinusOne, at 11, has no standard GL factor at all.
constexpr const char* kBlendFactorNames[] = {"kBlendFactorZero",
                                             "kBlendFactorOne",
                                             "kBlendFactorDestColor",
                                             "kBlendFactorOneMinusDestColor",
                                             "kBlendFactorSrcColor",
                                             "kBlendFactorOneMinusSrcColor",
                                             "kBlendFactorSrcAlpha",
                                             "kBlendFactorOneMinusSrcAlpha",
                                             "kBlendFactorDestAlpha",
                                             "kBlendFactorOneMinusDestAlpha",
                                             "kBlendFactorSrcAlphaSaturate",
                                             "kBlendFactorMinusOne",
                                             nullptr};
constexpr XFieldTypeParams kBlendFactorParams = {"BlendFactor", 0, kBlendFactorNames};

// A depth range end lies between 0 and 1 (pairs are {value, key}).
constexpr XBase::FieldAttribute kDepthRangeDomain[] = {{"0", "min"}, {"1", "max"}, {nullptr, nullptr}};
// NearZ and FarZ of XDepthTest both point at this one list. The attribute list and the pairs
// inside Domain each end with a null entry, because neither carries a length.
constexpr XFieldAttribute kDepthRangeAttributes[] = {{"Domain", kDepthRangeDomain}, {nullptr, nullptr}};

}  // namespace

// ---- XMaterial ----------------------------------------------------------------------------------

const XFieldRecord XMaterial::c_fields[] = {
    XS::MakeRecord("Diffuse", XCTR_FIELD_OFFSET(XMaterial, m_Diffuse), 0, XS::kSingle, &XMath::XColor4fTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_Diffuse>),
    XS::MakeRecord("Ambient", XCTR_FIELD_OFFSET(XMaterial, m_Ambient), 1, XS::kSingle, &XMath::XColor4fTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_Ambient>),
    XS::MakeRecord("Specular", XCTR_FIELD_OFFSET(XMaterial, m_Specular), 2, XS::kSingle,
                   &XMath::XColor4fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XMaterial::m_Specular>),
    XS::MakeRecord("Emissive", XCTR_FIELD_OFFSET(XMaterial, m_Emissive), 3, XS::kSingle,
                   &XMath::XColor4fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XMaterial::m_Emissive>),
    XS::MakeRecord("DiffuseSource", XCTR_FIELD_OFFSET(XMaterial, m_DiffuseSource), 4, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kMaterialColorSourceParams, nullptr, kMaterialColorSourceMaterial,
                   nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_DiffuseSource>),
    XS::MakeRecord("AmbientSource", XCTR_FIELD_OFFSET(XMaterial, m_AmbientSource), 5, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kMaterialColorSourceParams, nullptr, kMaterialColorSourceMaterial,
                   nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_AmbientSource>),
    XS::MakeRecord("SpecularSource", XCTR_FIELD_OFFSET(XMaterial, m_SpecularSource), 6, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kMaterialColorSourceParams, nullptr, kMaterialColorSourceMaterial,
                   nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_SpecularSource>),
    XS::MakeRecord("EmissiveSource", XCTR_FIELD_OFFSET(XMaterial, m_EmissiveSource), 7, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kMaterialColorSourceParams, nullptr, kMaterialColorSourceMaterial,
                   nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_EmissiveSource>),
    XS::MakeRecord("Power", XCTR_FIELD_OFFSET(XMaterial, m_Power), 8, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XMaterial::m_Power>),
};

// All four sources start at kMaterialColorSourceMaterial, so the colours stored here count, and
// not the vertex colours, until a source is changed. Specular and emissive start at zero in every
// channel, alpha included, while diffuse and ambient have alpha 1. These values repeat the
// defaults given by the field table and by Setup; change them together.
XMaterial::XMaterial(XContainerClass& cls)
    : XAttribute(cls),
      m_Diffuse{0.2f, 0.2f, 0.2f, 1.0f},
      m_Ambient{0.8f, 0.8f, 0.8f, 1.0f},
      m_Specular{0.0f, 0.0f, 0.0f, 0.0f},
      m_Emissive{0.0f, 0.0f, 0.0f, 0.0f},
      m_DiffuseSource(kMaterialColorSourceMaterial),
      m_AmbientSource(kMaterialColorSourceMaterial),
      m_SpecularSource(kMaterialColorSourceMaterial),
      m_EmissiveSource(kMaterialColorSourceMaterial),
      m_Power(0.0f)
{
}

// Builds the descriptors in table order. The index is the position in c_fields, so a record
// inserted in the middle shifts every later Create call, and each descriptor type must still suit
// the type of the record it is given.
HRESULT XMaterial::Setup(QelClass* pClass)
{
    // The body works on c_class throughout and not on the argument, so it serves this class alone;
    // a derived class needs a Setup of its own.
    QELASSERT(pClass == &c_class);
    // The records give colours a default of 0, so a default made of four floats is set on the
    // descriptor that Create returns.
    XSFColor4fDescriptor::Create(c_fields[0], &c_class)->SetDefault({0.2f, 0.2f, 0.2f, 1.0f});
    XSFColor4fDescriptor::Create(c_fields[1], &c_class)->SetDefault({0.8f, 0.8f, 0.8f, 1.0f});
    // Specular and emissive need no SetDefault, as the constructor starts both at zero.
    XSFColor4fDescriptor::Create(c_fields[2], &c_class);
    XSFColor4fDescriptor::Create(c_fields[3], &c_class);
    // For the four sources the record itself brings the default and, through
    // kMaterialColorSourceParams, the value names.
    XSFEnumDescriptor::Create(c_fields[4], &c_class);
    XSFEnumDescriptor::Create(c_fields[5], &c_class);
    XSFEnumDescriptor::Create(c_fields[6], &c_class);
    XSFEnumDescriptor::Create(c_fields[7], &c_class);
    XSFFloat32Descriptor::Create(c_fields[8], &c_class);
    // Comes last, once all nine descriptors exist.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XAlphaTest ---------------------------------------------------------------------------------

const XFieldRecord XAlphaTest::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XAlphaTest, m_Enable), 0, XS::kSingle, &XBase::BooleanTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XAlphaTest::m_Enable>),
    XS::MakeRecord("CompareFunction", XCTR_FIELD_OFFSET(XAlphaTest, m_CompareFunction), 1, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kCompareFunctionParams, nullptr, kCompareFunctionAlways, nullptr,
                   &XS::SetFieldAndMarkChanged<&XAlphaTest::m_CompareFunction>),
    XS::MakeRecord("RefValue", XCTR_FIELD_OFFSET(XAlphaTest, m_RefValue), 2, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XAlphaTest::m_RefValue>),
};

// Has no effect even if only Enable is switched on: kCompareFunctionAlways passes every fragment
// whatever RefValue holds. To discard fragments a caller sets another function too;
// kCompareFunctionGreater with 0.5, for example, keeps an alpha of 0.6 and drops one of 0.5.
XAlphaTest::XAlphaTest(XContainerClass& cls)
    : XAttribute(cls), m_Enable(false), m_CompareFunction(kCompareFunctionAlways), m_RefValue(0.0f)
{
}

// The descriptor types follow the type infos of the records: boolean, enum, float.
HRESULT XAlphaTest::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Comparison depends on Enable: by the rule in the helper's name, two disabled tests count as
// equal, so a RefValue of 0.2 against 0.5 makes a difference only while a test is on.
bool XAlphaTest::IsEqual(XAttribute* pOther)
{
    return IsEqualOrBothDisabled(this, pOther);
}

// ---- XPerPixelAlphaBlend ------------------------------------------------------------------------

const XFieldRecord XPerPixelAlphaBlend::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XPerPixelAlphaBlend, m_Enable), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XPerPixelAlphaBlend::m_Enable>),
};

// Off by default, matching the record's 0. The class holds no blend factors; those are fields of
// XBlendModeGL.
XPerPixelAlphaBlend::XPerPixelAlphaBlend(XContainerClass& cls) : XAttribute(cls), m_Enable(false) {}

// A field added to the table needs a Create call here as well; the table by itself registers
// nothing.
HRESULT XPerPixelAlphaBlend::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XIgnoreVertexAlpha -------------------------------------------------------------------------

const XFieldRecord XIgnoreVertexAlpha::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XIgnoreVertexAlpha, m_Enable), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XIgnoreVertexAlpha::m_Enable>),
};

// The same shape as XPerPixelAlphaBlend but a class of its own. Attribute lists replace an entry
// by its class, so two flags kept in one class could not be set independently of each other.
XIgnoreVertexAlpha::XIgnoreVertexAlpha(XContainerClass& cls) : XAttribute(cls), m_Enable(false) {}

HRESULT XIgnoreVertexAlpha::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XDrawMask ----------------------------------------------------------------------------------

const XFieldRecord XDrawMask::c_fields[] = {
    XS::MakeRecord("Mask", XCTR_FIELD_OFFSET(XDrawMask, m_Mask), 0, XS::kSingle, &XBase::Uint32TypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XDrawMask::m_Mask>),
};

// Starts with no bit set. There is no Enable field, so the mask is the whole state this class
// adds.
XDrawMask::XDrawMask(XContainerClass& cls) : XAttribute(cls), m_Mask(0) {}

HRESULT XDrawMask::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The unsigned descriptor matches the record's Uint32TypeInfo, so a mask with the top bit set,
    // such as 0x80000000, stays a positive number.
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XStencilTest -------------------------------------------------------------------------------

const XFieldRecord XStencilTest::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XStencilTest, m_Enable), 0, XS::kSingle, &XBase::BooleanTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XStencilTest::m_Enable>),
    XS::MakeRecord("CompareFunction", XCTR_FIELD_OFFSET(XStencilTest, m_CompareFunction), 1, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kCompareFunctionParams, nullptr, kCompareFunctionAlways, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_CompareFunction>),
    XS::MakeRecord("FailOp", XCTR_FIELD_OFFSET(XStencilTest, m_FailOp), 2, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kStencilOpParams, nullptr, kStencilOpKeep, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_FailOp>),
    XS::MakeRecord("DepthPassOp", XCTR_FIELD_OFFSET(XStencilTest, m_DepthPassOp), 3, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kStencilOpParams, nullptr, kStencilOpKeep, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_DepthPassOp>),
    XS::MakeRecord("DepthFailOp", XCTR_FIELD_OFFSET(XStencilTest, m_DepthFailOp), 4, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kStencilOpParams, nullptr, kStencilOpKeep, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_DepthFailOp>),
    XS::MakeRecord("RefValue", XCTR_FIELD_OFFSET(XStencilTest, m_RefValue), 5, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_RefValue>),
    XS::MakeRecord("TestMask", XCTR_FIELD_OFFSET(XStencilTest, m_TestMask), 6, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 0xFF, nullptr,
                   &XS::SetFieldAndMarkChanged<&XStencilTest::m_TestMask>),
};

// Switching on Enable alone changes nothing: every fragment passes, and kStencilOpKeep for all
// three outcomes leaves the stencil buffer as it is. TestMask starts at 0xFF so that all eight
// bits take part. Under the usual stencil rule the reference and the stored value are both masked
// before they are compared, so with a mask of 0x0F a reference of 0x13 equals a stored 0x23, as
// both give 0x03.
XStencilTest::XStencilTest(XContainerClass& cls)
    : XAttribute(cls),
      m_Enable(false),
      m_CompareFunction(kCompareFunctionAlways),
      m_FailOp(kStencilOpKeep),
      m_DepthPassOp(kStencilOpKeep),
      m_DepthFailOp(kStencilOpKeep),
      m_RefValue(0),
      m_TestMask(0xFF)
{
}

HRESULT XStencilTest::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    // The three operations run fail, depth pass, depth fail. OpenGL's glStencilOp takes them as
    // fail, depth fail, depth pass, so records 3 and 4 stand the other way round from its
    // arguments.
    XSFEnumDescriptor::Create(c_fields[2], &c_class);
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    XSFEnumDescriptor::Create(c_fields[4], &c_class);
    // RefValue and TestMask are bytes, so both range from 0 to 255. The record gives TestMask the
    // default 0xFF; a mask of 0 would take every bit out of the comparison.
    XSFUint8Descriptor::Create(c_fields[5], &c_class);
    XSFUint8Descriptor::Create(c_fields[6], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// For two disabled tests the function, the operations, the reference and the mask do not count, by
// the same helper rule as in XAlphaTest.
bool XStencilTest::IsEqual(XAttribute* pOther)
{
    return IsEqualOrBothDisabled(this, pOther);
}

// ---- XZBufferWriteEnable ------------------------------------------------------------------------

const XFieldRecord XZBufferWriteEnable::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XZBufferWriteEnable, m_Enable), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1, nullptr,
                   &XS::SetFieldAndMarkChanged<&XZBufferWriteEnable::m_Enable>),
};

// The flag starts true, unlike Enable in the alpha and stencil tests, so a freshly made attribute
// does not turn depth writes off.
XZBufferWriteEnable::XZBufferWriteEnable(XContainerClass& cls) : XAttribute(cls), m_Enable(true) {}

HRESULT XZBufferWriteEnable::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The record already carries the default as 1, so no SetDefault call is needed; that number
    // and the constructor's true belong together.
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XDepthTest ---------------------------------------------------------------------------------

const XFieldRecord XDepthTest::c_fields[] = {
    XS::MakeRecord("CompareFunction", XCTR_FIELD_OFFSET(XDepthTest, m_CompareFunction), 0, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kCompareFunctionParams, nullptr, kCompareFunctionLessEqual, nullptr,
                   &XS::SetFieldAndMarkChanged<&XDepthTest::m_CompareFunction>),
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XDepthTest, m_Enable), 1, XS::kSingle, &XBase::BooleanTypeInfo::c_type,
                   nullptr, nullptr, 1, nullptr, &XS::SetFieldAndMarkChanged<&XDepthTest::m_Enable>),
    XS::MakeRecord("NearZ", XCTR_FIELD_OFFSET(XDepthTest, m_NearZ), 2, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, kDepthRangeAttributes, 0, nullptr, &XS::SetFieldAndMarkChanged<&XDepthTest::m_NearZ>),
    XS::MakeRecord("FarZ", XCTR_FIELD_OFFSET(XDepthTest, m_FarZ), 3, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, kDepthRangeAttributes, MakeFieldDefault(1.0f), nullptr,
                   &XS::SetFieldAndMarkChanged<&XDepthTest::m_FarZ>),
};

// kCompareFunctionLessEqual lets a fragment of equal depth pass, so geometry drawn a second time
// at identical depths still shows: against a stored 0.5, a new 0.5 passes and 0.6 fails. NearZ and
// FarZ start at the two ends of the domain declared for them, so the full depth range is in use.
XDepthTest::XDepthTest(XContainerClass& cls)
    : XAttribute(cls), m_CompareFunction(kCompareFunctionLessEqual), m_Enable(true), m_NearZ(0.0f), m_FarZ(1.0f)
{
}

// Record 0 is the compare function and record 1 the flag, the reverse of XAlphaTest and
// XStencilTest, so the enum descriptor comes before the boolean one.
HRESULT XDepthTest::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    // The default of 1.0 for FarZ goes into its record through MakeFieldDefault, whereas integer,
    // boolean and enum defaults are written there as plain values.
    XSFFloat32Descriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// With both tests disabled, a different compare function or depth range does not make the two
// unequal, again by the helper's rule.
bool XDepthTest::IsEqual(XAttribute* pOther)
{
    return IsEqualOrBothDisabled(this, pOther);
}

// ---- XShadeMode ---------------------------------------------------------------------------------

const XFieldRecord XShadeMode::c_fields[] = {
    XS::MakeRecord("ShadeMode", XCTR_FIELD_OFFSET(XShadeMode, m_ShadeMode), 0, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kShadeModeParams, nullptr, kShadeModeSmooth, nullptr,
                   &XS::SetFieldAndMarkChanged<&XShadeMode::m_ShadeMode>),
};

// The mode has to be given here, because a zeroed member would be kShadeModeInvalid.
XShadeMode::XShadeMode(XContainerClass& cls) : XAttribute(cls), m_ShadeMode(kShadeModeSmooth) {}

HRESULT XShadeMode::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Both the default and the names of the modes come with the record, so nothing else is set on
    // the descriptor.
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XCullFace ----------------------------------------------------------------------------------

const XFieldRecord XCullFace::c_fields[] = {
    XS::MakeRecord("CullMode", XCTR_FIELD_OFFSET(XCullFace, m_CullMode), 0, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kCullModeParams, nullptr, kCullModeBack, nullptr,
                   &XS::SetFieldAndMarkChanged<&XCullFace::m_CullMode>),
};

// Back faces are culled unless told otherwise, so geometry meant to be seen from both sides needs
// this attribute set to kCullModeOff.
XCullFace::XCullFace(XContainerClass& cls) : XAttribute(cls), m_CullMode(kCullModeBack) {}

HRESULT XCullFace::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // A default of 0 in the record would mean kCullModeOff; it therefore names kCullModeBack, as
    // the constructor does.
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XFillMode ----------------------------------------------------------------------------------

const XFieldRecord XFillMode::c_fields[] = {
    XS::MakeRecord("FillMode", XCTR_FIELD_OFFSET(XFillMode, m_FillMode), 0, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kFillModeParams, nullptr, kFillModeSolid, nullptr,
                   &XS::SetFieldAndMarkChanged<&XFillMode::m_FillMode>),
};

// Starts at kFillModeSolid, value 3, since 0 is the invalid mode; points and wire frames have to
// be asked for.
XFillMode::XFillMode(XContainerClass& cls) : XAttribute(cls), m_FillMode(kFillModeSolid) {}

HRESULT XFillMode::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XLightingEnable ----------------------------------------------------------------------------

const XFieldRecord XLightingEnable::c_fields[] = {
    XS::MakeRecord("Enable", XCTR_FIELD_OFFSET(XLightingEnable, m_Enable), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLightingEnable::m_Enable>),
    XS::MakeRecord("TwoSided", XCTR_FIELD_OFFSET(XLightingEnable, m_TwoSided), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLightingEnable::m_TwoSided>),
    XS::MakeRecord("LocalViewer", XCTR_FIELD_OFFSET(XLightingEnable, m_LocalViewer), 2, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLightingEnable::m_LocalViewer>),
    XS::MakeRecord("Normalize", XCTR_FIELD_OFFSET(XLightingEnable, m_Normalize), 3, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kNormalizeModeParams, nullptr, kNormalizeNever, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLightingEnable::m_Normalize>),
    XS::MakeRecord("AmbientColor", XCTR_FIELD_OFFSET(XLightingEnable, m_AmbientColor), 4, XS::kSingle,
                   &XMath::XColor4fTypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XLightingEnable::m_AmbientColor>),
};

// The ambient colour is black with alpha 1, so it adds no light until it is set. With
// kNormalizeNever normals are used at the length they arrive with. Under OpenGL's inverse
// transpose rule a matrix that scales by 2 halves a unit normal to 0.5, and diffuse light then
// comes out at half strength; scaled objects are the case for the other two modes.
XLightingEnable::XLightingEnable(XContainerClass& cls)
    : XAttribute(cls),
      m_Enable(false),
      m_TwoSided(false),
      m_LocalViewer(false),
      m_Normalize(kNormalizeNever),
      m_AmbientColor{0.0f, 0.0f, 0.0f, 1.0f}
{
}

HRESULT XLightingEnable::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    // The record's 0 cannot express the alpha of 1, so the colour default is set on the descriptor
    // and must equal the one in the constructor.
    XSFColor4fDescriptor::Create(c_fields[4], &c_class)->SetDefault({0.0f, 0.0f, 0.0f, 1.0f});
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Two attributes that both have lighting off count as equal by the helper's rule, although
// TwoSided, Normalize or AmbientColor may differ.
bool XLightingEnable::IsEqual(XAttribute* pOther)
{
    return IsEqualOrBothDisabled(this, pOther);
}

// ---- XPolygonOffset -----------------------------------------------------------------------------

const XFieldRecord XPolygonOffset::c_fields[] = {
    XS::MakeRecord("ZOffset", XCTR_FIELD_OFFSET(XPolygonOffset, m_ZOffset), 0, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XPolygonOffset::m_ZOffset>),
    XS::MakeRecord("ZSlopeScale", XCTR_FIELD_OFFSET(XPolygonOffset, m_ZSlopeScale), 1, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr,
                   &XS::SetFieldAndMarkChanged<&XPolygonOffset::m_ZSlopeScale>),
};

// With both values zero no depth is moved, whatever the slope of the polygon: under the usual
// formula, a slope of 3 gives 3 * 0 + 0 = 0. There is no Enable field, so the zeros are what
// stands for no offset.
XPolygonOffset::XPolygonOffset(XContainerClass& cls) : XAttribute(cls), m_ZOffset(0.0f), m_ZSlopeScale(0.0f) {}

HRESULT XPolygonOffset::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The plain 0 in both records is enough for a float default of 0.0; another value would need
    // MakeFieldDefault, as FarZ of XDepthTest uses.
    XSFFloat32Descriptor::Create(c_fields[0], &c_class);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// ---- XBlendModeGL -------------------------------------------------------------------------------

const XFieldRecord XBlendModeGL::c_fields[] = {
    XS::MakeRecord("SourceFactor", XCTR_FIELD_OFFSET(XBlendModeGL, m_SourceFactor), 0, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kBlendFactorParams, nullptr, kBlendFactorOne, nullptr,
                   &XS::SetFieldAndMarkChanged<&XBlendModeGL::m_SourceFactor>),
    XS::MakeRecord("DestFactor", XCTR_FIELD_OFFSET(XBlendModeGL, m_DestFactor), 1, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kBlendFactorParams, nullptr, kBlendFactorZero, nullptr,
                   &XS::SetFieldAndMarkChanged<&XBlendModeGL::m_DestFactor>),
};

// One and zero make blending a plain overwrite: a source of 0.8 over a destination of 0.4 gives
// 0.8 * 1 + 0.4 * 0 = 0.8. Ordinary transparency takes kBlendFactorSrcAlpha and
// kBlendFactorOneMinusSrcAlpha instead; with an alpha of 0.25 the same colours give 0.2 + 0.3 =
// 0.5.
XBlendModeGL::XBlendModeGL(XContainerClass& cls)
    : XAttribute(cls), m_SourceFactor(kBlendFactorOne), m_DestFactor(kBlendFactorZero)
{
}

// The two descriptors share a type and a name list and differ in index and default. Record 0 is
// the source and record 1 the destination; with the defaults exchanged the result would be the
// destination alone, and drawing would leave the picture unchanged.
HRESULT XBlendModeGL::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XSFEnumDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
