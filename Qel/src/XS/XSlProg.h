#pragma once
// Shading-language programs: source text that the renderer compiles into a program object of its
// run time. The kinds say which stage the text is for:
//   XSlVertProg         a vertex program;
//   XSlSkinnedVertProg  a vertex program for skinned geometry, taking BoneCount bone matrices;
//   XSlFragProg         a fragment program;
//   XSlGeomProg         a geometry program;
//   XSlCgProg           a program pair named by its run time's profile and program numbers.
//
// Setting ShaderProg sets the changed bit, which makes the renderer build the program again; a new
// program has it set. uApiHandle (the run time's program, 0 for none) and Compiled are run-time
// state, never archived. The vertex and fragment kinds keep parameter handles (kNoHandle until
// looked up) that no operation fills yet: no drawing path draws these programs.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XSlProg = QelMakeGuid("{E8D4E133-9C9C-4402-B201-25AAE1D5949D}");
inline constexpr GUID CLSID_XSlVertProg = QelMakeGuid("{727AB155-6908-40D5-9F32-CE166543EFCE}");
inline constexpr GUID CLSID_XSlSkinnedVertProg = QelMakeGuid("{544A6D04-6800-4B17-A92F-7AAAF0348F9D}");
inline constexpr GUID CLSID_XSlFragProg = QelMakeGuid("{AF4390CA-6F2E-45D0-97E4-A398D0D83EFF}");
inline constexpr GUID CLSID_XSlGeomProg = QelMakeGuid("{DDA8CAAF-0225-4A8C-BD23-7EB21F74FA06}");
inline constexpr GUID CLSID_XSlCgProg = QelMakeGuid("{997C6533-3459-4E8E-AF67-C757ABEB9B04}");

class XSlProg : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // A parameter handle that was not looked up (-1).
    static constexpr uint32_t kNoHandle = 0xFFFFFFFF;

    explicit XSlProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetShaderProg() const { return m_ShaderProg; }
    // Marks the program changed: the renderer builds it again.
    void SetShaderProg(const XString& text);
    uint32_t GetApiHandle() const { return m_uApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_uApiHandle = uHandle; }
    bool IsCompiled() const { return m_Compiled; }
    void SetCompiled(bool bCompiled) { m_Compiled = bCompiled; }

protected:
    ~XSlProg() override = default;

    XString m_ShaderProg;
    uint32_t m_uApiHandle;
    bool m_Compiled;

private:
    static const XFieldRecord c_fields[];
};

class XSlVertProg : public XSlProg
{
    XCTR_DECLARE_CLASS()

public:
    enum VertProgHandleEnum : uint32_t
    {
        kVPH_WorldViewProj,
        kVPH_WorldView,
        kVPH_Count,
    };

    explicit XSlVertProg(XContainerClass& cls = c_class);

    uint32_t GetHandle(VertProgHandleEnum eSlot) const { return m_aHandles[eSlot]; }

protected:
    ~XSlVertProg() override = default;

    uint32_t m_aHandles[kVPH_Count];
};

class XSlSkinnedVertProg : public XSlProg
{
    XCTR_DECLARE_CLASS()

public:
    enum SkinnedVertProgHandleEnum : uint32_t
    {
        kSVPH_WorldViewProj,
        kSVPH_WorldView,
        kSVPH_Count,
    };

    explicit XSlSkinnedVertProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint16_t GetBoneCount() const { return m_BoneCount; }
    void SetBoneCount(uint16_t uCount) { m_BoneCount = uCount; }
    uint32_t GetHandle(SkinnedVertProgHandleEnum eSlot) const { return m_aHandles[eSlot]; }
    // The handle of the skin-matrix array parameter.
    uint32_t GetSkinMatrixHandle() const { return m_uSkinMatrixHandle; }

protected:
    ~XSlSkinnedVertProg() override = default;

    uint16_t m_BoneCount;
    uint32_t m_aHandles[kSVPH_Count];
    uint32_t m_uSkinMatrixHandle;

private:
    static const XFieldRecord c_fields[];
};

class XSlFragProg : public XSlProg
{
    XCTR_DECLARE_CLASS()

public:
    enum FragProgHandleEnum : uint32_t
    {
        kFPH_WorldViewInverse,
        kFPH_ViewInverse,
        kFPH_Count,
    };

    explicit XSlFragProg(XContainerClass& cls = c_class);

    uint32_t GetHandle(FragProgHandleEnum eSlot) const { return m_aHandles[eSlot]; }

protected:
    ~XSlFragProg() override = default;

    uint32_t m_aHandles[kFPH_Count];
};

class XSlGeomProg : public XSlProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlGeomProg(XContainerClass& cls = c_class) : XSlProg(cls) {}

protected:
    ~XSlGeomProg() override = default;
};

// The four numbers are carried only.
class XSlCgProg : public XSlProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSlCgProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetCgVertexProfile() const { return m_CgVertexProfile; }
    void SetCgVertexProfile(uint32_t uProfile) { m_CgVertexProfile = uProfile; }
    uint32_t GetCgFragmentProfile() const { return m_CgFragmentProfile; }
    void SetCgFragmentProfile(uint32_t uProfile) { m_CgFragmentProfile = uProfile; }
    uint32_t GetCgVertexProgram() const { return m_CgVertexProgram; }
    void SetCgVertexProgram(uint32_t uProgram) { m_CgVertexProgram = uProgram; }
    uint32_t GetCgFragmentProgram() const { return m_CgFragmentProgram; }
    void SetCgFragmentProgram(uint32_t uProgram) { m_CgFragmentProgram = uProgram; }

protected:
    ~XSlCgProg() override = default;

    uint32_t m_CgVertexProfile;
    uint32_t m_CgFragmentProfile;
    uint32_t m_CgVertexProgram;
    uint32_t m_CgFragmentProgram;

private:
    static const XFieldRecord c_fields[];
};
