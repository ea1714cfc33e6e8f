#pragma once
// Export attributes: named, typed values that the content tools attach to exported objects. Each
// names itself (AttributeName) and the object it belongs to (QelObjectName), says its type
// (AttributeType) and holds one value in the field its value form adds. The value forms leave
// AttributeType at kExportAttributeNone until data or code sets it. No traversal handles them:
// they are carried with the data.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XExportAttribute = QelMakeGuid("{EC8D36C7-5EC4-4D1E-9B62-752347C48FD3}");
inline constexpr GUID CLSID_XExportAttributeInt = QelMakeGuid("{3A944E12-533B-48BB-83C4-31F9C721F51B}");
inline constexpr GUID CLSID_XExportAttributeBool = QelMakeGuid("{0BAE18FF-3243-4D48-840D-845F6DAD0385}");
inline constexpr GUID CLSID_XExportAttributeString = QelMakeGuid("{3D4352B8-BCF3-4844-8A9A-02B0255EEB90}");
inline constexpr GUID CLSID_XExportAttributeFloat = QelMakeGuid("{E868B773-F15E-4E58-BCA4-56C584D2A5AA}");

// Each value is the position of its name, which text archives store (the Bool name as the tools
// spell it).
enum ExportAttributeType : uint32_t
{
    kExportAttributeNone,
    kExportAttributeString,
    kExportAttributeInt,
    kExportAttributeFloat,
    kExportAttribureBool,
};

class XExportAttribute : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExportAttribute(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetAttributeName() const { return m_AttributeName; }
    void SetAttributeName(const XString& name) { m_AttributeName = name; }
    const XString& GetQelObjectName() const { return m_QelObjectName; }
    void SetQelObjectName(const XString& name) { m_QelObjectName = name; }
    ExportAttributeType GetAttributeType() const { return static_cast<ExportAttributeType>(m_AttributeType); }
    void SetAttributeType(ExportAttributeType eType) { m_AttributeType = eType; }

protected:
    ~XExportAttribute() override = default;

    XString m_AttributeName;
    XString m_QelObjectName;
    uint32_t m_AttributeType;

private:
    static const XFieldRecord c_fields[];
};

class XExportAttributeInt : public XExportAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExportAttributeInt(XContainerClass& cls = c_class) : XExportAttribute(cls), m_IntAttribute(0) {}
    static HRESULT Setup(QelClass* pClass);

    int32_t GetIntAttribute() const { return m_IntAttribute; }
    void SetIntAttribute(int32_t nValue) { m_IntAttribute = nValue; }

protected:
    ~XExportAttributeInt() override = default;

    int32_t m_IntAttribute;

private:
    static const XFieldRecord c_fields[];
};

class XExportAttributeBool : public XExportAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExportAttributeBool(XContainerClass& cls = c_class) : XExportAttribute(cls), m_BoolAttribute(false) {}
    static HRESULT Setup(QelClass* pClass);

    bool GetBoolAttribute() const { return m_BoolAttribute; }
    void SetBoolAttribute(bool bValue) { m_BoolAttribute = bValue; }

protected:
    ~XExportAttributeBool() override = default;

    bool m_BoolAttribute;

private:
    static const XFieldRecord c_fields[];
};

class XExportAttributeString : public XExportAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExportAttributeString(XContainerClass& cls = c_class) : XExportAttribute(cls) {}
    static HRESULT Setup(QelClass* pClass);

    const XString& GetStringAttribute() const { return m_StringAttribute; }
    void SetStringAttribute(const XString& value) { m_StringAttribute = value; }

protected:
    ~XExportAttributeString() override = default;

    XString m_StringAttribute;

private:
    static const XFieldRecord c_fields[];
};

class XExportAttributeFloat : public XExportAttribute
{
    XCTR_DECLARE_CLASS()

public:
    explicit XExportAttributeFloat(XContainerClass& cls = c_class) : XExportAttribute(cls), m_FloatAttribute(0.0f) {}
    static HRESULT Setup(QelClass* pClass);

    float GetFloatAttribute() const { return m_FloatAttribute; }
    void SetFloatAttribute(float fValue) { m_FloatAttribute = fValue; }

protected:
    ~XExportAttributeFloat() override = default;

    float m_FloatAttribute;

private:
    static const XFieldRecord c_fields[];
};
