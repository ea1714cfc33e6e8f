/*
 * Walks the table through the archive's GetFirstEntry and GetNextEntry, with one cursor that Next
 * and Skip both advance through Step.
 */
#include "zip/XZipStorageEnum.h"

#include "zip/XZipArchive.h"

XZipStorageEnum::XZipStorageEnum(XZipArchive* pArchive) : m_pArchive(pArchive) {}

bool XZipStorageEnum::Step()
{
    m_pCursor = m_pCursor ? m_pArchive->GetNextEntry(m_pCursor) : m_pArchive->GetFirstEntry();
    return m_pCursor != nullptr;
}

HRESULT XZipStorageEnum::Next(XStreamStats* pElements, uint32_t nCount, uint32_t* pnFetched)
{
    if (pnFetched) *pnFetched = 0;
    if (!m_pArchive) return E_FAIL;
    if (nCount && !pElements) return E_POINTER;
    uint32_t nFilled = 0;
    while (nFilled < nCount && Step()) {
        pElements[nFilled++] = {m_pCursor->m_nCompressedSize, m_pCursor->Name, kStreamKind};
    }
    if (pnFetched) *pnFetched = nFilled;
    // With three entries, asking for five fills three and gives S_FALSE; the cursor is then null,
    // so the following call begins at the first entry again.
    return nFilled == nCount ? S_OK : S_FALSE;
}

HRESULT XZipStorageEnum::Skip(uint32_t nCount)
{
    if (!m_pArchive) return E_FAIL;
    // The walk is a cycle through the entries and the place before the first.
    const uint64_t nCycle = uint64_t{m_pArchive->GetEntryCount()} + 1;
    // Whole cycles change nothing: with three entries the cycle is 4, so Skip(9) takes one step.
    for (uint64_t i = nCount % nCycle; i > 0; --i) Step();
    return S_OK;
}

HRESULT XZipStorageEnum::Reset()
{
    if (!m_pArchive) return E_FAIL;
    m_pCursor = nullptr;
    return S_OK;
}
