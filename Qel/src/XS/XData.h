/*
 * Declares a named base value and four sibling classes that each add their own payload. The
 * payload is reachable in two ways: through the plain accessors, and as fields described by each
 * class's private c_fields table, which its static Setup registers. The setters only store what
 * they are given; they check nothing and inform nobody.
 */
#pragma once
// Named values for shader parameters: XData holds the name, each form one kind of value.
// XDataMatrixHandles holds the renderer's handles of the three standard matrices.

#include "XCtr/XContainer.h"

#include "XMath/XMatrix4.h"
#include "XMath/XVector4.h"

// These identify the classes at registration, so each must stay unique. Being inline constexpr,
// they can be defined in a header that many sources include.
inline constexpr GUID CLSID_XData = QelMakeGuid("{877559F8-D365-4AFA-B924-98C4C03FB6C3}");
inline constexpr GUID CLSID_XDataMatrix4f = QelMakeGuid("{AE3FE1BF-33B5-4968-9D83-DA02BB658145}");
inline constexpr GUID CLSID_XDataFloat = QelMakeGuid("{98185C11-708C-4C36-B891-6394D7CF6C43}");
inline constexpr GUID CLSID_XDataVector4f = QelMakeGuid("{3DDECDAE-00E8-4E8E-BE1F-B9BBB78429A2}");
inline constexpr GUID CLSID_XDataMatrixHandles = QelMakeGuid("{5D1CD37A-686B-4391-B4C6-5751CE2DAC9B}");

class XData : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // The class argument travels up the constructor chain to XContainer. A derived class passes
    // its own c_class, so the base is built with the class of the object really being made.
    explicit XData(XContainerClass& cls = c_class) : XContainer(cls) {}
    static HRESULT Setup(QelClass* pClass);

    // The reference is to the member itself: it shows later SetDataName calls and is valid only
    // while the object lives.
    const XString& GetDataName() const { return m_Name; }
    void SetDataName(const XString& name) { m_Name = name; }

protected:
    // Protected, here and in the derived classes, so outside code can neither delete such an
    // object directly nor place one on the stack.
    ~XData() override = default;

    XString m_Name;

private:
    // Each class has its own c_fields, which hides the base's table of the same name; a Setup
    // therefore sees only the fields its class adds.
    static const XFieldRecord c_fields[];
};

class XDataMatrix4f : public XData
{
    XCTR_DECLARE_CLASS()

public:
    // The identity.
    explicit XDataMatrix4f(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XMatrix4f& GetValue() const { return m_Value; }
    void SetValue(const XMatrix4f& value) { m_Value = value; }

protected:
    ~XDataMatrix4f() override = default;

    XMatrix4f m_Value;

private:
    static const XFieldRecord c_fields[];
};

class XDataFloat : public XData
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDataFloat(XContainerClass& cls = c_class) : XData(cls), m_Value(0.0f) {}
    static HRESULT Setup(QelClass* pClass);

    float GetValue() const { return m_Value; }
    void SetValue(float fValue) { m_Value = fValue; }

protected:
    ~XDataFloat() override = default;

    // Described to the field system as a 32-bit float at this offset, so a change of type needs a
    // matching record and descriptor.
    float m_Value;

private:
    static const XFieldRecord c_fields[];
};

class XDataVector4f : public XData
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDataVector4f(XContainerClass& cls = c_class) : XData(cls), m_Value{0.0f, 0.0f, 0.0f, 0.0f} {}
    static HRESULT Setup(QelClass* pClass);

    const XVector4f& GetValue() const { return m_Value; }
    void SetValue(const XVector4f& value) { m_Value = value; }

protected:
    ~XDataVector4f() override = default;

    XVector4f m_Value;

private:
    static const XFieldRecord c_fields[];
};

// The three handles are independent: setting one neither derives nor clears another. All are 0
// until set.
class XDataMatrixHandles : public XData
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDataMatrixHandles(XContainerClass& cls = c_class)
        : XData(cls), m_World(0), m_WorldView(0), m_WorldViewProj(0)
    {
    }
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetWorld() const { return m_World; }
    void SetWorld(uint32_t uHandle) { m_World = uHandle; }
    uint32_t GetWorldView() const { return m_WorldView; }
    void SetWorldView(uint32_t uHandle) { m_WorldView = uHandle; }
    uint32_t GetWorldViewProj() const { return m_WorldViewProj; }
    void SetWorldViewProj(uint32_t uHandle) { m_WorldViewProj = uHandle; }

protected:
    ~XDataMatrixHandles() override = default;

    uint32_t m_World;
    uint32_t m_WorldView;
    uint32_t m_WorldViewProj;

private:
    static const XFieldRecord c_fields[];
};
