#pragma once
// Class records made in a test, and the objects they create, for the class registry and object
// manager tests. A record made here takes itself out of the registry when it goes.

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <string>
#include <vector>

namespace QelTest {

inline constexpr GUID IID_IXGadget = QelMakeGuid("{9B3F4C1E-2D7A-4E55-8C01-6A2F3B4C5D01}");

class IXGadget : public IXTypedObject
{
};

// A heap object that counts the gadgets alive and may hold one other object.
class Gadget : public QelObject<IXGadget, QEL::OnHeap>
{
public:
    Gadget() { ++Live(); }
    ~Gadget() override { --Live(); }

    QEL_BEGIN_INTERFACE_MAP(Gadget)
        QEL_INTERFACE_ENTRY(IXGadget)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    uint16_t Count() const { return m_nRefCnt.load(); }

    static int& Live()
    {
        static int s_live = 0;
        return s_live;
    }

    QelPtr<IXUnknown> held;
};

struct ClassDouble
{
    explicit ClassDouble(const char* pszName, const GUID* pGuid = nullptr, ClassDouble* pBase = nullptr,
                         QelClassInitFn pfnInit = nullptr, uint32_t uCategory = 0)
        : info(XBase::MakeClassDescription(pszName, sizeof(Gadget), pGuid)),
          record(info, pBase ? &pBase->record : nullptr, &QelFactory<Gadget>, uCategory, pfnInit)
    {
    }

    XBase::TypeDescription info;
    QelClass record;
};

// The names of the records in a registry list, from its head.
inline std::vector<std::string> Names(const QelClass* pHead)
{
    std::vector<std::string> names;
    for (; pHead; pHead = pHead->GetNextClass()) names.push_back(const_cast<QelClass*>(pHead)->GetName());
    return names;
}

}  // namespace QelTest
