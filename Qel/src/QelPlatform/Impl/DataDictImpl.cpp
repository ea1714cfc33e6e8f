#include "QelPlatform/Impl/DataDictImpl.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "QelScript/Datum.h"

#include "XBase/StandardWrappers.h"

namespace QelPlatform {

Handle<DataDictImpl> DataDictImpl::Create()
{
    return Handle<DataDictImpl>(new DataDictImpl());
}

bool DataDictImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum DataDictImpl::GetClassId() const
{
    return kClassId;
}

void DataDictImpl::LoadForms(const char* pszGroup, const QelScript::Datum& list)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i) AddFormFromNode(pszGroup, *list.GetAt(i));
}

void DataDictImpl::AddFormFromNode(const char* pszGroup, const QelScript::Datum& node)
{
    Handle<DataFormImpl> Inherit;
    if (!node.GetValue().IsEmpty()) {
        Inherit = SearchForm(CodeOf(node.GetValue().CStr()));
        QELASSERT(Inherit != 0);
    }
    AddForm(DataFormImpl::Build(node.GetName().CStr(), pszGroup, Inherit, node));
}

void DataDictImpl::AddForm(const Handle<DataFormImpl>& DataForm)
{
    QELASSERT(SearchForm(DataForm->GetCode()) == 0);
    FormVector forms = GetForms();
    forms.PushBack(DataForm);
    SetForms(forms);
}

DataDictImpl::FormVector DataDictImpl::GetForms() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Forms;
}

void DataDictImpl::SetForms(const FormVector& forms)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Forms = forms;
}

uint32_t DataDictImpl::SearchCode(const char* pszKind) const
{
    const Handle<DataFormImpl> form = SearchForm(CodeOf(pszKind));
    return form ? form->GetCode() : 0;
}

uint32_t DataDictImpl::GetCode(const char* pszKind) const
{
    const uint32_t Code = SearchCode(pszKind);
    QELASSERT(Code != 0);
    return Code;
}

Handle<DataFormImpl> DataDictImpl::SearchForm(uint32_t uCode) const
{
    const FormVector forms = GetForms();
    for (const Handle<DataFormImpl>* pForm = forms.Begin(); pForm != forms.End(); ++pForm)
        if ((*pForm)->GetCode() == uCode) return *pForm;
    return Handle<DataFormImpl>();
}

Handle<DataFormImpl> DataDictImpl::GetForm(uint32_t uCode) const
{
    Handle<DataFormImpl> Form = SearchForm(uCode);
    QELASSERT(Form != 0);
    return Form;
}

void DataDictImpl::RemoveForm(const char* pszKind)
{
    const uint32_t uCode = CodeOf(pszKind);
    const FormVector forms = GetForms();
    FormVector kept;
    bool bRemoved = false;
    for (const Handle<DataFormImpl>* pForm = forms.Begin(); pForm != forms.End(); ++pForm) {
        if (!bRemoved && (*pForm)->GetCode() == uCode) {
            bRemoved = true;
            continue;
        }
        kept.PushBack(*pForm);
    }
    if (bRemoved) SetForms(kept);
}

void DataDictImpl::RemoveGroup(const char* pszGroup)
{
    const FormVector forms = GetForms();
    FormVector kept;
    kept.Reallocate(0, forms.GetTailSize());
    for (const Handle<DataFormImpl>* pForm = forms.Begin(); pForm != forms.End(); ++pForm)
        if (QelStrcmp((*pForm)->GetGroup().CStr(), pszGroup) != 0) kept.PushBack(*pForm);
    SetForms(kept);
}

Handle<DataPageImpl> DataDictImpl::CreatePage(const char* pszKind) const
{
    const Handle<DataFormImpl> form = SearchForm(CodeOf(pszKind));
    return form ? DataPageImpl::Create(form) : Handle<DataPageImpl>();
}

void DataDictImpl::Bind(uint32_t (&aCodes)[kBoundKindCount]) const
{
    for (uint32_t i = 0; i < kBoundKindCount; ++i) aCodes[i] = GetCode(kBoundKindNames[i]);
}

}  // namespace QelPlatform
