#pragma once
// QelPlatform::DataPage: the public handle of a data page (Impl/DataPageImpl.h) with its typed
// and named accessors, its dockets and its description. A null page sets and gets nothing and
// answers kResult_Failure; its description is empty.

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class DataPage : public PublicHandle<DataPageImpl>
{
public:
    using PublicHandle::PublicHandle;

    // The object as a page when it is one (the kind check), else null.
    static DataPage FromObject(const Handle<ObjectImpl>& object) { return DataPage(KindCast<DataPageImpl>(object)); }

    template <class T>
    QelResult Set(const char* pszName, const T& value)
    {
        return m_Impl ? m_Impl->Set(pszName, value) : kResult_Failure;
    }
    QelResult Set(const char* pszName, const char* pszText)
    {
        return m_Impl ? m_Impl->Set(pszName, pszText) : kResult_Failure;
    }
    QelResult Set(const char* pszName, const DataPage& page) { return Set(pszName, page.GetImpl()); }
    template <class T>
    QelResult Get(const char* pszName, T& value) const
    {
        return m_Impl ? m_Impl->Get(pszName, value) : kResult_Failure;
    }
    QelResult Get(const char* pszName, DataPage& page) const
    {
        Handle<DataPageImpl> impl;
        const QelResult Res = Get(pszName, impl);
        if (Res == kResult_Success) page = DataPage(impl);
        return Res;
    }
    // For fields the page's kind must have: a failure is also reported ("Res == kResult_Success").
    template <class T>
    QelResult CheckedSet(const char* pszName, const T& value)
    {
        return m_Impl ? m_Impl->CheckedSet(pszName, value) : kResult_Failure;
    }
    template <class T>
    QelResult CheckedGet(const char* pszName, T& value) const
    {
        return m_Impl ? m_Impl->CheckedGet(pszName, value) : kResult_Failure;
    }

    // The "Appearance" page field; false, with out left alone, when the page has none.
    bool GetAppearance(DataPage& out) const { return Get("Appearance", out) == kResult_Success; }

    // Dockets: lists of pages in a Vector field (Docket.h); false for a null page.
    bool WriteDocket(const char* pszField, const std::vector<DataPage>& pages) const
    {
        PageVector list;
        list.Reallocate(0, static_cast<uint32_t>(pages.size()));
        for (const DataPage& page : pages) list.PushBack(page.GetImpl());
        return Docket::Write(m_Impl, pszField, list);
    }
    bool ReadDocket(const char* pszField, std::vector<DataPage>& pages) const
    {
        PageVector list;
        if (!Docket::Read(m_Impl, pszField, list)) return false;
        pages.clear();
        for (const Handle<DataPageImpl>* pPage = list.Begin(); pPage != list.End(); ++pPage)
            pages.push_back(DataPage(*pPage));
        return true;
    }

    // The code of the page's kind; 0 for a null page.
    uint32_t GetKindCode() const { return m_Impl ? m_Impl->GetFormCode() : 0; }
    // Whether the page is of the kind or of a kind derived from it.
    bool IsKind(const char* pszKind) const { return m_Impl && m_Impl->IsForm(CodeOf(pszKind)); }
    XString Describe() const { return m_Impl ? m_Impl->Describe() : XString(); }
};

}  // namespace QelPlatform
