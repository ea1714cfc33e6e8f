#pragma once
// A shader library: a tree of named folders whose leaves are ready-to-use shader instances or
// redirects that give an instance a second name. A shader is addressed by its path, the folder
// names from the root down and the leaf's name joined by "|" ("Root|SmokeFluid|RenderFinalPass");
// the root folder's own name is the first element.
//   XShaderLibraryFolder      Name, and its Nodes in search order; Version is stored only;
//   XShaderLibraryShader      a shading-language instance, named by the instance's Name;
//   XShaderLibraryRedirect    Name standing for a shading-language instance;
//   XPsShaderLibraryShader    a programmable-shader instance, named by the instance's Name;
//   XPsShaderLibraryRedirect  Name standing for a programmable-shader instance.
// The tree holds its nodes by counted reference; an instance may be reachable under several
// paths. Setters only store (references are swapped with counting).

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XShaderLibraryNode = QelMakeGuid("{CF540081-295D-4FF1-B341-20E994C36EA3}");
inline constexpr GUID CLSID_XShaderLibraryFolder = QelMakeGuid("{AFBEA398-407D-415F-B156-BB5C4EC870D5}");
inline constexpr GUID CLSID_XShaderLibraryShader = QelMakeGuid("{153777C5-A4D4-4CC0-89A0-5C4E9E4E5074}");
inline constexpr GUID CLSID_XShaderLibraryRedirect = QelMakeGuid("{FD8932C6-8BA9-4D85-AA6C-F39AD6F5F0CA}");
inline constexpr GUID CLSID_XPsShaderLibraryShader = QelMakeGuid("{C826BE18-EB9F-45FD-9E5A-BF5FBBA70615}");
inline constexpr GUID CLSID_XPsShaderLibraryRedirect = QelMakeGuid("{45E125F4-A3AD-46A2-A034-735159B24458}");

class XPsShaderInstance;
class XSlShaderInstance;

class XShaderLibraryNode : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShaderLibraryNode(XContainerClass& cls = c_class) : XContainer(cls) {}

protected:
    ~XShaderLibraryNode() override = default;
};

class XShaderLibraryFolder : public XShaderLibraryNode
{
    XCTR_DECLARE_CLASS()

public:
    // How many folders a path may lead through: deeper means a folder is its own descendant (a
    // file can make one) or the tree is deeper than any library.
    static constexpr uint32_t kMaxFolderDepth = 1024;

    explicit XShaderLibraryFolder(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    uint32_t GetNodeCount() const { return m_Nodes->GetCount(); }
    // Null beyond the list, with a report.
    XShaderLibraryNode* GetNode(uint32_t n) const;
    void AppendNode(XShaderLibraryNode* pNode);
    float GetVersion() const { return m_Version; }
    void SetVersion(float fVersion) { m_Version = fVersion; }

    // The node whose path is pszWanted, searched depth first in list order below pFolder (a
    // sub-folder is searched whole before the nodes behind it); pszParent is the path of
    // pFolder's parent ("" at the top). Paths compare whole, byte by byte. Shader nodes without
    // an instance are passed over. Null when nothing matches, and, with a report, for a null
    // folder or a search deeper than kMaxFolderDepth folders. No reference is added.
    static XShaderLibraryNode* Find(XShaderLibraryFolder* pFolder, const XString& wanted, const XString& parent);

protected:
    ~XShaderLibraryFolder() override;

    XString m_Name;
    QelArray* m_Nodes;
    float m_Version;

private:
    static XShaderLibraryNode* FindBelow(XShaderLibraryFolder* pFolder, const XString& wanted, const XString& parent,
                                         uint32_t nDepth, bool& bStopped);

    static const XFieldRecord c_fields[];
};

class XShaderLibraryShader : public XShaderLibraryNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShaderLibraryShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XSlShaderInstance* GetShaderInstance() const;
    void SetShaderInstance(XSlShaderInstance* pInstance);
    // The instance's name; empty without an instance.
    const XString& GetShaderName() const;

protected:
    ~XShaderLibraryShader() override;

    XContainer* m_ShaderInstance;

private:
    static const XFieldRecord c_fields[];
};

class XShaderLibraryRedirect : public XShaderLibraryNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XShaderLibraryRedirect(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    XSlShaderInstance* GetRedirectToSlShader() const;
    void SetRedirectToSlShader(XSlShaderInstance* pInstance);

protected:
    ~XShaderLibraryRedirect() override;

    XString m_Name;
    XContainer* m_RedirectToSlShader;

private:
    static const XFieldRecord c_fields[];
};

class XPsShaderLibraryShader : public XShaderLibraryNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsShaderLibraryShader(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XPsShaderInstance* GetShaderInstance() const;
    void SetShaderInstance(XPsShaderInstance* pInstance);
    // The instance's name; empty without an instance.
    const XString& GetShaderName() const;

protected:
    ~XPsShaderLibraryShader() override;

    XContainer* m_ShaderInstance;

private:
    static const XFieldRecord c_fields[];
};

class XPsShaderLibraryRedirect : public XShaderLibraryNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsShaderLibraryRedirect(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    XPsShaderInstance* GetRedirectToPsShader() const;
    void SetRedirectToPsShader(XPsShaderInstance* pInstance);

protected:
    ~XPsShaderLibraryRedirect() override;

    XString m_Name;
    XContainer* m_RedirectToPsShader;

private:
    static const XFieldRecord c_fields[];
};
