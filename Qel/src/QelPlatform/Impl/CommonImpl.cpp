#include "QelPlatform/Impl/CommonImpl.h"

#include "QelPlatform/Impl/DataDictImpl.h"

#include "QelScript/Datum.h"

namespace QelPlatform {

CommonImpl::CommonImpl() : m_Codes{} {}

CommonImpl::~CommonImpl() = default;

bool CommonImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum CommonImpl::GetClassId() const
{
    return kClassId;
}

void CommonImpl::Pump() {}

bool CommonImpl::HandlePage(const Handle<DataPageImpl>&)
{
    return false;
}

void CommonImpl::SetUp(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict)
{
    m_Config = config;
    m_Dict = dict;
    if (m_Dict) m_Dict->Bind(m_Codes);
}

Handle<DataPageImpl> CommonImpl::CreatePage(const char* pszKind) const
{
    return m_Dict ? m_Dict->CreatePage(pszKind) : Handle<DataPageImpl>();
}

}  // namespace QelPlatform
