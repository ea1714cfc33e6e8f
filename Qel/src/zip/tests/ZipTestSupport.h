#pragma once
// Opening archives from bytes and reading entries, for the zip tests.

#include "ZipTestArchive.h"

#include "zip/IXZipArchive.h"
#include "zip/XZipManager.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>

namespace ZipTest {

// Drops the manager singleton when a test ends, so every test starts without one.
class ZipTestBase : public ::testing::Test
{
protected:
    void TearDown() override { Qelmo::Get()->RemoveInstance(CLSID_XZipManager); }

    static QelPtr<IXStream> MemoryStream(const std::string& bytes)
    {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return QelPtr<IXStream>(pStream);
    }

    // The archive, or null with the result in *pResult.
    static QelPtr<IXZipArchive> OpenBytes(const std::string& bytes, HRESULT* pResult = nullptr)
    {
        IXStorage* pStorage = nullptr;
        const HRESULT hr = XZipManager::Get()->OpenArchiveFromStream(MemoryStream(bytes), &pStorage);
        if (pResult) *pResult = hr;
        QelPtr<IXStorage> pHeld;
        pHeld.Attach(pStorage);
        if (!pHeld) return {};
        void* pv = nullptr;
        EXPECT_EQ(pHeld->QueryInterface(IID_IXZipArchive, &pv), S_OK);
        QelPtr<IXZipArchive> pArchive;
        pArchive.Attach(static_cast<IXZipArchive*>(pv));
        return pArchive;
    }

    static QelPtr<IXStream> OpenEntry(IXStorage* pArchive, const char* pszName, HRESULT* pResult = nullptr)
    {
        IXStream* pStream = nullptr;
        const HRESULT hr = pArchive->OpenStream(pszName, kStorageMode_Read, &pStream);
        if (pResult) *pResult = hr;
        QelPtr<IXStream> pHeld;
        pHeld.Attach(pStream);
        return pHeld;
    }

    // Reads in pieces of nChunk until the stream answers something other than S_OK; the bytes
    // read and the answer that ended it.
    static std::string ReadAll(IXStream* pStream, uint32_t nChunk, HRESULT* pLast = nullptr)
    {
        std::string out;
        std::string buffer(nChunk, '\0');
        for (;;) {
            uint32_t nRead = 0xDEAD;
            const HRESULT hr = pStream->Read(buffer.data(), nChunk, &nRead);
            if (hr != S_OK) {
                EXPECT_EQ(nRead, 0u);
                if (pLast) *pLast = hr;
                return out;
            }
            EXPECT_GT(nRead, 0u);
            out.append(buffer, 0, nRead);
        }
    }
};

}  // namespace ZipTest
