/*
 * Makes a named list of shared shader programs storable: field tables tie stored names to members,
 * and each Setup turns its table into descriptors. The folder owns an array of entries, and an
 * entry counts a reference to its program, which keeps the program alive while the entry holds it.
 * GetEntry filters out elements that cannot be used; GetEntryObject hands them over as they are.
 */
#include "XS/XShaderProgLibrary.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XShaderProgLibraryReference, XPsProg, &CLSID_XShaderProgLibraryReference,
                     &XShaderProgLibraryReference::Setup);
XCTR_IMPLEMENT_CLASS(XShaderProgLibraryFolder, XContainer, &CLSID_XShaderProgLibraryFolder,
                     &XShaderProgLibraryFolder::Setup);

namespace {

constexpr XFieldTypeParams kProgLibraryProgParams = {"XPsProg", 0, nullptr};
constexpr XFieldTypeParams kProgLibraryEntryParams = {"XShaderProgLibraryReference", 0, nullptr};

}  // namespace

const XFieldRecord XShaderProgLibraryReference::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XShaderProgLibraryReference, m_Name), 4, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Prog", XCTR_FIELD_OFFSET(XShaderProgLibraryReference, m_Prog), 5, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kProgLibraryProgParams),
};

const XFieldRecord XShaderProgLibraryFolder::c_fields[] = {
    XS::MakeRecord("ProgLibrary", XCTR_FIELD_OFFSET(XShaderProgLibraryFolder, m_ProgLibrary), 0, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kProgLibraryEntryParams),
};

// ---- XShaderProgLibraryReference -----------------------------------------------------------------

XShaderProgLibraryReference::XShaderProgLibraryReference(XContainerClass& cls) : XPsProg(cls), m_Prog(nullptr) {}

XShaderProgLibraryReference::~XShaderProgLibraryReference()
{
    XS::ReleaseReference(m_Prog);
}

HRESULT XShaderProgLibraryReference::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // Records are picked by position: c_fields[0] must stay the string and c_fields[1] the
    // container reference, so reordering the table means changing these calls too.
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XShaderProgLibraryReference::SetProg(XPsProg* pProg)
{
    XS::AssignReference(m_Prog, pProg);
}

// ---- XShaderProgLibraryFolder --------------------------------------------------------------------

XShaderProgLibraryFolder::XShaderProgLibraryFolder(XContainerClass& cls)
    : XContainer(cls), m_ProgLibrary(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XShaderProgLibraryFolder::~XShaderProgLibraryFolder()
{
    // Even an empty folder has an array here, because the constructor takes the manager's initial
    // value instead of null; GetEntryCount relies on that as well.
    m_ProgLibrary->Release();
}

HRESULT XShaderProgLibraryFolder::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XContainer* XShaderProgLibraryFolder::GetEntryObject(uint32_t n) const
{
    return XS::ReferenceAt(m_ProgLibrary, n);
}

XShaderProgLibraryReference* XShaderProgLibraryFolder::GetEntry(uint32_t n) const
{
    // A hostile file may put anything in the list; only whole entries count.
    auto* pEntry = QelDynamicCast<XShaderProgLibraryReference>(GetEntryObject(n));
    // Null does not mark the end of the list. With a full entry at 0, one without a program at 1
    // and an object of another class at 2, the count is 3 but index 0 alone gives an entry, so a
    // loop must run to the count.
    return pEntry && pEntry->GetProg() ? pEntry : nullptr;
}

void XShaderProgLibraryFolder::AppendEntry(XShaderProgLibraryReference* pEntry)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XShaderProgLibraryFolder, m_ProgLibrary), pEntry);
}
