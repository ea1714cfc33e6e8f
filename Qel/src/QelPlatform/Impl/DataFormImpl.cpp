#include "QelPlatform/Impl/DataFormImpl.h"

#include "QelPlatform/DataCode.h"

#include "QelScript/Datum.h"

namespace QelPlatform {

Handle<DataFormImpl> DataFormImpl::Create(const char* pszKind, const char* pszGroup)
{
    return Handle<DataFormImpl>(new DataFormImpl(pszKind, pszGroup));
}

DataFormImpl::DataFormImpl(const char* pszKind, const char* pszGroup) : m_Code(CodeOf(pszKind)), m_Group(pszGroup) {}

Handle<DataFormImpl> DataFormImpl::Build(const char* pszKind, const char* pszGroup, const Handle<DataFormImpl>& base,
                                         const QelScript::Datum& definition)
{
    const Handle<DataFormImpl> TempForm = Create(pszKind, pszGroup);
    if (base) {
        TempForm->m_Base = base;
        for (const Handle<DataDescImpl>* pDesc = base->m_Fields.Begin(); pDesc != base->m_Fields.End(); ++pDesc)
            TempForm->AddDesc(*pDesc);
    }
    for (uint32_t i = 0; i < definition.GetCount(); ++i) {
        const Handle<DataDescImpl> TempDesc = DataDescImpl::Create(TempForm->m_Size, *definition.GetAt(i));
        QELASSERT(TempForm->Search(TempDesc->GetCode()) == 0);
        TempForm->AddDesc(TempDesc);
    }
    return TempForm;
}

bool DataFormImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum DataFormImpl::GetClassId() const
{
    return kClassId;
}

void DataFormImpl::AddDesc(const Handle<DataDescImpl>& DataDesc)
{
    QELASSERT(Search(DataDesc->GetCode()) == 0);
    QELASSERT(DataDesc->GetOffs() >= m_Size);
    m_Fields.PushBack(DataDesc);
    // A slot placed below the size overlaps earlier ones; the size never shrinks for it.
    const uint32_t uEnd = DataDesc->GetOffs() + DataDesc->GetWidth();
    if (uEnd > m_Size) m_Size = uEnd;
}

const DataDescImpl* DataFormImpl::Search(uint32_t uCode) const
{
    const int32_t nIndex = IndexOf(uCode);
    return nIndex < 0 ? nullptr : m_Fields.Begin()[nIndex].Get();
}

int32_t DataFormImpl::IndexOf(uint32_t uCode) const
{
    const uint32_t uCount = m_Fields.GetTailSize();
    const Handle<DataDescImpl>* pFields = m_Fields.Begin();
    for (uint32_t i = 0; i < uCount; ++i)
        if (pFields[i]->GetCode() == uCode) return static_cast<int32_t>(i);
    return -1;
}

bool DataFormImpl::IsForm(uint32_t uCode) const
{
    for (const DataFormImpl* pForm = this; pForm; pForm = pForm->m_Base.Get())
        if (pForm->m_Code == uCode) return true;
    return false;
}

}  // namespace QelPlatform
