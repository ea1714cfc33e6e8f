#pragma once
// The bundler project's tree: one XBundleNode per resource or folder, saying which bundle and
// scene the resource belongs to and in which product variants (SKUs) it is active. The resource
// node classes stand for the descriptor kinds of the same names; geometry-set and shader-library
// nodes stand for no kind. A plain XBundleNode (kNode) only groups the nodes below it.
//
// Fields are numbered on from XInteriorNode's (0 to 4). The program reads BundleIndex, SceneIndex,
// ActiveFlag and ResourceName; the other fields are settings of the content build that the
// program only stores and reads. UniqueId and TreeViewItem are 32-bit in files and here.

#include "XS/XInteriorNode.h"

#include "XCtr/QelArray.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_XBundleNode = QelMakeGuid("{66AB774E-FB17-455E-87DA-BD9FF32CCFD6}");
inline constexpr GUID CLSID_XBundleBitmapResource = QelMakeGuid("{451AA579-BFC0-4F3A-9DEC-0D88F42A62A8}");
inline constexpr GUID CLSID_XBundleMeshResource = QelMakeGuid("{157227C3-799F-4A07-ABE7-7F5ADC178B4B}");
inline constexpr GUID CLSID_XBundleCustomResource = QelMakeGuid("{8A571466-7557-4558-BBB8-CC46EAA7281A}");
inline constexpr GUID CLSID_XBundleTextResource = QelMakeGuid("{E3492D99-FD62-4AEC-8972-088FA3EB342A}");
inline constexpr GUID CLSID_XBundleNullResource = QelMakeGuid("{13DEAD6C-84DF-4FAD-B2DC-A64B761B0C9C}");
inline constexpr GUID CLSID_XBundleGeometrySetResource = QelMakeGuid("{6171C442-C062-4DBF-B125-80D77009790C}");
inline constexpr GUID CLSID_XBundleShaderLibResource = QelMakeGuid("{57BC7E81-2234-4150-9E07-B1C71CC9E569}");

// The kind of a project node, stored as its number.
enum eContainerTypes : uint32_t
{
    kSettings = 0,
    kNode = 1,
    kBitmapRes = 2,
    kMeshRes = 3,
    kCustomRes = 4,
    kTextRes = 5,
    kNullRes = 6,
    kGeoSetRes = 7,
    kShaderLibRes = 8,
    kNumContainerTypes = 9,
};

class XBundleNode : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleNode(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The resource's source file; empty for nodes without one.
    virtual XString GetSourcePath() const { return XString(); }
    // The name of the processed file of the resource, as a live load reads it; empty for nodes
    // that load nothing.
    virtual XString GetOutputName() const { return XString(); }
    virtual uint32_t GetRenderFlags() const { return 0; }

    eContainerTypes GetType() const { return static_cast<eContainerTypes>(m_Type); }
    const XString& GetResourceName() const { return m_ResourceName; }
    void SetResourceName(const XString& name) { m_ResourceName = name; }
    int32_t GetBundleIndex() const { return m_BundleIndex; }
    void SetBundleIndex(int32_t nIndex) { m_BundleIndex = nIndex; }
    int32_t GetSceneIndex() const { return m_SceneIndex; }
    void SetSceneIndex(int32_t nIndex) { m_SceneIndex = nIndex; }
    uint32_t GetBitmapRenderingFlags() const { return m_BitmapRenderingFlags; }
    void SetBitmapRenderingFlags(uint32_t uFlags) { m_BitmapRenderingFlags = uFlags; }
    uint32_t GetMeshRenderingFlags() const { return m_MeshRenderingFlags; }
    void SetMeshRenderingFlags(uint32_t uFlags) { m_MeshRenderingFlags = uFlags; }

    // One entry per SKU; a node is part of a SKU while its entry is not 0. A SKU beyond the
    // list is one the node is not part of.
    uint32_t GetActiveFlagCount() const { return m_ActiveFlag->GetCount(); }
    bool IsActiveIn(uint32_t uSku) const;
    void SetActiveFlags(const std::vector<uint8_t>& flags);

    // The transient process record of the content build (an XBundleProcessInfo), never stored.
    XContainer* GetProcessInfo() const { return m_ProcessInfo; }
    void SetProcessInfo(XContainer* pInfo);

    // The file name of a path as output names take it: the text after the last separator ('/'
    // or '\'), or the whole path followed by ".qel" when it has none.
    static XString FileNameOf(const XString& path, bool bAppendQelAfterSeparator);

protected:
    ~XBundleNode() override;

    uint32_t m_Type;
    XString m_ResourceName;
    uint32_t m_UniqueId;
    int32_t m_BundleIndex;
    int32_t m_SceneIndex;
    bool m_InheritBundleIndex;
    bool m_InheritSceneIndex;
    uint32_t m_BitmapRenderingFlags;
    uint32_t m_BitmapRenderingFlagsMask;
    uint32_t m_MeshRenderingFlags;
    uint32_t m_MeshRenderingFlagsMask;
    QelArray* m_PreprocessFlags;
    QelArray* m_PreprocessFlagsMask;
    QelArray* m_ActiveFlag;
    uint32_t m_TreeViewItem;
    bool m_TreeViewExpanded;
    QelArray* m_LowTimeStamps;
    QelArray* m_HighTimeStamps;
    XString m_SaveObjectPath;
    QelArray* m_ItemsGuid;
    XContainer* m_ProcessInfo;

private:
    static void GetProcessInfoField(const XContainer* pCtr, void* pValue);
    static void SetProcessInfoField(XContainer* pCtr, const void* pValue);

    static const XFieldRecord c_fields[];
};

class XBundleBitmapResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleBitmapResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XString GetSourcePath() const override { return m_ImagePath; }
    // The image's file name followed by ".qel".
    XString GetOutputName() const override;
    uint32_t GetRenderFlags() const override { return m_BitmapRenderingFlags; }

    void SetImagePath(const XString& path) { m_ImagePath = path; }
    uint16_t GetFrameWidth() const { return m_FrameWidth; }
    uint16_t GetFrameHeight() const { return m_FrameHeight; }

protected:
    ~XBundleBitmapResource() override = default;

    XString m_ImagePath;
    uint16_t m_FrameWidth;
    uint16_t m_FrameHeight;

private:
    static const XFieldRecord c_fields[];
};

class XBundleMeshResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleMeshResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XString GetSourcePath() const override { return m_GraphSetPath; }
    // The processed graph set's file name.
    XString GetOutputName() const override;
    uint32_t GetRenderFlags() const override { return m_MeshRenderingFlags; }

    void SetGraphSetPath(const XString& path) { m_GraphSetPath = path; }
    void SetOutputGraphSetPath(const XString& path) { m_OutputGraphSetPath = path; }
    int32_t GetCallbackFunctionIndex() const { return m_CallbackFunctionIndex; }

protected:
    ~XBundleMeshResource() override = default;

    XString m_GraphSetPath;
    XString m_OutputGraphSetPath;
    XString m_MayaSourcePath;
    int32_t m_CallbackFunctionIndex;

private:
    static const XFieldRecord c_fields[];
};

class XBundleCustomResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleCustomResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // ResourceName followed by ".qel".
    XString GetOutputName() const override;

    int32_t GetInitCallbackFunctionIndex() const { return m_InitCallbackFunctionIndex; }
    int32_t GetInstanceInitCallbackFunctionIndex() const { return m_InstanceInitCallbackFunctionIndex; }
    int32_t GetCustomDataIndex() const { return m_CustomDataIndex; }

protected:
    ~XBundleCustomResource() override = default;

    int32_t m_InitCallbackFunctionIndex;
    int32_t m_InstanceInitCallbackFunctionIndex;
    int32_t m_CustomDataIndex;

private:
    static const XFieldRecord c_fields[];
};

class XBundleTextResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleTextResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XString GetSourcePath() const override { return m_FontPath; }
    // The font's file name.
    XString GetOutputName() const override;

    void SetFontPath(const XString& path) { m_FontPath = path; }

protected:
    ~XBundleTextResource() override = default;

    XString m_FontPath;
    float m_ShadowOffsetX;
    float m_ShadowOffsetY;

private:
    static const XFieldRecord c_fields[];
};

class XBundleNullResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleNullResource(XContainerClass& cls = c_class);

protected:
    ~XBundleNullResource() override = default;
};

class XBundleGeometrySetResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleGeometrySetResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The path itself, separators as they stand.
    XString GetSourcePath() const override { return m_GraphSetPath; }
    XString GetOutputName() const override { return m_GraphSetPath; }

    void SetGraphSetPath(const XString& path) { m_GraphSetPath = path; }

protected:
    ~XBundleGeometrySetResource() override = default;

    XString m_GraphSetPath;

private:
    static const XFieldRecord c_fields[];
};

class XBundleShaderLibResource : public XBundleNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundleShaderLibResource(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XString GetSourcePath() const override { return m_ShaderLibPath; }
    XString GetOutputName() const override { return m_ShaderLibPath; }

    void SetShaderLibPath(const XString& path) { m_ShaderLibPath = path; }

protected:
    ~XBundleShaderLibResource() override = default;

    XString m_ShaderLibPath;

private:
    static const XFieldRecord c_fields[];
};
