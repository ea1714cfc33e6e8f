#pragma once
// A named store that tools hang beside a graph filter to pass objects and counters between the
// actions of a pipeline: each name (compared byte by byte, case-sensitive) has an object, held
// counted and possibly null, and a signed value. Entries are kept in name order, so every walk
// over them (the sum among them) is the same on every run.

#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <map>
#include <string>

inline constexpr GUID CLSID_XGraphFilterContext = QelMakeGuid("{247253FC-4DA8-4B27-8BD7-40B15046E1BD}");
inline constexpr GUID IID_IXGraphFilterContext = QelMakeGuid("{DA16AC55-CC62-46AB-A03C-96F534C16417}");

class IXGraphFilterContext : public IXTypedObject
{
public:
    // Finds or makes the entry and replaces its object (the old one released, the new one held)
    // and its value; 0. A null name answers E_POINTER.
    virtual HRESULT SetEntry(const char* pszName, IXUnknown* pObject, int32_t nValue) = 0;
    // The entry's object (no reference added), or null when there is no such entry.
    virtual IXUnknown* GetEntryObject(const char* pszName) = 0;
    virtual HRESULT ClearEntries() = 0;
    // E_FAIL when there is no such entry.
    virtual HRESULT RemoveEntry(const char* pszName) = 0;
    // The values of all entries added up, wrapping at 32 bits.
    virtual int32_t SumEntryValues() = 0;
};

class XGraphFilterContext : public QelObject<IXGraphFilterContext, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XGraphFilterContext)
        QEL_INTERFACE_ENTRY(IXGraphFilterContext)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT SetEntry(const char* pszName, IXUnknown* pObject, int32_t nValue) override;
    IXUnknown* GetEntryObject(const char* pszName) override;
    HRESULT ClearEntries() override;
    HRESULT RemoveEntry(const char* pszName) override;
    int32_t SumEntryValues() override;

protected:
    ~XGraphFilterContext() override = default;

private:
    struct Entry
    {
        QelPtr<IXUnknown> pObject;
        int32_t nValue = 0;
    };
    // std::string orders its bytes as unsigned characters, one after the other.
    std::map<std::string, Entry> m_Entries;
};
