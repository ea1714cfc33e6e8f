#pragma once
// The shader program library: a flat, named list of programmable-shader programs that many
// materials share, loaded from object files whose root is an XShaderProgLibraryFolder. Each entry
// (XShaderProgLibraryReference) names one program; the first entry of a name is the one looked up,
// and names compare whole, byte by byte. The graphical resource manager holds the running game's
// library and performs every lookup, load and replacement.
//
// An entry is an XPsProg of its own only so that it can stand where programs stand; its inherited
// program fields stay empty and it is never compiled. Setters only store (references are swapped
// with counting).

#include "XS/XPsProg.h"

inline constexpr GUID CLSID_XShaderProgLibraryReference = QelMakeGuid("{CD366D77-C4FA-4FFA-9767-AE925F638BB8}");
inline constexpr GUID CLSID_XShaderProgLibraryFolder = QelMakeGuid("{B1736CD9-B215-4FA9-94ED-D3CE9CE05063}");

class XShaderProgLibraryReference : public XPsProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShaderProgLibraryReference(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The name programs are looked up by.
    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    XPsProg* GetProg() const { return static_cast<XPsProg*>(m_Prog); }
    void SetProg(XPsProg* pProg);

protected:
    ~XShaderProgLibraryReference() override;

    XString m_Name;
    XContainer* m_Prog;

private:
    static const XFieldRecord c_fields[];
};

class XShaderProgLibraryFolder : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShaderProgLibraryFolder(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetEntryCount() const { return m_ProgLibrary->GetCount(); }
    // The entry at n as the list holds it: null, or an object of another class, when a file put
    // one there. Null beyond the list, with a report.
    XContainer* GetEntryObject(uint32_t n) const;
    // The entry at n when it is a library reference holding a program; null otherwise.
    XShaderProgLibraryReference* GetEntry(uint32_t n) const;
    void AppendEntry(XShaderProgLibraryReference* pEntry);

protected:
    ~XShaderProgLibraryFolder() override;

    QelArray* m_ProgLibrary;

private:
    static const XFieldRecord c_fields[];
};
