#pragma once
// What the application base uses of the audio and movie managers: start-up and the per-frame
// update; what the game's in-game time uses of the audio manager's sound categories and of the
// live particle effects. The media library implements them; until it is in the program, tests
// register doubles under the class identifiers.

#include "XBase/IXUnknown.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_XAudioManager = QelMakeGuid("{4D84B9A9-5D99-468C-A5CF-CE0344A0128F}");
inline constexpr GUID CLSID_XMovieManager = QelMakeGuid("{43969D97-60AA-4C5E-B2F6-A9F30C82A944}");
// The live particle effects: the media library registers their one instance under it.
inline constexpr GUID CLSID_XParticleEffects = QelMakeGuid("{F57CA60C-35A7-49C4-B075-3D3B80304C83}");

inline constexpr GUID IID_IXAudioManager = QelMakeGuid("{D340ABE8-0D19-457D-85BE-26FFB4DE1DBC}");
inline constexpr GUID IID_IXMovieManager = QelMakeGuid("{FB7ACA12-27D5-47EC-A1FE-9334B3F9FC3C}");
inline constexpr GUID IID_IXParticleEffects = QelMakeGuid("{9E2053FC-FEE3-4DC1-8ECB-28EC5F2D5F07}");

class IXAudioManager : public IXUnknown
{
public:
    virtual HRESULT Initialise() = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
    // Pauses and resumes the sounds of one category (the game pauses 0 and 3 with the match).
    virtual void PauseCategory(uint32_t uCategory) = 0;
    virtual void ResumeCategory(uint32_t uCategory) = 0;
    // Places the listener: its position, the direction it faces and its up vector.
    virtual void SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up) = 0;
};

// One movie program-wide, shown in a render instance the manager is given at start.
class IXMovieManager : public IXUnknown
{
public:
    virtual HRESULT Initialise(uint32_t uArgument) = 0;
    // Starts the manager on the render instance that shows the frames.
    virtual HRESULT Initialise(IXUnknown* pRenderInstance) = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
    // Two option flags for the next play; a looping list starts again after its last movie.
    virtual void SetOptions(uint8_t uSecondOption, uint8_t uLoop) = 0;
    // Plays one movie (the player appends the file extension) and marks the manager playing.
    virtual HRESULT Play(const char* pszPath, uint32_t uFrameWidth, uint32_t uFrameHeight, float fVolume) = 0;
    // Plays the paths one after the other.
    virtual HRESULT PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t uFrameWidth, uint32_t uFrameHeight,
                             float fVolume) = 0;
    // Stops the player and clears the playing mark.
    virtual void Stop() = 0;
    // Whether a movie still plays, and whether the one playing may be cut short by the player.
    virtual bool IsPlaying() = 0;
    virtual bool CanSkip() = 0;
};

// Every live particle effect keeps a pause count; an effect with a count above 0 stands still.
class IXParticleEffects : public IXUnknown
{
public:
    // Every live effect's count rises by one.
    virtual void RaisePauseCounts() = 0;
    // Every live effect's count that is above 0 drops by one.
    virtual void LowerPauseCounts() = 0;
};
