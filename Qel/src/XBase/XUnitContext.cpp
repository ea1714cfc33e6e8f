/*
 * Gives a unit its own set of prefixed log streams between start and stop, and falls back to the
 * engine's streams outside that time.
 */
#include "XBase/XUnitContext.h"

XUnitContext::~XUnitContext()
{
    DeleteStreams();
}

HRESULT XUnitContext::OnUnitStart(XUnit* pUnit)
{
    DeleteStreams();
    // A null unit is accepted: it gets the unit channel and a blank name.
    const bool bEngineChannel = pUnit && pUnit->m_bEngineUnit == 1;
    const XTempString<64> prefix = FormatPrefix(pUnit ? pUnit->m_pszName : "");
    for (uint32_t i = 0; i < kLogOutputCount; ++i)
        m_apStreams[i] = QelCreateLogStream(bEngineChannel, static_cast<XLogOutput>(i), prefix);
    return S_OK;
}

HRESULT XUnitContext::OnUnitStop(XUnit*)
{
    DeleteStreams();
    return S_OK;
}

IXSequentialStream* XUnitContext::GetStream(XLogOutput output) const
{
    if (output >= kLogOutputCount) return nullptr;
    return m_apStreams[output] ? m_apStreams[output] : QelGetEngineLogStream(output);
}

XTempString<64> XUnitContext::FormatPrefix(const char* pszUnitName)
{
    // Names of up to 60 characters fit beside the three-character separator.
    return XTempString<64>("%-10s | ", pszUnitName ? pszUnitName : "");
}

void XUnitContext::DeleteStreams()
{
    for (IXSequentialStream*& pStream : m_apStreams) {
        QelDeleteLogStream(pStream);
        pStream = nullptr;
    }
}
