#pragma once
// The type converter: converts arrays of values from one primitive type to another, one function
// per ordered pair of type records. One instance, made on first demand and registered with the
// object manager under CLSID_XTypeConverter; the engine base's "BaseTypeConverters" module fills it
// with the conversions between Booleans, 8-, 16- and 32-bit integers and 32-bit floats.
//
// It offers what the engine base's modules use: registering, finding and running the conversions.

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/TypeInfo.h"

#include <cstdint>
#include <map>

inline constexpr GUID CLSID_XTypeConverter = QelMakeGuid("{9A6C24FF-EC41-423B-B6FE-D692B95B517A}");
inline constexpr GUID IID_IXTypeConverter = QelMakeGuid("{BEFCAF47-37EC-4114-9A9E-362DC23820B6}");

// Converts nCount values of pFromType at pFrom into pToType values at pTo.
using XTypeConvertFn = HRESULT (*)(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo,
                                   XBase::TypeInfo* pToType, uint32_t nCount);

class IXTypeConverter : public IXUnknown
{
public:
    virtual bool CanConvert(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType) = 0;
    virtual HRESULT Convert(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo, XBase::TypeInfo* pToType) = 0;
    // The pair's function's result; E_NOTIMPL for a pair without one. Identical types are copied
    // first and still need a function of their own.
    virtual HRESULT ConvertArray(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo, XBase::TypeInfo* pToType,
                                 uint32_t nCount) = 0;
    // Answers the function it replaced, or null.
    virtual XTypeConvertFn RegisterConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType,
                                             XTypeConvertFn pfn) = 0;
    virtual XTypeConvertFn GetConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType) = 0;
    virtual QelClass* GetClass() = 0;
};

class XTypeConverter : public QelObject<IXTypeConverter, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XTypeConverter)
        QEL_INTERFACE_ENTRY(IXTypeConverter)
    QEL_END_INTERFACE_MAP()

    bool CanConvert(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType) override;
    HRESULT Convert(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo, XBase::TypeInfo* pToType) override;
    HRESULT ConvertArray(const void* pFrom, XBase::TypeInfo* pFromType, void* pTo, XBase::TypeInfo* pToType,
                         uint32_t nCount) override;
    XTypeConvertFn RegisterConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType,
                                     XTypeConvertFn pfn) override;
    XTypeConvertFn GetConverter(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType) override;

protected:
    void FinalRelease() override { QelSingleton<XTypeConverter>::Forget(this); }

private:
    // The source's type id in the high half, the destination's in the low half.
    static uint32_t Key(XBase::TypeInfo* pFromType, XBase::TypeInfo* pToType);

    std::map<uint32_t, XTypeConvertFn> m_converters;
};

// The engine base's modules that use the converter.
HRESULT QelBaseTypeConvertersStart();  // registers the 19 base conversions
HRESULT QelBaseTypeConvertersStop();   // hands the converter back to the object manager
HRESULT QelValueTypeStart();           // keeps a reference to the converter
HRESULT QelValueTypeStop();            // releases it
// The converter the "ValueType" module keeps while it is started; null otherwise.
IXTypeConverter* QelGetValueTypeConverter();
