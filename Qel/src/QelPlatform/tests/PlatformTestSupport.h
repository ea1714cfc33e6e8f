#pragma once
// What the platform tests share: forms made from "data_forms" text, the reports a test raised as
// (condition, file) pairs, and an object that counts its destructions.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PlatformTest {

using Reports = std::vector<std::pair<std::string, std::string>>;

inline Reports ReportsOf(const QelAssertCapture& capture)
{
    Reports reports;
    for (const QelAssertCapture::Entry& entry : capture.Entries()) reports.emplace_back(entry.condition, entry.file);
    return reports;
}

// Holds the configuration-tree pools for the test's trees.
class DatumPools
{
public:
    DatumPools() { QelScript::Datum::AddPoolRef(); }
    ~DatumPools() { QelScript::Datum::ReleasePoolRef(); }
    DatumPools(const DatumPools&) = delete;
    DatumPools& operator=(const DatumPools&) = delete;
};

// Loads the forms of a "data_forms { ... }" text into the dictionary under the group.
inline void LoadFormsText(QelPlatform::DataDictImpl& dict, const char* pszGroup, const std::string& forms)
{
    const DatumPools pools;
    const QelPtr<QelScript::Datum> tree =
        QelScript::Datum::Parse(forms.c_str(), static_cast<uint32_t>(forms.size()), "forms");
    ASSERT_TRUE(tree) << forms;
    dict.LoadForms(pszGroup, *tree);
}

inline QelPlatform::Handle<QelPlatform::DataDictImpl> DictOf(const std::string& forms)
{
    QelPlatform::Handle<QelPlatform::DataDictImpl> dict = QelPlatform::DataDictImpl::Create();
    LoadFormsText(*dict, "Matron", forms);
    return dict;
}

using Bytes = std::vector<uint8_t>;

// The object's encoding: sized by a size stream, then written into a buffer of that size.
inline bool Encode(const QelPlatform::Handle<QelPlatform::ObjectImpl>& object, Bytes& bytes)
{
    using namespace QelPlatform;
    const Handle<DataSizeImpl> size = DataSizeImpl::Create(Handle<DataDictImpl>());
    if (!size->WriteObject(object)) return false;
    bytes.assign(size->GetTotal(), 0);
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(Handle<DataDictImpl>());
    buffer->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
    return buffer->WriteObject(object) && buffer->GetTotal() == bytes.size();
}

// Reads one object from the bytes; false when the read fails. The bytes it took go to *pnRead.
inline bool Decode(const QelPlatform::Handle<QelPlatform::DataDictImpl>& dict, Bytes bytes,
                   QelPlatform::Handle<QelPlatform::ObjectImpl>& object, uint32_t* pnRead = nullptr)
{
    using namespace QelPlatform;
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(dict);
    buffer->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
    const bool bRead = buffer->ReadObject(object);
    if (pnRead) *pnRead = buffer->GetTotal();
    return bRead;
}

inline void AppendUint32(Bytes& bytes, uint32_t uValue)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(uValue >> (8 * i)));
}

// Counts its destructions, so tests can see when the last reference went.
class CountedObject : public QelPlatform::ObjectImpl
{
public:
    explicit CountedObject(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~CountedObject() override { ++m_destroyed; }

private:
    std::atomic<int>& m_destroyed;
};

}  // namespace PlatformTest
