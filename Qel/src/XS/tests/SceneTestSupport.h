#pragma once
// Helpers of the scene-graph tests: new objects by class, reference counts, field lookups and a
// round trip through a binary archive in memory.

#include "XCtr/XAction.h"
#include "XCtr/XContainer.h"
#include "XCtr/XFieldDescriptor.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryArchiveFormat.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace XSTest {

// A new object of class T, made as the object manager makes it (by class id).
template <class T>
QelPtr<T> New()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// A new action of class T, made by its class id.
template <class T>
QelPtr<T> NewAction()
{
    IXAction* pAction = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(*T::c_class.GetGuid(), IID_IXAction, reinterpret_cast<void**>(&pAction))))
        return nullptr;
    QelPtr<T> action(static_cast<T*>(pAction));
    pAction->Release();
    return action;
}

// The first of nCount class indices free for a test's index bindings, which last for the process:
// past every index given now and every one handed out before, so that no two tests bind one
// index whatever order they run in.
inline uint32_t FreeBindingIndices(uint32_t nCount)
{
    static uint32_t s_nNext = 0;
    const uint32_t nFirst = std::max(s_nNext, XContainerClass::GetMaxIndex() + 3);
    s_nNext = nFirst + nCount;
    return nFirst;
}

inline uint32_t RefCount(XContainer* p)
{
    p->AddRef();
    return p->Release();
}

inline XFieldDescriptor* Field(XContainerClass& cls, const char* pszName)
{
    return XContainerClass::FindFieldByName(&cls, pszName);
}

// The archive's bytes for the graph below pRoot.
inline std::vector<uint8_t> WriteArchive(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    EXPECT_EQ(writer->SetStream(stream), S_OK);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    const uint8_t* pData = static_cast<const uint8_t*>(mapping.pData);
    return std::vector<uint8_t>(pData, pData + stats.nSize);
}

// The root read back from archive bytes as the reader hands it out; null when the archive fails.
inline QelPtr<IXSerializable> ReadArchiveRoot(const std::vector<uint8_t>& bytes)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    QelPtr<IXSerializable> pRoot;
    if (XSUCCEEDED(reader->ReadObject(&pRead, "root", 0))) pRoot.Attach(pRead);
    else if (pRead) pRead->Release();
    return pRoot;
}

// The root read back from archive bytes; null when the archive fails.
template <class T>
QelPtr<T> ReadArchive(const std::vector<uint8_t>& bytes)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    if (XFAILED(reader->ReadObject(&pRead, "root", 0)) || !pRead) return nullptr;
    QelPtr<T> pRoot(static_cast<T*>(static_cast<XContainer*>(pRead)));
    pRead->Release();
    return pRoot;
}

template <class T>
QelPtr<T> RoundTrip(XContainer* pRoot)
{
    return ReadArchive<T>(WriteArchive(pRoot));
}

// The class versions an archive's type table records, by class name.
inline std::map<std::string, uint8_t> ArchivedClassVersions(const std::vector<uint8_t>& bytes)
{
    using namespace XBinaryArchive;
    std::map<std::string, uint8_t> versions;
    const uint32_t nTypes = GetUint32(bytes.data() + kHeaderTypeCount);
    for (uint32_t i = 0; i < nTypes; ++i) {
        const uint8_t* pEntry = bytes.data() + kHeaderSize + i * kTypeEntrySize;
        char szName[kMaxNameLength + 1] = {};
        std::memcpy(szName, pEntry + kEntryName, kMaxNameLength);
        versions[szName] = pEntry[kEntryVersion];
    }
    return versions;
}

}  // namespace XSTest
