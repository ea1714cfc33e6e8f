/*
 * Gives strings small integer tokens, numbered from 0 in order of creation. A known address is
 * answered from the cache without reading its text; a new address is hashed and shares the token
 * of a cached address with the same hash, so equal texts at different addresses get one token. New
 * texts are expected between BeginWriting and EndWriting. Strings are kept as pointers, so a text
 * must stay alive and unchanged at its address once it has been passed in.
 */
#include "Grubs/Gui/StaticToken.h"

#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <cstdint>

namespace {

// The module state: an open-addressed cache keyed by address, the hash and token of each cached
// address, and the address that created each token.
struct StaticTokenTables
{
    const char* m_pAddresses[StaticToken::kCacheSize] = {};
    int32_t m_nSlotTokens[StaticToken::kCacheSize] = {};
    uint32_t m_uSlotHashes[StaticToken::kCacheSize] = {};
    const char* m_pTokenStrings[StaticToken::kCacheSize] = {};
    int32_t g_Count = 0;
    StaticToken::WriteState g_WriteState = StaticToken::kSTWS_Empty;
};

StaticTokenTables& StaticTokenModule()
{
    static StaticTokenTables tables;
    return tables;
}

// The probe step: odd, so the sequence visits every slot.
constexpr int32_t kStaticTokenProbe = 25;
// Masking stands in for a modulo and works while kCacheSize is a power of two. It also turns a
// negative key into a valid slot: with a size of 1024, say, key -1 gives slot 1023.
constexpr int32_t kStaticTokenSlotMask = StaticToken::kCacheSize - 1;

void ReportStaticTokenLimit()
{
    QelAssertFailed(__FILE__, __LINE__, "g_Count != kCacheSize");
}

}  // namespace

int32_t StaticToken::Get(const char* Value)
{
    StaticTokenTables& t = StaticTokenModule();
    if (!Value) Value = "";

    // The key is the low 32 bits of (address >> 2), taken as a signed value.
    int32_t a = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Value) >> 2));
    int32_t nSlot = a & kStaticTokenSlotMask;
    int32_t nProbes = 0;
    while (t.m_pAddresses[nSlot]) {
        if (t.m_pAddresses[nSlot] == Value) return t.m_nSlotTokens[nSlot];
        // After kCacheSize probes every slot has been seen, so the cache is full and the address
        // is not in it.
        if (++nProbes == kCacheSize) {
            ReportStaticTokenLimit();
            return -1;
        }
        // Added as unsigned because signed overflow is undefined. Address 0x1004 gives key 1025,
        // and collisions move it on to 1050 and 1075.
        a = static_cast<int32_t>(static_cast<uint32_t>(a) + kStaticTokenProbe);
        nSlot = a & kStaticTokenSlotMask;
    }

    const uint32_t h = Gui::Hash::Of(Value);
    int32_t nToken = -1;
    // The full scan runs only for an address not yet cached. It lets a known text at a new address
    // find its token even after writing has closed.
    for (int32_t s = 0; s < kCacheSize; ++s) {
        if (t.m_pAddresses[s] && t.m_uSlotHashes[s] == h) {
            nToken = t.m_nSlotTokens[s];
            break;
        }
    }
    if (nToken < 0) {
        if (t.g_Count >= kCacheSize) {
            ReportStaticTokenLimit();
            return -1;
        }
        // An unexpected text is reported but still gets its token.
        if (!(t.g_WriteState == kSTWS_Writing || (Value[0] == '\0')))
            QelAssertFailed(__FILE__, __LINE__, "g_WriteState == kSTWS_Writing || (Value[0] == '\\0')");
        nToken = t.g_Count++;
        t.m_pTokenStrings[nToken] = Value;
    }

    // nSlot is still the free slot where the probe ended. Aliases take slots too, so the cache can
    // fill up before kCacheSize tokens exist.
    t.m_pAddresses[nSlot] = Value;
    t.m_uSlotHashes[nSlot] = h;
    t.m_nSlotTokens[nSlot] = nToken;
    // Handing out the last token is already reported, though that token is valid.
    if (t.g_Count == kCacheSize) ReportStaticTokenLimit();
    return nToken;
}

const char* StaticToken::GetString(int32_t nToken)
{
    const StaticTokenTables& t = StaticTokenModule();
    return (nToken >= 0 && nToken < t.g_Count) ? t.m_pTokenStrings[nToken] : nullptr;
}

int32_t StaticToken::GetCount()
{
    return StaticTokenModule().g_Count;
}

void StaticToken::BeginWriting()
{
    StaticTokenTables& t = StaticTokenModule();
    if (!(t.g_WriteState == kSTWS_Empty)) QelAssertFailed(__FILE__, __LINE__, "(g_WriteState == kSTWS_Empty)");
    // The state moves on even after a report, here and in EndWriting.
    t.g_WriteState = kSTWS_Writing;
}

void StaticToken::EndWriting()
{
    StaticTokenTables& t = StaticTokenModule();
    if (!(t.g_WriteState == kSTWS_Writing)) QelAssertFailed(__FILE__, __LINE__, "(g_WriteState == kSTWS_Writing)");
    t.g_WriteState = kSTWS_Closed;
}

bool StaticToken::IsWriteEmpty()
{
    return StaticTokenModule().g_WriteState == kSTWS_Empty;
}

StaticToken::WriteState StaticToken::GetWriteState()
{
    return StaticTokenModule().g_WriteState;
}
