#pragma once
// A data resource manager made directly for each test (the live manager that hook records go
// back to), released with every resource before the next test's manager is made.

#include "XRm/XContainerResource.h"
#include "XRm/XDataResourceManager.h"

#include "XS/XStringTable.h"

#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XRmDataTest {

class DataResources : public ::testing::Test
{
protected:
    void SetUp() override { NewManager(); }
    // The fixture's manager made again (after a change of settings), initialised.
    void NewManager()
    {
        manager = nullptr;
        manager = new XDataResourceManager;
        manager->Initialise();
    }
    void TearDown() override
    {
        manager->ReleaseAllResources();
        manager = nullptr;
        XDataResourceManager::SetSettingLookup(nullptr);
    }

    QelPtr<XDataResourceManager> manager;
};

// A callback that appends its user data (a label) to the shared call log and answers nResult.
struct HookProbe
{
    std::vector<std::string>* pLog;
    std::string label;
    HRESULT hrResult = S_OK;

    static HRESULT Callback(IXDataResourceDescriptor*, void* pUserData)
    {
        auto* pProbe = static_cast<HookProbe*>(pUserData);
        pProbe->pLog->push_back(pProbe->label);
        return pProbe->hrResult;
    }
};

// A table of the strings (each one 16-bit unit a character), nobody holding it.
inline QelPtr<XStringTable> MakeStringTable(const std::vector<std::u16string>& strings)
{
    QelPtr<XStringTable> pTable = new XStringTable;
    uint32_t nUnits = 0;
    for (const std::u16string& s : strings) nUnits += static_cast<uint32_t>(s.size());
    uint16_t* pData = pTable->EditStringData(nUnits);
    uint32_t* pOffsets = pTable->EditStringOffsets(static_cast<uint32_t>(strings.size()));
    uint16_t* pLengths = pTable->EditStringLengths(static_cast<uint32_t>(strings.size()));
    uint32_t nAt = 0;
    for (size_t n = 0; n < strings.size(); ++n) {
        pOffsets[n] = nAt;
        pLengths[n] = static_cast<uint16_t>(strings[n].size());
        for (char16_t c : strings[n]) pData[nAt++] = static_cast<uint16_t>(c);
    }
    return pTable;
}

}  // namespace XRmDataTest
