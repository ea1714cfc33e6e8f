#pragma once
// What the content build remembers of processing one resource (hashes of its sources, the flags
// it was processed with), and the list of those records. The program only stores and reads them.

#include "XS/XInteriorNode.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_XBundleProcessInfo = QelMakeGuid("{A902804C-1F88-4CC5-A249-0EC4F669B27A}");
inline constexpr GUID CLSID_XBundleProcessInfos = QelMakeGuid("{C6FCA7BE-8BF5-4643-8DA2-1245D49AB519}");

// Schema 2: ShaderLibraryHash is stored from version 2 on.
class XBundleProcessInfo : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleProcessInfo(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetResourceName() const { return m_ResourceName; }
    void SetResourceName(const XString& name) { m_ResourceName = name; }

protected:
    ~XBundleProcessInfo() override;

    XString m_ResourceName;
    QelArray* m_SourceFileHashs;
    QelArray* m_ShaderLibraryHash;
    QelArray* m_PreProcessFlags;
    uint32_t m_RenderFlags;
    QelArray* m_ItemsGuid;
    uint32_t m_DxtLevel;

private:
    static const XFieldRecord c_fields[];
};

class XBundleProcessInfos : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleProcessInfos(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetProcessInfoCount() const { return m_ProcessInfos->GetCount(); }
    float GetBundlerVersionNumber() const { return m_BundlerVersionNumber; }

protected:
    ~XBundleProcessInfos() override;

    QelArray* m_ProcessInfos;
    float m_BundlerVersionNumber;

private:
    static const XFieldRecord c_fields[];
};
