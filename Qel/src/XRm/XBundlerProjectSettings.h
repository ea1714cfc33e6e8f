/*
 * Keeps the settings as plain members of a node and hands them out through inline accessors that
 * do no checking or conversion of values. Strings come back as references to the members. The SKU
 * names and the target paths sit in QelArray objects and are read as a count plus a pointer to the
 * first element, so a caller needs both calls to walk a list. Setters change only their own
 * member, which leaves it to the caller to keep related settings in step.
 */
#pragma once
// The settings of a bundler project, one of the project root's children. The program uses the
// SKU names, the project root (an environment variable's value or ProjectRootPath) and the
// bundles' target folder of each SKU; everything else belongs to the content build and is only
// stored and read here.
//
// Schema 7. ActiveSKU is read from data older than version 4 and dropped; it has no storage.

#include "XS/XInteriorNode.h"

#include "XCtr/QelArray.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_XBundlerProjectSettings = QelMakeGuid("{73BE0D0A-AEF4-4E6A-AF5F-C7329FC5F72E}");

// Has a 32-bit base so that a value fits m_StripMethod, which stores the method as a plain
// uint32_t.
enum StripMethods : uint32_t
{
    kStripStandard = 0,
    kStripTGStripper = 1,
    // A bound, not a method: the methods are the values below it, 0 and 1. A new method goes
    // before it and raises it.
    k_NumStripMethods = 2,
};

class XBundlerProjectSettings : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBundlerProjectSettings(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The array object must exist even when there are no names, because the count is read through
    // the pointer without a test.
    uint32_t GetSKUCount() const { return m_SKUNames->GetCount(); }
    // The cast holds only while the array's elements are XString objects. The pointer leads into
    // the array, so fetch it again after SetSKUNames.
    const XString* GetSKUNames() const { return static_cast<const XString*>(m_SKUNames->GetElements()); }
    void SetSKUNames(const std::vector<XString>& names);
    // Counted apart from the SKU names, and nothing here ties the two. With 3 names and 2 paths,
    // index 2 is a valid name but lies past the paths, so test an index against this count too.
    uint32_t GetBundlesTargetPathCount() const { return m_BundlesTargetPaths->GetCount(); }
    const XString* GetBundlesTargetPaths() const
    {
        return static_cast<const XString*>(m_BundlesTargetPaths->GetElements());
    }
    void SetBundlesTargetPaths(const std::vector<XString>& paths);
    const XString& GetProjectEnvironmentVariable() const { return m_ProjectEnvironmentVariable; }
    void SetProjectEnvironmentVariable(const XString& name) { m_ProjectEnvironmentVariable = name; }
    const XString& GetProjectRootPath() const { return m_ProjectRootPath; }
    void SetProjectRootPath(const XString& path) { m_ProjectRootPath = path; }
    const XString& GetProjectArtEnvironmentVariable() const { return m_ProjectArtEnvironmentVariable; }

    int32_t GetDefaultBundleIndex() const { return m_DefaultBundleIndex; }
    int32_t GetDefaultSceneIndex() const { return m_DefaultSceneIndex; }
    uint32_t GetVertexBufferSize() const { return m_VertexBufferSize; }
    // The cast does not check the range: a stored 5 comes back as a StripMethods value that
    // matches no enumerator, so a switch on it needs a default.
    StripMethods GetStripMethod() const { return static_cast<StripMethods>(m_StripMethod); }
    bool GetBuildSingleStrip() const { return m_BuildSingleStrip; }
    bool GetRemoveDuplicateShaders() const { return m_RemoveDuplicateShaders; }
    bool GetLODOverride() const { return m_LODOverride; }
    // Leaves the three LOD values alone, just as SetLOD_High leaves this flag alone.
    void SetLODOverride(bool bOverride) { m_LODOverride = bOverride; }
    uint32_t GetLOD_High() const { return m_LOD_High; }
    uint32_t GetLOD_Medium() const { return m_LOD_Medium; }
    uint32_t GetLOD_Low() const { return m_LOD_Low; }
    bool GetForceRePostProcess() const { return m_ForceRePostProcess; }
    uint32_t GetDxtLevel() const { return m_DxtLevel; }
    void SetDxtLevel(uint32_t uLevel) { m_DxtLevel = uLevel; }
    uint32_t GetDefaultPreprocessFlags() const { return m_DefaultPreprocessFlags; }
    void SetDefaultPreprocessFlags(uint32_t uFlags) { m_DefaultPreprocessFlags = uFlags; }
    void SetLOD_High(uint32_t uValue) { m_LOD_High = uValue; }

protected:
    // Protected, so outside code can neither delete the object directly nor place it on the stack.
    ~XBundlerProjectSettings() override;

    QelArray* m_SKUNames;
    uint32_t m_DefaultPreprocessFlags;
    uint32_t m_DefaultPreprocessFlagsMask;
    uint32_t m_DefaultBitmapRenderFlags;
    uint32_t m_DefaultBitmapRenderFlagsMask;
    uint32_t m_DefaultMeshRenderFlags;
    uint32_t m_DefaultMeshRenderFlagsMask;
    // Signed, unlike the counts, so it can hold a negative value. Rule that out before comparing
    // it with an unsigned count, where -1 would turn into 4294967295.
    int32_t m_DefaultBundleIndex;
    int32_t m_DefaultSceneIndex;
    XString m_ProjectEnvironmentVariable;
    XString m_ProjectRootPath;
    XString m_SourcePath;
    QelArray* m_ProcessedRootPaths;
    QelArray* m_BundlesTargetPaths;
    XString m_PostBundleBatchFile;
    QelArray* m_SaveObjectPaths;
    uint32_t m_VertexBufferSize;
    uint32_t m_StripMethod;
    bool m_BuildSingleStrip;
    bool m_RemoveDuplicateShaders;
    bool m_LODOverride;
    uint32_t m_LOD_High;
    uint32_t m_LOD_Medium;
    uint32_t m_LOD_Low;
    bool m_ForceRePostProcess;
    XString m_ProjectArtEnvironmentVariable;
    uint32_t m_DxtLevel;

private:
    static const XFieldRecord c_fields[];
};
