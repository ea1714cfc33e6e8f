#pragma once
// One input of the bundle fuzz target: the bytes as a bundle given as a stream to a fresh
// manager, unloaded again, and the same bytes as bundle strings. Shared with the replay test.

#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline void ReadBundleFuzzInput(const uint8_t* pData, size_t uSize)
{
    // Larger inputs only repeat what smaller ones reach.
    if (uSize > (1u << 20)) return;
    std::string bytes(reinterpret_cast<const char*>(pData), uSize);
    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    QelPtr<XStaticStream> pBundle = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    pManager->LoadBundleByName("Fuzz.bdl", pBundle, static_cast<uint32_t>(bytes.size()));
    if (pManager->FindLoadedBundle("Fuzz.bdl")) pManager->UnloadBundle("Fuzz.bdl");
    QelPtr<XStaticStream> pStrings = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (XSUCCEEDED(pManager->LoadBundleStrings(nullptr, pStrings, static_cast<uint32_t>(bytes.size())))) {
        intptr_t nValue = 0;
        pManager->GetCustomData(0, &nValue);
        pManager->RegisterCallbackFunction("Fuzz", nullptr);
    }
}
