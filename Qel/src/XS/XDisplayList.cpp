/*
 * Keeps the draw list in a resizable array, as bare item pointers in one class and as 32-bit words
 * in the other. The building action reserves room, appends items in drawing order and clears the
 * list for the next frame, and each of these steps goes through QelArray::Resize. Setup gives the
 * pointer list a descriptor of its own, so that addresses in an archive are never taken up.
 */
#include "XS/XDisplayList.h"

#include "XS/XSClassSetup.h"

#include "XCtr/QelArray.h"
#include "XCtr/XMFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XDisplayList, XContainer, &CLSID_XDisplayList, &XDisplayList::Setup);
XCTR_IMPLEMENT_CLASS(XUnfilteredDisplayList, XContainer, &CLSID_XUnfilteredDisplayList, &XUnfilteredDisplayList::Setup);

namespace {

// The list's items: written as placeholders like every pointer, and read and dropped, since an
// address from an archive points nowhere.
class XDisplayListChildrenDescriptor final : public XMFDescriptor
{
public:
    using XMFDescriptor::XMFDescriptor;

    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer*) override
    {
        // Null takes the container's place, so the base reads the value past but has no object to
        // store it in.
        return XMFDescriptor::ReadValue(pStream, nullptr);
    }
};

}  // namespace

// ---- XDisplayList --------------------------------------------------------------------------------

const XFieldRecord XDisplayList::c_fields[] = {
    XS::MakeRecord("Children", XCTR_FIELD_OFFSET(XDisplayList, m_Children), 0, XS::kArray,
                   &XBase::PointerTypeInfo::c_type),
};

XDisplayList::XDisplayList(XContainerClass& cls)
    : XContainer(cls), m_Children(QelArrayManager::c_manager.GetInitialValue())
{
}

XDisplayList::~XDisplayList()
{
    // Only the array is released; the items were never counted.
    m_Children->Release();
}

HRESULT XDisplayList::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    c_class.AddDescriptor(new XDisplayListChildrenDescriptor(c_fields[0]));
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XDisplayList::GetChildCount() const
{
    return m_Children->GetCount();
}

XContainer* XDisplayList::GetChild(uint32_t n) const
{
    QELASSERT(n < GetChildCount());
    // Repeats the asserted condition, so a bad index still answers null where execution goes on
    // after the assertion.
    if (n >= GetChildCount()) return nullptr;
    return static_cast<XContainer* const*>(m_Children->GetElements())[n];
}

void XDisplayList::AppendChild(XContainer* pItem)
{
    // The old count is the new item's index: with 3 items the array grows to 4 and the pointer
    // goes into slot 3. It is read first because Resize changes the count.
    const uint32_t nCount = GetChildCount();
    static_cast<XContainer**>(QelArray::Resize(&m_Children, nCount + 1, sizeof(XContainer*), 0))[nCount] = pItem;
}

void XDisplayList::ClearChildren()
{
    QelArray::Resize(&m_Children, 0, sizeof(XContainer*), QelArray::kDiscardValues);
}

void XDisplayList::ReserveChildren(uint32_t nCount)
{
    // Sizing up and then emptying leaves the room but no items: after a call with 100,
    // GetChildCount is 0 and the next append fills slot 0.
    QelArray::Resize(&m_Children, nCount, sizeof(XContainer*), QelArray::kDiscardValues);
    ClearChildren();
}

// ---- XUnfilteredDisplayList ----------------------------------------------------------------------

const XFieldRecord XUnfilteredDisplayList::c_fields[] = {
    XS::MakeRecord("DisplayListStream", XCTR_FIELD_OFFSET(XUnfilteredDisplayList, m_DisplayListStream), 0, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
};

XUnfilteredDisplayList::XUnfilteredDisplayList(XContainerClass& cls)
    : XContainer(cls), m_DisplayListStream(QelArrayManager::c_manager.GetInitialValue())
{
}

XUnfilteredDisplayList::~XUnfilteredDisplayList()
{
    m_DisplayListStream->Release();
}

HRESULT XUnfilteredDisplayList::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint32Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XUnfilteredDisplayList::GetStreamCount() const
{
    return m_DisplayListStream->GetCount();
}

const uint32_t* XUnfilteredDisplayList::GetStream() const
{
    return static_cast<const uint32_t*>(m_DisplayListStream->GetElements());
}

uint32_t* XUnfilteredDisplayList::EditStream(uint32_t nCount)
{
    // Resize takes the member's address and can put another array there, so don't use a pointer
    // from an earlier GetStream or EditStream after this call.
    return static_cast<uint32_t*>(QelArray::Resize(&m_DisplayListStream, nCount, sizeof(uint32_t), 0));
}
