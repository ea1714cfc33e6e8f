/*
 * Registers the string table class with its three array fields and answers single strings from
 * those arrays. Setup ties each field record to a descriptor, the Edit methods size and fill the
 * arrays, and GetString then combines entry n of the offset and length arrays into a pointer into
 * the character data. Nothing is copied or terminated, so callers must use the returned length.
 */
#include "XS/XStringTable.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XStringTable, XContainer, &CLSID_XStringTable, &XStringTable::Setup);

const XFieldRecord XStringTable::c_fields[] = {
    XS::MakeRecord("StringData", XCTR_FIELD_OFFSET(XStringTable, m_StringData), 0, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("StringOffset", XCTR_FIELD_OFFSET(XStringTable, m_StringOffset), 1, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("StringLength", XCTR_FIELD_OFFSET(XStringTable, m_StringLength), 2, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// Each member starts as the manager's initial array and not as null, so the getters and the
// destructor use the pointers without a test.
XStringTable::XStringTable(XContainerClass& cls)
    : XContainer(cls),
      m_StringData(QelArrayManager::c_manager.GetInitialValue()),
      m_StringOffset(QelArrayManager::c_manager.GetInitialValue()),
      m_StringLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XStringTable::~XStringTable()
{
    m_StringData->Release();
    m_StringOffset->Release();
    m_StringLength->Release();
}

HRESULT XStringTable::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XMFUint32Descriptor::Create(&c_class, c_fields[1]);
    XMFUint16Descriptor::Create(&c_class, c_fields[2]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XStringTable::GetStringCount() const
{
    // With 5 offsets and 3 lengths the answer is 3, so neither array is read past its end.
    return std::min(m_StringOffset->GetCount(), m_StringLength->GetCount());
}

bool XStringTable::GetString(uint32_t n, const uint16_t** ppUnits, uint32_t* pnLength) const
{
    if (n >= GetStringCount()) {
        QelAssertFailed(__FILE__, __LINE__, "n < GetStringCount()");
        return false;
    }
    // The offset is widened to 64 bits so that the sum below cannot wrap: 0xFFFFFFFF + 2 would
    // become 1 in 32 bits and pass the test.
    const uint64_t uOffset = static_cast<const uint32_t*>(m_StringOffset->GetElements())[n];
    const uint32_t nLength = static_cast<const uint16_t*>(m_StringLength->GetElements())[n];
    if (uOffset + nLength > m_StringData->GetCount()) {
        QelAssertFailed(__FILE__, __LINE__, "uOffset + nLength <= StringData count");
        return false;
    }
    *ppUnits = static_cast<const uint16_t*>(m_StringData->GetElements()) + uOffset;
    *pnLength = nLength;
    return true;
}

// Resize receives the member's address and can put another array there, so fetch pointers from
// GetString again afterwards.
uint16_t* XStringTable::EditStringData(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_StringData, nCount, sizeof(uint16_t), 0));
}

uint32_t* XStringTable::EditStringOffsets(uint32_t nCount)
{
    return static_cast<uint32_t*>(QelArray::Resize(&m_StringOffset, nCount, sizeof(uint32_t), 0));
}

uint16_t* XStringTable::EditStringLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_StringLength, nCount, sizeof(uint16_t), 0));
}
