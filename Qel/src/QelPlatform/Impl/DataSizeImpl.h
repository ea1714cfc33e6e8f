#pragma once
// The size-counting stream: it measures an encoding without storing it (its total after
// WriteObject is the exact length, tag and code included), and it holds the object encoding that
// the byte-buffer stream (Impl/DataBuffImpl.h) shares:
//
//   object := tag (1 byte)
//             tag 0x35 (kClassId_Limit): a null handle; nothing follows
//             tag 0x13 (kClassId_DataPage): the form code (4 bytes), then the page body
//             (DataPageImpl::WriteTo); any other class id cannot be written
//
// Pages nest: an object inside a page is written in place. Pages nested deeper than kMaxDepth fail,
// in both directions, so neither a page that holds itself nor a hostile chain of nested pages
// can exhaust the stack. Reading finds forms in the stream's dictionary by their codes.

#include "QelPlatform/Impl/StreamImpl.h"

namespace QelPlatform {

class DataDictImpl;

class DataSizeImpl : public StreamImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataSize;
    static constexpr uint32_t kMaxDepth = 32;
    static constexpr uint8_t kNullTag = kClassId_Limit;
    static constexpr uint8_t kPageTag = kClassId_DataPage;

    // The dictionary may be null for a stream that only writes.
    static Handle<DataSizeImpl> Create(const Handle<DataDictImpl>& dict);
    ~DataSizeImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // Count the bytes and answer true; nothing is stored, and a read leaves the destination alone.
    bool WriteBytes(const void* pSource, uint32_t uLength) override;
    bool ReadBytes(void* pDestination, uint32_t uLength) override;
    bool WriteObject(const Handle<ObjectImpl>& object) override;
    bool ReadObject(Handle<ObjectImpl>& object) override;
    // A size stream holds no bytes to read.
    uint32_t GetReadable() const override;

    // The bytes written or read so far.
    uint32_t GetTotal() const { return m_Total; }

protected:
    explicit DataSizeImpl(const Handle<DataDictImpl>& dict);

    uint32_t m_Total = 0;

private:
    Handle<DataDictImpl> m_Dict;
    uint32_t m_Depth = 0;
};

}  // namespace QelPlatform
