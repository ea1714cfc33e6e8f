#pragma once
// The shared base of a target and of its parts (online, system, persistence): the platform
// configuration, the dictionary and the codes of the kinds every target handles, bound once at
// set-up. A target and its parts run on the platform worker only; set-up happens on the game
// thread before the worker can see them.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/QelPtr.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDictImpl;

class CommonImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Common;

    ~CommonImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // Once a worker pass; the base does nothing.
    virtual void Pump();
    // A request page from the worker; true when this part took it. The base takes none.
    virtual bool HandlePage(const Handle<DataPageImpl>& page);

    // Keeps both and binds the kind codes (a kind the dictionary lacks is reported, "Code != 0").
    void SetUp(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict);

    // A new page of the kind; null when the dictionary lacks it.
    Handle<DataPageImpl> CreatePage(const char* pszKind) const;
    // The bound code of kBoundKindNames[uIndex] (BoundKindIndex); 0 before set-up.
    uint32_t GetBoundCode(uint32_t uIndex) const { return uIndex < kBoundKindCount ? m_Codes[uIndex] : 0; }

    const QelPtr<QelScript::Datum>& GetConfig() const { return m_Config; }
    const Handle<DataDictImpl>& GetDict() const { return m_Dict; }

protected:
    CommonImpl();

private:
    QelPtr<QelScript::Datum> m_Config;
    Handle<DataDictImpl> m_Dict;
    uint32_t m_Codes[kBoundKindCount];
};

}  // namespace QelPlatform
