// Data bank files from outside: the bytes loaded as a binary bank and as an XML bank into a fresh
// data resource manager, then the section they filled saved in both forms and loaded again. Every
// input must load or fail cleanly, and what the manager saved must load back. Seeds are banks
// written by SaveBank, beside the hand-written XML bank in the corpus.

#include "XrmFuzzEngine.h"

#include "XRm/XDataResourceManager.h"
#include "XRm/XRmLibrary.h"

#include "XS/XSLibrary.h"
#include "XS/XStringTable.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kMaxBankFuzzInput = 64 * 1024;
constexpr uint8_t kBankFuzzSection = 3;

std::string BankFuzzBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

QelPtr<XMemoryStream> BankFuzzStream(const uint8_t* pData, size_t nSize)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(pData, static_cast<uint32_t>(nSize));
    return pStream;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartXrmEngineForFuzzing();
    if (!QelFuzzSeedsWanted()) return 0;
    QelPtr<XDataResourceManager> pManager = new XDataResourceManager;
    const uint8_t colour[4] = {9, 8, 7, 6};
    const float vector[3] = {1.0f, -2.5f, 0.125f};
    pManager->AddResource("Colour", colour, kBankFuzzSection, 0);
    pManager->AddResource("Vector", vector, kBankFuzzSection, 0);
    pManager->AddResource("Float", 0.75f, kBankFuzzSection, 0x100);
    pManager->AddResource("Int", int32_t{-12}, kBankFuzzSection, 0);
    pManager->AddResource("Uint", uint32_t{77}, kBankFuzzSection, 0);
    pManager->AddResource("String", "Salvo", kBankFuzzSection, 0);
    QelPtr<XStringTable> pTable = new XStringTable;
    pTable->EditStringData(3)[0] = 'a';
    pTable->EditStringOffsets(1)[0] = 0;
    pTable->EditStringLengths(1)[0] = 3;
    pManager->AddResource("Table", static_cast<XStringTable*>(pTable), kBankFuzzSection, 0);
    pManager->AddResource("Box", static_cast<XContainer*>(pTable), kBankFuzzSection, 0);
    for (const auto& [uFormat, pszName] : {std::pair{kADR_BinaryBank, "saved.bank"}, std::pair{kADR_XmlBank, "saved.xml"}}) {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        if (XSUCCEEDED(pManager->SaveBankToStream(pStream, kBankFuzzSection, uFormat)))
            QelFuzzWriteSeed(pszName, BankFuzzBytes(pStream));
    }
    pManager->ReleaseAllResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > kMaxBankFuzzInput) return 0;
    StartXrmEngineForFuzzing();
    std::string saved[2];
    {
        QelPtr<XDataResourceManager> pManager = new XDataResourceManager;
        pManager->LoadBankFromMemory(pData, static_cast<uint32_t>(nSize), kBankFuzzSection, kADR_Overwrite);
        pManager->LoadBankFromStream(BankFuzzStream(pData, nSize), kBankFuzzSection, kADR_XmlBank | kADR_Overwrite);
        for (int n = 0; n < 2; ++n) {
            QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
            const uint32_t uFormat = n == 0 ? kADR_BinaryBank : kADR_XmlBank;
            QelFuzzRequire(XSUCCEEDED(pManager->SaveBankToStream(pStream, kBankFuzzSection, uFormat)),
                           "a section saves to memory");
            saved[n] = BankFuzzBytes(pStream);
        }
        pManager->ReleaseAllResources();
    }
    // A fresh manager again (one lives at a time): what was saved loads back.
    QelPtr<XDataResourceManager> pManager = new XDataResourceManager;
    for (int n = 0; n < 2; ++n) {
        const HRESULT hr = pManager->LoadBankFromStream(
            BankFuzzStream(reinterpret_cast<const uint8_t*>(saved[n].data()), saved[n].size()), kBankFuzzSection,
            (n == 0 ? kADR_BinaryBank : kADR_XmlBank) | kADR_Overwrite);
        QelFuzzRequire(XSUCCEEDED(hr), "a saved bank loads back");
    }
    pManager->ReleaseAllResources();
    return 0;
}
