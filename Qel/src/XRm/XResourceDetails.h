#pragma once
// The serialisable records of named data values: a resource-details object carries a value's
// name, its flag word and (in each typed kind) the value itself. The data resources of the data
// resource manager each hold one, and data banks store them (XRm/XDataBank.h). The flag bits
// belong to the manager (XRm/XDataResourceManager.h).

#include "XCtr/XContainer.h"

#include "XMath/XColor.h"
#include "XMath/XVector3.h"

#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_XResourceDetails = QelMakeGuid("{E77556F2-A495-491A-8563-006CE2577244}");
inline constexpr GUID CLSID_XIntResourceDetails = QelMakeGuid("{7D889B8D-2C14-445E-961F-5E0E5520416A}");
inline constexpr GUID CLSID_XUintResourceDetails = QelMakeGuid("{93E5117C-8ADA-4AFB-B17A-668D0BDD15E6}");
inline constexpr GUID CLSID_XStringResourceDetails = QelMakeGuid("{7CDC5872-2CA3-4FCC-AE66-431071E5CE67}");
inline constexpr GUID CLSID_XFloatResourceDetails = QelMakeGuid("{08889D5F-8039-4CEA-BA5B-9C059AC0570E}");
inline constexpr GUID CLSID_XVectorResourceDetails = QelMakeGuid("{071F4563-8CB3-4996-B79F-B0F5CAEC9D99}");
inline constexpr GUID CLSID_XContainerResourceDetails = QelMakeGuid("{E0B6BF20-F80B-4329-B6EB-1998ED8AEC1F}");
inline constexpr GUID CLSID_XColorResourceDetails = QelMakeGuid("{7804BA7B-C6FD-4E8E-AFFF-8E266B6A5544}");

// Fields: "Name" (0), "Flags" (1); each typed kind adds "Value" (2).
class XResourceDetails : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XResourceDetails(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetDetailsName() const { return m_Name; }
    void SetDetailsName(const XString& name) { m_Name = name; }
    uint32_t GetDetailsFlags() const { return m_Flags; }
    void SetDetailsFlags(uint32_t uFlags) { m_Flags = uFlags; }

protected:
    ~XResourceDetails() override = default;

    XString m_Name;
    uint32_t m_Flags = 0;

private:
    static const XFieldRecord c_fields[];
};

// One typed kind: T is the value's type, its "Value" field is described by the class's set-up.
template <class T>
class XTypedResourceDetails : public XResourceDetails
{
public:
    const T& GetValue() const { return m_Value; }
    void SetValue(const T& value) { m_Value = value; }

protected:
    explicit XTypedResourceDetails(XContainerClass& cls) : XResourceDetails(cls), m_Value{} {}
    ~XTypedResourceDetails() override = default;

    T m_Value;
};

#define XRM_DECLARE_RESOURCE_DETAILS(Class, T)                               \
    class Class : public XTypedResourceDetails<T>                            \
    {                                                                        \
        XCTR_DECLARE_CLASS()                                                 \
                                                                             \
    public:                                                                  \
        explicit Class(XContainerClass& cls = c_class);                      \
        static HRESULT Setup(QelClass* pClass);                              \
                                                                             \
    protected:                                                               \
        ~Class() override = default;                                         \
                                                                             \
    private:                                                                 \
        static const XFieldRecord c_valueField;                              \
    }

XRM_DECLARE_RESOURCE_DETAILS(XIntResourceDetails, int32_t);
XRM_DECLARE_RESOURCE_DETAILS(XUintResourceDetails, uint32_t);
XRM_DECLARE_RESOURCE_DETAILS(XStringResourceDetails, XString);
XRM_DECLARE_RESOURCE_DETAILS(XFloatResourceDetails, float);
XRM_DECLARE_RESOURCE_DETAILS(XVectorResourceDetails, XVector3f);
XRM_DECLARE_RESOURCE_DETAILS(XColorResourceDetails, XColor4ub);

#undef XRM_DECLARE_RESOURCE_DETAILS

// The value is a counted reference to any container (a string table for string-table resources).
class XContainerResourceDetails : public XResourceDetails
{
    XCTR_DECLARE_CLASS()

public:
    explicit XContainerResourceDetails(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XContainer* GetValue() const { return m_Value; }
    // Takes a reference to the new value and releases the previous one.
    void SetValue(XContainer* pValue);

protected:
    ~XContainerResourceDetails() override;

    XContainer* m_Value = nullptr;

private:
    static const XFieldRecord c_valueField;
};
