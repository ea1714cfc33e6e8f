/*
 * Describes the data bank's fields to the container system and manages its lists. One table of
 * field records drives everything: record 0 is the section byte and records 1 to 8 are the lists,
 * so record n + 1 belongs to m_Lists[n]. Setup turns those records into descriptors when the class
 * is set up. Each list starts with the array manager's initial value, which lets the other methods
 * use the arrays without null checks.
 */
#include "XRm/XDataBank.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XDataBank, XContainer, &CLSID_XDataBank, &XDataBank::Setup);

namespace {

constexpr XFieldTypeParams kBankIntParams = {"XIntResourceDetails", 0, nullptr};
constexpr XFieldTypeParams kBankUintParams = {"XUintResourceDetails", 0, nullptr};
constexpr XFieldTypeParams kBankStringParams = {"XStringResourceDetails", 0, nullptr};
constexpr XFieldTypeParams kBankFloatParams = {"XFloatResourceDetails", 0, nullptr};
constexpr XFieldTypeParams kBankVectorParams = {"XVectorResourceDetails", 0, nullptr};
// Serves two lists, the containers and the string tables.
constexpr XFieldTypeParams kBankContainerParams = {"XContainerResourceDetails", 0, nullptr};
constexpr XFieldTypeParams kBankColorParams = {"XColorResourceDetails", 0, nullptr};

}  // namespace

// Ties a list to its field number. For n = 5 the record describes m_Lists[5] and gets number 6,
// which is also its position in c_fields.
#define XRM_BANK_LIST(Name, n, pParams)                                                                    \
    XS::MakeRecord(Name, XCTR_FIELD_OFFSET(XDataBank, m_Lists[n]), n + 1, XS::kArray,                     \
                   &XCtr::ContainerTypeInfo::c_type, pParams)

// The order must follow the List enumeration, because Setup addresses the records by position and
// the accessors address m_Lists by enumerator.
const XFieldRecord XDataBank::c_fields[] = {
    XS::MakeRecord("Section", XCTR_FIELD_OFFSET(XDataBank, m_Section), 0, XS::kSingle, &XBase::Uint8TypeInfo::c_type),
    XRM_BANK_LIST("IntResources", 0, &kBankIntParams),
    XRM_BANK_LIST("UintResources", 1, &kBankUintParams),
    XRM_BANK_LIST("StringResources", 2, &kBankStringParams),
    XRM_BANK_LIST("FloatResources", 3, &kBankFloatParams),
    XRM_BANK_LIST("VectorResources", 4, &kBankVectorParams),
    XRM_BANK_LIST("ContainerResources", 5, &kBankContainerParams),
    XRM_BANK_LIST("StringTableResources", 6, &kBankContainerParams),
    XRM_BANK_LIST("ColorResources", 7, &kBankColorParams),
};

#undef XRM_BANK_LIST

XDataBank::XDataBank(XContainerClass& cls) : XContainer(cls)
{
    // The loop variable is a reference to the pointer, so the assignment reaches the member.
    // GetCount and the destructor depend on no list being null.
    for (QelArray*& pList : m_Lists) pList = QelContainerArrayManager::c_manager.GetInitialValue();
}

XDataBank::~XDataBank()
{
    for (QelArray* pList : m_Lists) pList->Release();
}

HRESULT XDataBank::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint8Descriptor::Create(c_fields[0], &c_class);
    // Starts at 1 because record 0 is a plain byte and has its own kind of descriptor, made above.
    for (uint32_t n = 1; n <= kNumLists; ++n) XMFCtrDescriptor::Create(&c_class, c_fields[n]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XResourceDetails* XDataBank::GetDetails(List eList, uint32_t n) const
{
    // The list number is tested first, since GetCount would index m_Lists with it.
    if (eList >= kNumLists || n >= GetCount(eList)) return nullptr;
    XContainer* pElement = static_cast<XContainer* const*>(m_Lists[eList]->GetElements())[n];
    return QelDynamicCast<XResourceDetails>(pElement);
}

void XDataBank::Append(List eList, XResourceDetails* pDetails)
{
    if (eList >= kNumLists || !pDetails) return;
    const uint32_t nCount = GetCount(eList);
    // The array stores bare pointers, so the bank's reference is taken by hand.
    pDetails->AddRef();
    // Resize gets the address of the list pointer so that it can put another array there. The old
    // count is the index of the new element: a list of 3 grows to 4 and the object goes to [3].
    static_cast<XContainer**>(QelArray::Resize(&m_Lists[eList], nCount + 1, sizeof(XContainer*), 0))[nCount] = pDetails;
}
