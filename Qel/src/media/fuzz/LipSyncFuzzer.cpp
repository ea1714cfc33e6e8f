// Lip-sync tables (".lsd" files beside the sound data) from outside: the bytes are read as a
// group's table, then every entry's id is looked up for variations 0 to 8, as a starting speech
// event does. The read never passes the buffer, and a lookup answers an id only for a variation
// the entry has. Seeds: written by LLVMFuzzerInitialize with the table writer the content build
// uses (records of several ids, an empty record, ids in C notation, a record cut off).

#include "media/SoundNameHash.h"
#include "media/XLipSyncTable.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (!QelFuzzSeedsWanted()) return 0;
    XLipSyncTable table;
    table.Add("Speech/Classic/Hello", {SoundNameHash("Hello1"), SoundNameHash("Hello2"), SoundNameHash("Hello3")});
    table.Add("Speech/Classic/Bye", {});
    table.Add("Speech/Classic/Oops", {SoundNameHash("Oops")});
    const std::string written = table.Write();
    QelFuzzWriteSeed("written", written);
    QelFuzzWriteSeed("notation", "junk\n<name>A</name>\r\n0x10\r\n017\r\n-1\r\n;\r\n\n<name>B</name>\n1\n;\n");
    QelFuzzWriteSeed("cut", written.substr(0, written.size() - 3));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const uint32_t uTaken = static_cast<uint32_t>(uSize < XLipSyncTable::kBufferSize ? uSize : XLipSyncTable::kBufferSize);
    XLipSyncTable table;
    table.Parse(reinterpret_cast<const char*>(pData), uTaken);
    for (const XLipSyncTable::Entry& entry : table.GetEntries()) {
        QelFuzzRequire(entry.name.GetLength() <= 506, "a name longer than the line buffer");
        for (uint32_t uVariation = 0; uVariation <= 8; ++uVariation) {
            int32_t nId = 0;
            const HRESULT hr = table.FindId(entry.name.CStr(), uVariation, nId);
            // The first entry of the name answers, which may be an earlier one than this.
            const XLipSyncTable::Entry* pFirst = table.Find(entry.name.CStr());
            if (uVariation < pFirst->ids.size())
                QelFuzzRequire(hr == S_OK && nId == static_cast<int32_t>(pFirst->ids[uVariation]), "a wrong id");
            else
                QelFuzzRequire(hr == E_FAIL && nId == -1, "an id past the entry's end");
        }
    }
    return 0;
}
