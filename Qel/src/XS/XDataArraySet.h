#pragma once
// The part that every typed vertex attribute set and every index set shares: one value array of
// a fixed element type, the data field, which starts as the shared initial-value array and is
// shared between copies until one of them writes (copy on write). Element i lies i element sizes
// after GetData().

#include "XCtr/QelArray.h"
#include "XCtr/XContainerClass.h"

#include <cstdint>

template <class Base, class Element>
class XDataArraySet : public Base
{
public:
    using ElementType = Element;

    uint32_t GetCount() const { return m_pData->GetCount(); }
    const Element* GetData() const { return static_cast<const Element*>(m_pData->GetElements()); }
    // nCount writable elements of the set's own array; the elements kept keep their values.
    Element* EditData(uint32_t nCount)
    {
        return static_cast<Element*>(QelArray::Resize(&m_pData, nCount, sizeof(Element), 0));
    }

protected:
    explicit XDataArraySet(XContainerClass& cls) : Base(cls), m_pData(QelArrayManager::c_manager.GetInitialValue()) {}
    ~XDataArraySet() override { m_pData->Release(); }

    QelArray* m_pData;
};
