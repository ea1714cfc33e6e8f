/*
 * Registers three geometry classes and gives their arrays field descriptors, so that they can be
 * handled through fields like other containers. The position set adds only a record, since its
 * array member comes from its base, while the two triangle classes create and release their own
 * arrays. Their Edit methods share one helper that resizes an array and returns its writable
 * elements.
 */
#include "XS/XConsoleSkinForms.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XNgcSkinCoordSet, XCoordSet, &CLSID_XNgcSkinCoordSet, &XNgcSkinCoordSet::Setup);
XCTR_IMPLEMENT_CLASS(XPS2SkinnedTriSet, XGeoSet, &CLSID_XPS2SkinnedTriSet, &XPS2SkinnedTriSet::Setup);
XCTR_IMPLEMENT_CLASS(XPS2SkinnedTriStripSet, XGeoSet, &CLSID_XPS2SkinnedTriStripSet, &XPS2SkinnedTriStripSet::Setup);

namespace {

// Takes the address of the member, so that Resize can put a different array there; element
// pointers fetched earlier should be fetched again after an edit. Elements are two bytes each, so
// a count of 5 asks for 10 bytes of data.
uint16_t* EditConsoleSkinArray(QelArray** ppArray, uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(ppArray, nCount, sizeof(uint16_t), 0));
}

}  // namespace

// m_pData is inherited from XDataArraySet, but the record and its descriptor belong to this class.
const XFieldRecord XNgcSkinCoordSet::c_fields[] = {
    XS::MakeRecord("Coord", XCTR_FIELD_OFFSET(XNgcSkinCoordSet, m_pData), 2, XS::kDataArray,
                   &XBase::Float32TypeInfo::c_type),
};

HRESULT XNgcSkinCoordSet::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XMFDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XPS2SkinnedTriSet::c_fields[] = {
    XS::MakeRecord("BoneIndices", XCTR_FIELD_OFFSET(XPS2SkinnedTriSet, m_BoneIndices), 11, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

XPS2SkinnedTriSet::XPS2SkinnedTriSet(XContainerClass& cls)
    : XGeoSet(cls), m_BoneIndices(QelArrayManager::c_manager.GetInitialValue())
{
}

XPS2SkinnedTriSet::~XPS2SkinnedTriSet()
{
    m_BoneIndices->Release();
}

HRESULT XPS2SkinnedTriSet::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    XMFDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XPS2SkinnedTriSet::EditBoneIndices(uint32_t nCount)
{
    return EditConsoleSkinArray(&m_BoneIndices, nCount);
}

// BoneIndices carries 11 here as in XPS2SkinnedTriSet; the two classes are siblings under XGeoSet,
// so one object never has both fields.
const XFieldRecord XPS2SkinnedTriStripSet::c_fields[] = {
    XS::MakeRecord("BoneIndices", XCTR_FIELD_OFFSET(XPS2SkinnedTriStripSet, m_BoneIndices), 11, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XPS2SkinnedTriStripSet, m_StripLength), 12, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

XPS2SkinnedTriStripSet::XPS2SkinnedTriStripSet(XContainerClass& cls)
    : XGeoSet(cls),
      m_BoneIndices(QelArrayManager::c_manager.GetInitialValue()),
      m_StripLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XPS2SkinnedTriStripSet::~XPS2SkinnedTriStripSet()
{
    m_StripLength->Release();
    m_BoneIndices->Release();
}

HRESULT XPS2SkinnedTriStripSet::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_SkinningImpl");
    // One loop is enough because both records are arrays; a single-valued field would need another
    // kind of descriptor.
    for (const XFieldRecord& record : c_fields) XMFDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XPS2SkinnedTriStripSet::EditBoneIndices(uint32_t nCount)
{
    return EditConsoleSkinArray(&m_BoneIndices, nCount);
}

uint16_t* XPS2SkinnedTriStripSet::EditStripLengths(uint32_t nCount)
{
    return EditConsoleSkinArray(&m_StripLength, nCount);
}
