#pragma once
// The graph set (IXGraphSet.h): not a container; it writes and reads itself. Archive layout: the
// item count as an unsigned 32-bit value under the field name "Type", then per item its type
// (GUID, "Type"), its graph (object reference, "Graph") and its name (string, "Name").
//
// Write makes the same calls every time (the binary writer calls it in a collecting and a writing
// pass) and stops at the first failing call, answering it. Read appends the items it reads after
// those the set holds; the count comes from the file, so the list grows as items arrive rather
// than by the count, and the first failing read ends it, the items read before it staying.

#include "XS/IXGraphSet.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <vector>

class XGraphSet : public QelObject<IXGraphSet, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XGraphSet() = default;

    QEL_BEGIN_INTERFACE_MAP(XGraphSet)
        QEL_INTERFACE_ENTRY(IXGraphSet)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    HRESULT AddItem(const GUID& type, IXSerializable* pGraph, const char* pszName) override;
    HRESULT RemoveItem(uint32_t nIndex) override;
    HRESULT RemoveItemByType(const GUID& type, uint32_t n) override;
    uint32_t GetItemCount() override { return static_cast<uint32_t>(m_Items.size()); }
    HRESULT GetItem(uint32_t nIndex, GUID* pType, IXSerializable** ppGraph, XString* pName) override;
    uint32_t GetTypeCount(const GUID& type) override;
    HRESULT GetGraphByType(const GUID& type, uint32_t n, IXSerializable** ppGraph) override;
    HRESULT GetGraphByTypeAndName(const GUID& type, const char* pszName, IXSerializable** ppGraph) override;

    // Reading reserves room for at most this many items up front.
    static constexpr uint32_t kMaxReservedItems = 1024;

protected:
    ~XGraphSet() override = default;

private:
    struct Item
    {
        QelPtr<IXSerializable> Graph;
        GUID Type;
        XString Name;
    };

    // The position of the n-th item of the type, or the item count when there is none.
    size_t FindByType(const GUID& type, uint32_t n) const;

    std::vector<Item> m_Items;
};
