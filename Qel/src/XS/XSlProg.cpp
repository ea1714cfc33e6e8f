/*
 * Registers a family of shader-program containers with the class system and describes their fields
 * for archives. The base class holds the source text with the run-time handle and compiled flag;
 * the derived kinds add only parameter handles, a bone count or profile and program numbers. Each
 * class with fields of its own pairs a static record table with a Setup function that turns the
 * records into descriptors and then completes the class. Objects start marked changed, and
 * replacing the text marks them again.
 */
#include "XS/XSlProg.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

#include <algorithm>
#include <iterator>

XCTR_IMPLEMENT_CLASS_EX(XSlProg, XContainer, &CLSID_XSlProg, &XSlProg::Setup, 5, XContainerClass::kCategory);
// Kinds that add no records use XS::SetupWithoutFields on their own type. The inherited
// XSlProg::Setup would not do, because it works on XSlProg's c_class and asserts that it was given
// that one.
XCTR_IMPLEMENT_CLASS(XSlVertProg, XSlProg, &CLSID_XSlVertProg, &XS::SetupWithoutFields<XSlVertProg>);
XCTR_IMPLEMENT_CLASS(XSlSkinnedVertProg, XSlProg, &CLSID_XSlSkinnedVertProg, &XSlSkinnedVertProg::Setup);
XCTR_IMPLEMENT_CLASS(XSlFragProg, XSlProg, &CLSID_XSlFragProg, &XS::SetupWithoutFields<XSlFragProg>);
XCTR_IMPLEMENT_CLASS(XSlGeomProg, XSlProg, &CLSID_XSlGeomProg, &XS::SetupWithoutFields<XSlGeomProg>);
XCTR_IMPLEMENT_CLASS(XSlCgProg, XSlProg, &CLSID_XSlCgProg, &XSlCgProg::Setup);

// Dirty, ApiHandle and CgProfile are what older archives carried; they have no storage.
const XFieldRecord XSlProg::c_fields[] = {
    XS::MakeRecord("ShaderProg", XCTR_FIELD_OFFSET(XSlProg, m_ShaderProg), 0, XS::kSingle, &XBase::StringTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XSlProg::m_ShaderProg>),
    XS::MakeRecord("Dirty", 0, 1, XS::kObsoleteSingle, &XBase::BooleanTypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("ApiHandle", 0, 2, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kObsoleteFrom3),
    XS::MakeRecord("uApiHandle", XCTR_FIELD_OFFSET(XSlProg, m_uApiHandle), 3, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom3),
    XS::MakeRecord("CgProfile", 0, 4, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kObsoleteFrom5),
    XS::MakeRecord("Compiled", XCTR_FIELD_OFFSET(XSlProg, m_Compiled), 5, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom4),
};

// Numbers go on after the base's 0 to 5, so BoneCount is field 6 although it is c_fields[0] here.
const XFieldRecord XSlSkinnedVertProg::c_fields[] = {
    XS::MakeRecord("BoneCount", XCTR_FIELD_OFFSET(XSlSkinnedVertProg, m_BoneCount), 6, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
};

const XFieldRecord XSlCgProg::c_fields[] = {
    XS::MakeRecord("CgVertexProfile", XCTR_FIELD_OFFSET(XSlCgProg, m_CgVertexProfile), 6, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CgFragmentProfile", XCTR_FIELD_OFFSET(XSlCgProg, m_CgFragmentProfile), 7, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CgVertexProgram", XCTR_FIELD_OFFSET(XSlCgProg, m_CgVertexProgram), 8, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("CgFragmentProgram", XCTR_FIELD_OFFSET(XSlCgProg, m_CgFragmentProgram), 9, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

// ---- XSlProg -------------------------------------------------------------------------------------

XSlProg::XSlProg(XContainerClass& cls) : XContainer(cls), m_uApiHandle(0), m_Compiled(false)
{
    SetChanged();
}

HRESULT XSlProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The descriptor class must fit the record's type. The obsolete records at 1, 2 and 4 get
    // descriptors too, although no member stands behind them. A new record needs its own call
    // here.
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XSFUint32Descriptor::Create(c_fields[3], &c_class);
    XSFUint32Descriptor::Create(c_fields[4], &c_class);
    XSFBoolDescriptor::Create(c_fields[5], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Marks the program even when the new text equals the old, as nothing is compared. The handle and
// the compiled flag keep their values.
void XSlProg::SetShaderProg(const XString& text)
{
    m_ShaderProg = text;
    SetChanged();
}

// ---- The kinds -----------------------------------------------------------------------------------

XSlVertProg::XSlVertProg(XContainerClass& cls) : XSlProg(cls)
{
    // The array has no initializer, so GetHandle would read indeterminate values without this.
    // Unset is kNoHandle here, not the 0 that means no program in m_uApiHandle.
    std::fill(std::begin(m_aHandles), std::end(m_aHandles), kNoHandle);
}

XSlSkinnedVertProg::XSlSkinnedVertProg(XContainerClass& cls)
    : XSlProg(cls), m_BoneCount(0), m_uSkinMatrixHandle(kNoHandle)
{
    std::fill(std::begin(m_aHandles), std::end(m_aHandles), kNoHandle);
}

HRESULT XSlSkinnedVertProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XSlFragProg::XSlFragProg(XContainerClass& cls) : XSlProg(cls)
{
    std::fill(std::begin(m_aHandles), std::end(m_aHandles), kNoHandle);
}

XSlCgProg::XSlCgProg(XContainerClass& cls)
    : XSlProg(cls), m_CgVertexProfile(0), m_CgFragmentProfile(0), m_CgVertexProgram(0), m_CgFragmentProgram(0)
{
}

HRESULT XSlCgProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // One loop is enough because all four records are 32-bit unsigned; a record of another type
    // would need a different descriptor class.
    for (const XFieldRecord& record : c_fields) XSFUint32Descriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
