/*
 * Finds the address of a field inside an object's record and gives reference fields a setter that
 * keeps the counts balanced. The record belongs to the manager, which reallocates it when a write
 * needs more room, so a pointer obtained here must not be kept across another write.
 */
#include "XBase/XDxFieldDescriptor.h"

#include "XBase/XDxFieldManager.h"

template <class I, class T>
const uint8_t* XDxDescriptorImpl<I, T>::ReadStorage(QelObjectBase& object)
{
    if (!m_pManager) return nullptr;
    // Asks for the field's end, not its start: an int32 at offset 4 needs 8 bytes, so a 4-byte
    // record answers null.
    const uint8_t* pData = m_pManager->GetData(object, m_uOffset + sizeof(T));
    return pData ? pData + m_uOffset : nullptr;
}

template <class I, class T>
uint8_t* XDxDescriptorImpl<I, T>::WriteStorage(QelObjectBase& object)
{
    if (!m_pManager) return nullptr;
    uint8_t* pData = m_pManager->GetWritableData(object, m_uOffset + sizeof(T));
    return pData ? pData + m_uOffset : nullptr;
}

template class XDxDescriptorImpl<IXDxBoolDescriptor, bool>;
template class XDxDescriptorImpl<IXDxInt32Descriptor, int32_t>;
template class XDxDescriptorImpl<IXDxUint32Descriptor, uint32_t>;
template class XDxDescriptorImpl<IXDxGuidDescriptor, GUID>;
template class XDxDescriptorImpl<IXDxRefDescriptor, IXUnknown*>;

QEL_IMPLEMENT_CLASS_EX(XDxBoolDescriptor, "XDxBoolDescriptor", XDxBoolDescriptor, nullptr, 0, nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XDxInt32Descriptor, "XDxInt32Descriptor", XDxInt32Descriptor, nullptr, 0, nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XDxUint32Descriptor, "XDxUint32Descriptor", XDxUint32Descriptor, nullptr, 0, nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XDxGuidDescriptor, "XDxGuidDescriptor", XDxGuidDescriptor, nullptr, 0, nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XDxRefDescriptor, "XDxRefDescriptor", XDxRefDescriptor, nullptr, 0, nullptr, nullptr);

void XDxRefDescriptor::Set(QelObjectBase& object, IXUnknown* pValue)
{
    uint8_t* pStorage = WriteStorage(object);
    if (!pStorage) return;
    // Taken before the old reference goes, so that setting the object already held cannot destroy
    // it: a count of 1 goes to 2 and back.
    if (pValue) pValue->AddRef();
    IXUnknown* pOld;
    std::memcpy(&pOld, pStorage, sizeof(pOld));
    // The slot is cleared before the old object goes, so that its destruction never finds
    // itself still referenced here; the record may move meanwhile, so it is asked for again.
    std::memset(pStorage, 0, sizeof(pOld));
    if (pOld) pOld->Release();
    // The reference taken above passes to the slot, or is given back when no record can be had.
    if (pValue) {
        pStorage = WriteStorage(object);
        if (pStorage)
            std::memcpy(pStorage, &pValue, sizeof(pValue));
        else
            pValue->Release();
    }
}
