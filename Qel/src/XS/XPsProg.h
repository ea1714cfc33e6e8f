#pragma once
// Programmable-shader programs: one stage of a programmable shader as source text (compiled by
// the render context the first time it is drawn and after it changed) or as precompiled bytes.
//   XPsVertProg, XPsSkinnedVertProg   vertex programs (entry "vs"); the skinned kind takes BoneCount
//                                     bone matrices in its array parameter "skinMatrixs";
//   XPsFragProg                       a fragment program (entry "main");
//   XPsExportProg, XPsGeoProg         carried only;
//   XPsPreCompiled...Prog             precompiled bytes, carried only;
//   XPsProgReference                  names a program of the shader program library; its Prog is
//                                     the program the drawing resolved the name to (run time only).
// No kind derives from another: a skinned program is no XPsVertProg, a precompiled vertex
// program none either.
//
// The changed bit is the program's "modified" flag: set when it is made and when its text changes
// (SetShaderProg, the library's replacement), cleared by a successful compile. ApiHandle (the
// compiled program, 0 for none) and Compiled are run-time state, never archived.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XPsProg = QelMakeGuid("{85745ECB-EA8C-4F30-9689-874E9D239A22}");
inline constexpr GUID CLSID_XPsVertProg = QelMakeGuid("{BEE7F452-0358-4086-9074-D3946024DDD9}");
inline constexpr GUID CLSID_XPsSkinnedVertProg = QelMakeGuid("{97038477-EEC7-41D9-97B4-BD92E9A0B2C5}");
inline constexpr GUID CLSID_XPsFragProg = QelMakeGuid("{2A1490B4-5690-4D60-BF8C-50615B55B8BE}");
inline constexpr GUID CLSID_XPsExportProg = QelMakeGuid("{2A1490B4-5690-4D60-CF8C-30615B75B8BE}");
inline constexpr GUID CLSID_XPsGeoProg = QelMakeGuid("{5A1890B4-5690-DD60-CF8C-30615B75B8BE}");
inline constexpr GUID CLSID_XPsPreCompiledProg = QelMakeGuid("{30E8FE80-17AD-479F-A237-31857EC8A644}");
inline constexpr GUID CLSID_XPsPreCompiledVertProg = QelMakeGuid("{FE57CDAE-1B37-4B46-959C-62DB9CDC457E}");
inline constexpr GUID CLSID_XPsPreCompiledSkinnedVertProg = QelMakeGuid("{466A5107-477F-423E-8779-DAE865C601F2}");
inline constexpr GUID CLSID_XPsPreCompiledFragProg = QelMakeGuid("{EB7DEE59-8AA6-49B0-BD5A-C21DB2D64381}");
inline constexpr GUID CLSID_XPsPreCompiledExportProg = QelMakeGuid("{EB7DEE59-8AA6-69B0-FD5A-C21DB2D64381}");
inline constexpr GUID CLSID_XPsPreCompiledGeoProg = QelMakeGuid("{AB5DCE59-8AA6-79B0-BD5A-C21DB2D64381}");
inline constexpr GUID CLSID_XPsProgReference = QelMakeGuid("{AD6C5F10-C42B-4DAF-8892-B30A848F8D23}");

class XPsProg : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetShaderProg() const { return m_ShaderProg; }
    // Marks the program changed: the render context compiles it again.
    void SetShaderProg(const XString& text);
    const XString& GetSrcFileName() const { return m_SrcFileName; }
    void SetSrcFileName(const XString& name) { m_SrcFileName = name; }

    // The render context's: the compiled program and whether the text compiled.
    uint32_t GetApiHandle() const { return m_ApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_ApiHandle = uHandle; }
    // The member the compile writes its handle to.
    uint32_t* GetApiHandleSlot() { return &m_ApiHandle; }
    bool IsCompiled() const { return m_Compiled; }
    void SetCompiled(bool bCompiled) { m_Compiled = bCompiled; }

protected:
    ~XPsProg() override = default;

    XString m_ShaderProg;
    uint32_t m_ApiHandle;
    bool m_Compiled;
    XString m_SrcFileName;

private:
    static const XFieldRecord c_fields[];
};

// The kinds without fields of their own.
#define XS_DECLARE_PLAIN_PS_PROG(Class, Base)                            \
    class Class : public Base                                            \
    {                                                                    \
        XCTR_DECLARE_CLASS()                                             \
                                                                         \
    public:                                                              \
        explicit Class(XContainerClass& cls = c_class) : Base(cls) {}    \
                                                                         \
    protected:                                                           \
        ~Class() override = default;                                     \
    };

XS_DECLARE_PLAIN_PS_PROG(XPsVertProg, XPsProg)
XS_DECLARE_PLAIN_PS_PROG(XPsFragProg, XPsProg)
XS_DECLARE_PLAIN_PS_PROG(XPsExportProg, XPsProg)
XS_DECLARE_PLAIN_PS_PROG(XPsGeoProg, XPsProg)

class XPsSkinnedVertProg : public XPsProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsSkinnedVertProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint16_t GetBoneCount() const { return m_BoneCount; }
    void SetBoneCount(uint16_t uCount) { m_BoneCount = uCount; }

protected:
    ~XPsSkinnedVertProg() override = default;

    uint16_t m_BoneCount;

private:
    static const XFieldRecord c_fields[];
};

class XPsPreCompiledProg : public XPsProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsPreCompiledProg(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const uint8_t* GetData(uint32_t* pnBytes) const;
    // nBytes writable bytes of the program's own array; the bytes kept keep their values.
    uint8_t* EditData(uint32_t nBytes);

protected:
    ~XPsPreCompiledProg() override;

    QelArray* m_Data;

private:
    static const XFieldRecord c_fields[];
};

XS_DECLARE_PLAIN_PS_PROG(XPsPreCompiledVertProg, XPsPreCompiledProg)
XS_DECLARE_PLAIN_PS_PROG(XPsPreCompiledSkinnedVertProg, XPsPreCompiledProg)
XS_DECLARE_PLAIN_PS_PROG(XPsPreCompiledFragProg, XPsPreCompiledProg)
XS_DECLARE_PLAIN_PS_PROG(XPsPreCompiledExportProg, XPsPreCompiledProg)
XS_DECLARE_PLAIN_PS_PROG(XPsPreCompiledGeoProg, XPsPreCompiledProg)

#undef XS_DECLARE_PLAIN_PS_PROG

// What kind of program a reference's name stands for; stored only.
enum PsProgTypeEnum : uint32_t
{
    kPsProgType_Frag,
    kPsProgType_Vert,
    kPsProgType_SkinnedVert,
    kPsProgType_Geo,
    kPsProgType_Export,
};

// Its own program text stays empty and is never compiled.
class XPsProgReference : public XPsProg
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsProgReference(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The library name.
    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    // The library program the name resolved to; null until resolved.
    XPsProg* GetProg() const { return static_cast<XPsProg*>(m_Prog); }
    void SetProg(XPsProg* pProg);
    PsProgTypeEnum GetType() const { return static_cast<PsProgTypeEnum>(m_Type); }
    void SetType(PsProgTypeEnum eType) { m_Type = eType; }

protected:
    ~XPsProgReference() override;

    XString m_Name;
    XContainer* m_Prog;
    uint32_t m_Type;

private:
    static const XFieldRecord c_fields[];
};

// How many references ResolvePsProg follows before it gives up: a chain that long is a cycle.
inline constexpr uint32_t kMaxPsProgReferenceHops = 16;

// The program of class pWanted (or a subclass) that p stands for: p itself when it is one;
// through a program reference, what its Prog resolves to, followed again when that is a
// reference. Null for any other program. A null p ("pPsProg"), an unresolved reference ("!\"Look
// this up in the library!\"") and a chain of more than kMaxPsProgReferenceHops references are
// reported and resolve to null.
XPsProg* ResolvePsProg(XPsProg* p, const QelClass* pWanted);
