#pragma once
// One logged-in local player as the target reported it to the bridge ("BridgeInsertLogin"): its
// 64-bit code, its name and the target's own data about it. Game thread only.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class LoginImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Login;

    static Handle<LoginImpl> Create(uint64_t uCode, const XString& name, const Handle<DataPageImpl>& data);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    uint64_t GetCode() const { return m_LoginCode; }
    const XString& GetName() const { return m_LoginName; }
    void SetName(const XString& name) { m_LoginName = name; }
    // The target's "TargetLoginData"; may be null.
    const Handle<DataPageImpl>& GetData() const { return m_LoginData; }
    void SetData(const Handle<DataPageImpl>& data) { m_LoginData = data; }

private:
    LoginImpl(uint64_t uCode, const XString& name, const Handle<DataPageImpl>& data)
        : m_LoginCode(uCode), m_LoginName(name), m_LoginData(data)
    {
    }

    uint64_t m_LoginCode;
    XString m_LoginName;
    Handle<DataPageImpl> m_LoginData;
};

}  // namespace QelPlatform
