#pragma once
// Multi-valued field descriptors: the field holds a reference to a QelArray whose elements are
// values of the record's type. Copying shares the array (copy on write); edits go through
// EditElements or ReadValue, which make it private first. Every multi-valued kind behaves alike,
// the element size and the element operations coming from the element type, so the kinds are
// one class under their names.

#include "XCtr/XFieldDescriptor.h"

class QelArray;

class XMFDescriptor : public XFieldDescriptor
{
public:
    // EditElements flags (Resize's own flags pass through).
    static constexpr uint32_t kAppend = 0x2;     // the count is added to the current one
    static constexpr uint32_t kNoShrink = 0x4;   // the count is at least the current one

    using XFieldDescriptor::XFieldDescriptor;

    // Makes the descriptor for the record and appends it to the class's own descriptors.
    static XMFDescriptor* Create(XContainerClass* pClass, const XFieldRecord& record);

    const void* GetElements(const XContainer* pCtr, uint32_t* pnCount) const;
    // Elements that are safe to write; *pnPrevCount (when given) receives the count before.
    void* EditElements(XContainer* pCtr, uint32_t nCount, uint32_t uFlags, uint32_t* pnPrevCount);
    QelArray* GetArray(const XContainer* pCtr) const;
    uint32_t GetElementSize() const { return GetType()->GetSize(); }

    // Same count and the same element bytes.
    bool IsEqual(const XContainer* pA, const XContainer* pB) override;
    // The destination shares the source's array; no element is copied.
    void CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD) override;
    // "<Type>[<count>] { a, b }"; with no object "<Type>[0] { }".
    void PrintValue(XTextStream& out, const XContainer* pCtr) override;
    // The count, then the elements: one block for one-byte elements, else through the type.
    HRESULT WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr) override;
    // A count that cannot be read, or 0, leaves the field as it was and answers 0; a count of
    // more than kMaxReadBytes of elements leaves it too, reported, and answers E_FAIL.
    HRESULT ReadValue(IXObjectInputStream* pStream, XContainer* pCtr) override;

    static constexpr uint64_t kMaxReadBytes = uint64_t{1} << 31;

private:
    QelArray** SlotIn(XContainer* pCtr) const;
};

using XMFBoolDescriptor = XMFDescriptor;
using XMFUint8Descriptor = XMFDescriptor;
using XMFInt8Descriptor = XMFDescriptor;
using XMFUint16Descriptor = XMFDescriptor;
using XMFInt16Descriptor = XMFDescriptor;
using XMFUint32Descriptor = XMFDescriptor;
using XMFInt32Descriptor = XMFDescriptor;
using XMFUint64Descriptor = XMFDescriptor;
using XMFInt64Descriptor = XMFDescriptor;
using XMFFloat32Descriptor = XMFDescriptor;
using XMFFloat64Descriptor = XMFDescriptor;
using XMFPointerDescriptor = XMFDescriptor;
using XMFInterfaceDescriptor = XMFDescriptor;
using XMFStringDescriptor = XMFDescriptor;
