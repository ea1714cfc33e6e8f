#include "QelPlatform/Impl/DataSizeImpl.h"

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataFormImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"

namespace QelPlatform {

namespace {

// Counts one level of nesting while it lives.
class NestingLevel
{
public:
    explicit NestingLevel(uint32_t& uDepth) : m_uDepth(uDepth) { ++m_uDepth; }
    ~NestingLevel() { --m_uDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    uint32_t& m_uDepth;
};

}  // namespace

Handle<DataSizeImpl> DataSizeImpl::Create(const Handle<DataDictImpl>& dict)
{
    return Handle<DataSizeImpl>(new DataSizeImpl(dict));
}

DataSizeImpl::DataSizeImpl(const Handle<DataDictImpl>& dict) : m_Dict(dict) {}

DataSizeImpl::~DataSizeImpl() = default;

bool DataSizeImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || StreamImpl::IsKindOf(eId);
}

ClassIdEnum DataSizeImpl::GetClassId() const
{
    return kClassId;
}

bool DataSizeImpl::WriteBytes(const void*, uint32_t uLength)
{
    m_Total += uLength;
    return true;
}

bool DataSizeImpl::ReadBytes(void*, uint32_t uLength)
{
    m_Total += uLength;
    return true;
}

uint32_t DataSizeImpl::GetReadable() const
{
    return 0;
}

bool DataSizeImpl::WriteObject(const Handle<ObjectImpl>& object)
{
    if (!object) return WriteBits(kNullTag, 1);

    const ClassIdEnum eId = object->GetClassId();
    if (!WriteBits(static_cast<uint8_t>(eId), 1) || eId != kClassId_DataPage) return false;
    // Only a page that holds itself, directly or further down, nests this deep when writing.
    QELASSERT(m_Depth < kMaxDepth);
    if (m_Depth >= kMaxDepth) return false;
    const DataPageImpl* pPage = static_cast<const DataPageImpl*>(object.Get());
    if (!WriteUint32(pPage->GetFormCode())) return false;
    const NestingLevel level(m_Depth);
    return pPage->WriteTo(*this);
}

bool DataSizeImpl::ReadObject(Handle<ObjectImpl>& object)
{
    uint64_t uTag = 0;
    if (!ReadBits(uTag, 1)) return false;
    if (uTag == kNullTag) {
        object.Release();
        return true;
    }
    uint32_t uCode = 0;
    if (uTag != kPageTag || m_Depth >= kMaxDepth || !m_Dict || !ReadUint32(uCode)) return false;
    const Handle<DataFormImpl> form = m_Dict->SearchForm(uCode);
    if (!form) return false;
    const Handle<DataPageImpl> page = DataPageImpl::Create(form);
    const NestingLevel level(m_Depth);
    if (!page->ReadFrom(*this)) return false;
    object = page;
    return true;
}

}  // namespace QelPlatform
