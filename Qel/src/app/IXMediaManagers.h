#pragma once
// What the application base uses of the audio and movie managers: start-up and the per-frame
// update. The media library implements them; until it is in the program, tests register doubles
// under the class identifiers.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_XAudioManager = QelMakeGuid("{4D84B9A9-5D99-468C-A5CF-CE0344A0128F}");
inline constexpr GUID CLSID_XMovieManager = QelMakeGuid("{43969D97-60AA-4C5E-B2F6-A9F30C82A944}");

inline constexpr GUID IID_IXAudioManager = QelMakeGuid("{D340ABE8-0D19-457D-85BE-26FFB4DE1DBC}");
inline constexpr GUID IID_IXMovieManager = QelMakeGuid("{FB7ACA12-27D5-47EC-A1FE-9334B3F9FC3C}");

class IXAudioManager : public IXUnknown
{
public:
    virtual HRESULT Initialise() = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
};

class IXMovieManager : public IXUnknown
{
public:
    virtual HRESULT Initialise(uint32_t uArgument) = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
};
