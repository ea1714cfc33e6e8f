/*
 * Holds a list of container references and the number of the current choice, both exposed as
 * fields. The list starts as the container array manager's initial value, grows through
 * AppendChoice and is released with the object.
 */
#include "XS/XContainerSelector.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XContainerSelector, XContainer, &CLSID_XContainerSelector, &XContainerSelector::Setup);

namespace {

constexpr XFieldTypeParams kContainerSelectorChoiceParams = {"XContainer", 0, nullptr};

}  // namespace

// Setup uses these by position: entry 0 as a single number, entry 1 as an array of references.
const XFieldRecord XContainerSelector::c_fields[] = {
    XS::MakeRecord("CurrentChoice", XCTR_FIELD_OFFSET(XContainerSelector, m_CurrentChoice), 0, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Choices", XCTR_FIELD_OFFSET(XContainerSelector, m_Choices), 1, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kContainerSelectorChoiceParams),
};

XContainerSelector::XContainerSelector(XContainerClass& cls)
    : XContainer(cls), m_CurrentChoice(0), m_Choices(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XContainerSelector::~XContainerSelector()
{
    m_Choices->Release();
}

HRESULT XContainerSelector::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XContainerSelector::GetChoiceCount() const
{
    return m_Choices->GetCount();
}

XContainer* XContainerSelector::GetChoice(uint32_t n) const
{
    return XS::ReferenceAt(m_Choices, n);
}

// Passes the object and the member's offset instead of the array, so the append works on the
// member itself. CurrentChoice is left as it was.
void XContainerSelector::AppendChoice(XContainer* pChoice)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XContainerSelector, m_Choices), pChoice);
}
