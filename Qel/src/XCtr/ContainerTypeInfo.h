#pragma once
// The type of fields that refer to other containers: each value is one counted reference to a
// container (an XContainer*, null allowed). Archives store the reference, never the address;
// reading takes the referenced object from the archive's object table.

#include "XBase/PrimitiveTypeInfo.h"

class XContainer;

namespace XCtr {

class ContainerTypeInfo final : public XBase::PrimitiveTypeInfo
{
public:
    static ContainerTypeInfo c_type;

    // One object reference per value, under pszName; the first failing write ends the call with
    // its result.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const void* pValue, const char* pszName, uint32_t nCount,
                       uint32_t uFlags) override;
    // Each value takes the reference read and gives up the one it held. A failing read ends the
    // call with its result (the values read so far stay); an object that is not a container
    // fails the call with E_FAIL and is not stored. Without storage (pValue null) the references
    // read are released at once.
    HRESULT ReadValue(IXObjectInputStream* pStream, void* pValue, const char* pszName, uint32_t nCount,
                      uint32_t uFlags) override;
    // No text names a container: a number taken as an address could point anywhere. Answers
    // E_NOTIMPL and leaves the value alone.
    HRESULT FromText(void* pValue, const char* pszText, const char* const* ppszEnumNames) override;
    // "0x" and the address in at least 8 lower-case hexadecimal digits, unescaped.
    HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames) override;

private:
    ContainerTypeInfo();
};

}  // namespace XCtr
