#pragma once
// Values for named parameters of shader programs. A uniform's Name is the program parameter it
// feeds (and its name for lookups). Its kind says where the value comes from:
//   stored in the uniform     XUniformMatrix4f, XUniformMatrixArray (raw floats), XUniformFloat,
//                             XUniformVector4f, XUniformVector2f;
//   supplied when drawn       XUniformWorldViewMatrix, XUniformWorldViewProjectionMatrix,
//                             XUniformViewMatrix, XUniformViewMatrixInverse, XUniformTime,
//                             XUniformGameTime (no fields), XUniformShadowMatrix (its Value is
//                             overwritten), XUniformTextureSize (the size of the render-canvas
//                             texture RenderCanvasBufferName), XUniformLightData (a light's
//                             parameters, by LightName or else LightIndex);
//   found by name             XUniformProxy (the uniform registered under ProxyName).
// XUniformInstance binds its Contents to the parameter of that name in the current programs.
//
// Resolving names and sending values are the draw action's and the renderer's work; these are the
// data they read. The caches they fill (TextureMap, uLightDataHandles, uParameterHandle) are
// run-time fields, never archived. Setters only store, except those of RenderCanvasBufferName
// and ProxyName (the field records' too), which mark the uniform changed so that its cache is
// looked up again. A new uniform is marked changed, so proxies and texture sizes resolve at their
// first draw.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XMath/XMatrix4.h"
#include "XMath/XVector2.h"
#include "XMath/XVector4.h"

#include <cstdint>

inline constexpr GUID CLSID_XUniform = QelMakeGuid("{80241820-1285-41E1-AF3C-9BAFA8D5B8AB}");
inline constexpr GUID CLSID_XUniformWorldViewMatrix = QelMakeGuid("{BD1D787F-BF5A-48A6-A915-769A9EC98BFB}");
inline constexpr GUID CLSID_XUniformWorldViewProjectionMatrix = QelMakeGuid("{E30BE9BF-9F3B-46FB-B604-19E3F13AEB99}");
inline constexpr GUID CLSID_XUniformViewMatrixInverse = QelMakeGuid("{B0DEA6C3-D4C6-4ACB-BBC9-05C7AC608793}");
inline constexpr GUID CLSID_XUniformViewMatrix = QelMakeGuid("{C96EB0FF-04CC-457B-A650-54A41F003565}");
inline constexpr GUID CLSID_XUniformMatrix4f = QelMakeGuid("{0C44391A-4A9C-408A-979A-3AA3F9057FDE}");
inline constexpr GUID CLSID_XUniformShadowMatrix = QelMakeGuid("{5DECDFCF-5888-481E-817F-EF5C9587C07D}");
inline constexpr GUID CLSID_XUniformMatrixArray = QelMakeGuid("{5B0494A0-369C-49F8-A38C-E43E2A723D74}");
inline constexpr GUID CLSID_XUniformFloat = QelMakeGuid("{E3334EF4-D990-4A73-BA40-55B26BCAF25A}");
inline constexpr GUID CLSID_XUniformTime = QelMakeGuid("{16042AD4-9403-4A6C-95D9-C01577F38F9A}");
inline constexpr GUID CLSID_XUniformGameTime = QelMakeGuid("{B4A82F40-8E8E-4E44-A6AB-2777B4A7F217}");
inline constexpr GUID CLSID_XUniformVector4f = QelMakeGuid("{4DB65027-36FA-4B14-A188-6C1293F3B56F}");
inline constexpr GUID CLSID_XUniformVector2f = QelMakeGuid("{6DF26D42-447B-4D55-91C2-5DBFD09A836B}");
inline constexpr GUID CLSID_XUniformTextureSize = QelMakeGuid("{330EC28D-7698-4F67-A2CB-CD8909508C6A}");
inline constexpr GUID CLSID_XUniformLightData = QelMakeGuid("{AF1B4521-0A63-4578-84A5-CF1FB73431B1}");
inline constexpr GUID CLSID_XUniformInstance = QelMakeGuid("{D8E98FF5-29E4-48C9-B745-F44F8D8C29AB}");
inline constexpr GUID CLSID_XUniformProxy = QelMakeGuid("{4F21ED0C-D263-4B5B-BDD0-F11291E6D2DC}");

class XTextureMap;

// The members of a light's structure parameter, in the order of the handles an
// XUniformLightData caches.
enum LightDataHandleEnum : uint32_t
{
    kLDH_Diffuse,
    kLDH_Specular,
    kLDH_Position,
    kLDH_SpotDirection,
    kLDH_HalfDirection,
    kLDH_ConstantExp,
    kLDH_LinearExp,
    kLDH_QuadraticExp,
    kLDH_SpotExp,
    kLDH_SpotCosCutoff,
    kLDH_Shadow,
    kLDH_Count,
};

// The member names, each appended to the uniform's Name: ".diffuseColour" ... ".doShadow".
extern const char* const g_LightDataMemberNames[kLDH_Count];

class XUniform : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniform(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The parameter's name, which lookups by name compare.
    const XString& GetName() override { return m_Name; }
    void SetName(const XString& name) { m_Name = name; }
    bool GetDataModified() const { return m_DataModified; }
    void SetDataModified(bool bModified) { m_DataModified = bModified; }
    uint32_t GetTag() const { return m_Tag; }
    void SetTag(uint32_t uTag) { m_Tag = uTag; }

protected:
    ~XUniform() override = default;

    XString m_Name;
    bool m_DataModified;
    uint32_t m_Tag;

private:
    static const XFieldRecord c_fields[];
};

// The kinds whose value the draw action supplies: no fields.
#define XS_DECLARE_VALUELESS_UNIFORM(Class, Base)                        \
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

XS_DECLARE_VALUELESS_UNIFORM(XUniformWorldViewMatrix, XUniform)
XS_DECLARE_VALUELESS_UNIFORM(XUniformWorldViewProjectionMatrix, XUniform)
XS_DECLARE_VALUELESS_UNIFORM(XUniformViewMatrixInverse, XUniform)
XS_DECLARE_VALUELESS_UNIFORM(XUniformViewMatrix, XUniform)
XS_DECLARE_VALUELESS_UNIFORM(XUniformTime, XUniform)
XS_DECLARE_VALUELESS_UNIFORM(XUniformGameTime, XUniform)

class XUniformMatrix4f : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformMatrix4f(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XMatrix4f& GetValue() const { return m_Value; }
    void SetValue(const XMatrix4f& value) { m_Value = value; }

protected:
    ~XUniformMatrix4f() override = default;

    XMatrix4f m_Value;

private:
    static const XFieldRecord c_fields[];
};

// The draw action overwrites Value with its shadow projection before sending it.
XS_DECLARE_VALUELESS_UNIFORM(XUniformShadowMatrix, XUniformMatrix4f)

#undef XS_DECLARE_VALUELESS_UNIFORM

class XUniformMatrixArray : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformMatrixArray(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The floats the Data bytes hold (byte count / 4; a trailing partial float is not sent).
    uint32_t GetFloatCount() const { return m_Data->GetCount() / 4; }
    const uint8_t* GetData(uint32_t* pnBytes) const;
    // nBytes writable bytes of the uniform's own array; the bytes kept keep their values.
    uint8_t* EditData(uint32_t nBytes);

protected:
    ~XUniformMatrixArray() override;

    QelArray* m_Data;

private:
    static const XFieldRecord c_fields[];
};

class XUniformFloat : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformFloat(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    float GetValue() const { return m_Value; }
    void SetValue(float fValue) { m_Value = fValue; }

protected:
    ~XUniformFloat() override = default;

    float m_Value;

private:
    static const XFieldRecord c_fields[];
};

class XUniformVector4f : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformVector4f(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XVector4f& GetValue() const { return m_Value; }
    void SetValue(const XVector4f& value) { m_Value = value; }

protected:
    ~XUniformVector4f() override = default;

    XVector4f m_Value;

private:
    static const XFieldRecord c_fields[];
};

class XUniformVector2f : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformVector2f(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XVector2f& GetValue() const { return m_Value; }
    void SetValue(const XVector2f& value) { m_Value = value; }

protected:
    ~XUniformVector2f() override = default;

    XVector2f m_Value;

private:
    static const XFieldRecord c_fields[];
};

class XUniformTextureSize : public XUniformVector2f
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformTextureSize(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetRenderCanvasBufferName() const { return m_RenderCanvasBufferName; }
    // Marks the uniform changed: the map is looked up again.
    void SetRenderCanvasBufferName(const XString& name);
    // The map found for the name (run time only).
    XTextureMap* GetTextureMap() const;
    void SetTextureMap(XTextureMap* pMap);

protected:
    ~XUniformTextureSize() override;

    XString m_RenderCanvasBufferName;
    XContainer* m_TextureMap;

private:
    static const XFieldRecord c_fields[];
};

class XUniformLightData : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformLightData(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The member parameters' handles in LightDataHandleEnum order (run time only; empty until
    // looked up).
    uint32_t GetLightDataHandleCount() const { return m_uLightDataHandles->GetCount(); }
    const uint32_t* GetLightDataHandles() const;
    void SetLightDataHandles(const uint32_t (&handles)[kLDH_Count]);
    // Forgets the handles: the uniform's own array becomes empty (an unshared empty one only
    // counts one change more).
    void ClearLightDataHandles();
    uint32_t GetLightIndex() const { return m_LightIndex; }
    void SetLightIndex(uint32_t uIndex) { m_LightIndex = uIndex; }
    // When not empty, selects the light instead of LightIndex.
    const XString& GetLightName() const { return m_LightName; }
    void SetLightName(const XString& name) { m_LightName = name; }

protected:
    ~XUniformLightData() override;

    QelArray* m_uLightDataHandles;
    uint32_t m_LightIndex;
    XString m_LightName;

private:
    static const XFieldRecord c_fields[];
};

class XUniformInstance : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // uParameterHandle before the lookup, and when no current program has the parameter.
    static constexpr uint32_t kParameterNotLookedUp = 0;
    static constexpr uint32_t kParameterMissing = 0xFFFFFFFF;

    explicit XUniformInstance(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The handle of the parameter named like Contents (run time only).
    uint32_t GetParameterHandle() const { return m_uParameterHandle; }
    void SetParameterHandle(uint32_t uHandle) { m_uParameterHandle = uHandle; }
    XUniform* GetContents() const;
    void SetContents(XUniform* pUniform);

protected:
    ~XUniformInstance() override;

    uint32_t m_uParameterHandle;
    XContainer* m_Contents;

private:
    static const XFieldRecord c_fields[];
};

class XUniformProxy : public XUniform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUniformProxy(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetProxyName() const { return m_ProxyName; }
    // Marks the proxy changed: the uniform is looked up again.
    void SetProxyName(const XString& name);
    // The uniform found for the name; archived, but looked up again at the first draw.
    XUniform* GetUniform() const;
    void SetUniform(XUniform* pUniform);

protected:
    ~XUniformProxy() override;

    XString m_ProxyName;
    XContainer* m_Uniform;

private:
    static const XFieldRecord c_fields[];
};
