#pragma once
// Result codes and the 16-byte identifier shared by every engine interface.

#include <cstdint>

// Engine operations answer HRESULT-style 32-bit results: negative on failure.
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr bool XSUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool XFAILED(HRESULT hr) { return hr < 0; }

// A GUID in its standard layout: 16 bytes, Data1 stored little-endian in memory.
// Ordered comparisons compare the 16 bytes in memory order as unsigned values.
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");
