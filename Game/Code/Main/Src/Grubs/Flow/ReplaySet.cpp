/*
 * Holds replay segments as counted references in an array that is searched from the front by id or
 * pointer, and streams them as a count followed by the segments themselves.
 */
#include "Grubs/Flow/ReplaySet.h"

#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

ReplaySeg* ReplaySet::Find(uint32_t uId) const
{
    for (const QelPtr<ReplaySeg>& pSeg : m_Segs)
        if (pSeg->GetPermID() == uId) return pSeg;
    return nullptr;
}

void ReplaySet::Add(ReplaySeg* pSeg)
{
    if (!pSeg) return;
    if (m_Segs.size() == m_Segs.capacity()) m_Segs.reserve(m_Segs.capacity() + kGrowth);
    m_Segs.emplace_back(pSeg);
}

void ReplaySet::Remove(ReplaySeg* pSeg)
{
    for (size_t i = 0; i < m_Segs.size(); ++i) {
        if (m_Segs[i] != pSeg) continue;
        // The last entry overwrites the found one, so nothing is shifted; when the found one is
        // itself last, the pop alone removes it. The search stops here, so a segment added twice
        // stays in once.
        m_Segs[i] = m_Segs.back();
        m_Segs.pop_back();
        return;
    }
}

HRESULT ReplaySet::Write(StreamWriter& Writer) const
{
    HRESULT hr = Writer.WriteValue(GetCount());
    for (size_t i = 0; XSUCCEEDED(hr) && i < m_Segs.size(); ++i) hr = m_Segs[i]->Write(Writer);
    return hr;
}

HRESULT ReplaySet::Read(StreamReader& Reader)
{
    Empty();
    uint32_t uCount = 0;
    HRESULT hr = Reader.ReadValue(uCount);
    // Each segment reads at least its fixed fields, so a hostile count ends at the stream's end.
    for (uint32_t i = 0; XSUCCEEDED(hr) && i < uCount; ++i) {
        QelPtr<ReplaySeg> pSeg = new ReplaySeg();
        hr = pSeg->ReadFrom(Reader);
        if (XSUCCEEDED(hr)) Add(pSeg);
    }
    return hr;
}
