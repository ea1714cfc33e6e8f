#include "XBase/XDxFieldDescriptor.h"

#include "XBase/XDxFieldManager.h"

void XDxFieldDescriptor::Bind(XDxFieldManager* pManager, uint16_t uIndex, const char* pszName, uint16_t uOffset)
{
    m_pManager = pManager;
    m_uIndex = uIndex;
    m_name = pszName ? pszName : "";
    m_uOffset = uOffset;
}

const uint8_t* XDxFieldDescriptor::ReadStorage(QelObjectBase& object)
{
    if (!m_pManager) return nullptr;
    const uint8_t* pData = m_pManager->GetData(object, m_uOffset + GetValueSize());
    return pData ? pData + m_uOffset : nullptr;
}

uint8_t* XDxFieldDescriptor::WriteStorage(QelObjectBase& object)
{
    if (!m_pManager) return nullptr;
    uint8_t* pData = m_pManager->GetWritableData(object, m_uOffset + GetValueSize());
    return pData ? pData + m_uOffset : nullptr;
}

XDxRefDescriptor::XDxRefDescriptor()
    : XDxFieldDescriptor(&XBase::InterfaceTypeInfo::c_type, sizeof(IXUnknown*), alignof(IXUnknown*))
{
}

IXUnknown* XDxRefDescriptor::GetValue(QelObjectBase& object)
{
    const uint8_t* pStorage = ReadStorage(object);
    if (!pStorage) return nullptr;
    IXUnknown* pValue;
    std::memcpy(&pValue, pStorage, sizeof(pValue));
    return pValue;
}

void XDxRefDescriptor::SetValue(QelObjectBase& object, IXUnknown* pValue)
{
    uint8_t* pStorage = WriteStorage(object);
    if (!pStorage) return;
    if (pValue) pValue->AddRef();
    IXUnknown* pOld;
    std::memcpy(&pOld, pStorage, sizeof(pOld));
    // The slot is cleared before the old object goes, so that its destruction never finds
    // itself still referenced here; the record may move meanwhile, so it is asked for again.
    std::memset(pStorage, 0, sizeof(pOld));
    if (pOld) pOld->Release();
    if (pValue) {
        pStorage = WriteStorage(object);
        if (pStorage)
            std::memcpy(pStorage, &pValue, sizeof(pValue));
        else
            pValue->Release();
    }
}
