/*
 * Registers the two skin-weight containers with the class system and manages the arrays they hold.
 * Each Setup turns its class's c_fields table into field descriptors on the static class object,
 * then completes that class. Each instance holds one reference per array from construction to
 * destruction, and the palette set adds its indices on top of the weights kept by its base.
 */
#include "XS/XWeightSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XWeightSet, XVertexDataSet, &CLSID_XWeightSet, &XWeightSet::Setup);
XCTR_IMPLEMENT_CLASS(XPaletteWeightSet, XWeightSet, &CLSID_XPaletteWeightSet, &XPaletteWeightSet::Setup);

// The declared order of both classes' members differs from their field order.
const XFieldRecord XWeightSet::c_fields[] = {
    XS::MakeRecord("WeightCount", XCTR_FIELD_OFFSET(XWeightSet, m_WeightCount), 2, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Weight", XCTR_FIELD_OFFSET(XWeightSet, m_Weight), 3, XS::kArray, &XBase::Float32TypeInfo::c_type),
};

// The array pointer starts at the manager's initial value, not null, because GetWeightArrayCount
// and the destructor dereference it unchecked. A count of 0 makes GetVertexCount answer 0 without
// dividing.
XWeightSet::XWeightSet(XContainerClass& cls)
    : XVertexDataSet(cls), m_Weight(QelArrayManager::c_manager.GetInitialValue()), m_WeightCount(0)
{
}

XWeightSet::~XWeightSet()
{
    // EditWeights hands Resize the member's address, so this releases whichever array the member
    // holds by then.
    m_Weight->Release();
}

HRESULT XWeightSet::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    // The argument order is reversed here: XMFDescriptor takes the class first,
    // XSFUint16Descriptor the record.
    XMFDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The records' default of both handles is 0; a new set starts at kNoHandle all the same.
const XFieldRecord XPaletteWeightSet::c_fields[] = {
    XS::MakeRecord("Indices", XCTR_FIELD_OFFSET(XPaletteWeightSet, m_Indices), 4, XS::kDataArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("SlIndexHandle", XCTR_FIELD_OFFSET(XPaletteWeightSet, m_SlIndexHandle), 5, XS::kTransientSingle,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("SlWeightHandle", XCTR_FIELD_OFFSET(XPaletteWeightSet, m_SlWeightHandle), 6, XS::kTransientSingle,
                   &XBase::Int32TypeInfo::c_type),
};

XPaletteWeightSet::XPaletteWeightSet(XContainerClass& cls)
    : XWeightSet(cls),
      m_SlIndexHandle(kNoHandle),
      m_SlWeightHandle(kNoHandle),
      m_Indices(QelArrayManager::c_manager.GetInitialValue())
{
}

XPaletteWeightSet::~XPaletteWeightSet()
{
    // Only the indices go here; the base destructor runs next and releases the weights.
    m_Indices->Release();
}

HRESULT XPaletteWeightSet::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XMFDescriptor::Create(&c_class, c_fields[0]);
    // Both handles get descriptors like other single fields; kTransientSingle in their records
    // sets them apart.
    XSFInt32Descriptor::Create(c_fields[1], &c_class);
    XSFInt32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
