#pragma once
// The movie classes' identifiers and the two interfaces of our own behind the engine's movie
// manager (app/IXMediaManagers.h): the player, which has no operations of its own, and the black
// box, which decodes one movie and uploads its frames into the player's texture.

#include "XBase/IXUnknown.h"

#include <cstdint>

class XMoviePlayer;

inline constexpr GUID UNITID_XMovie = QelMakeGuid("{1FB19B7C-6666-4CE2-AD06-596356BB1961}");
inline constexpr GUID CLSID_XMoviePlayer = QelMakeGuid("{443A6B6E-0F1B-4D0E-8AF6-B7DAAA502F1A}");
inline constexpr GUID CLSID_XMovieBlackBoxPC = QelMakeGuid("{633A736E-0A1B-AB0E-CA66-C733BB502F33}");

inline constexpr GUID IID_IXMoviePlayer = QelMakeGuid("{5B0F2D61-8E4A-4C3B-9A7D-2E61C4B8F013}");
inline constexpr GUID IID_IXMovieBlackBox = QelMakeGuid("{A9C47E02-3B5D-4F18-8C6E-71D2B9E0A4F5}");

class IXMoviePlayer : public IXUnknown
{
};

// One movie of the player: made by class id, CreateGraph, SetVolume, Open, any number of
// UploadFrame, Close; the player then lets it go.
class IXMovieBlackBox : public IXUnknown
{
public:
    // Makes the decoder for the player's movie; E_FAIL when movies are switched off or cannot be
    // decoded in this program.
    virtual HRESULT CreateGraph(XMoviePlayer* pPlayer) = 0;
    // Opens "<name>.wmv" through the engine's storage and starts it; E_FAIL for a name outside
    // "data:/Movies/", a file that does not open or one that is no movie.
    virtual HRESULT Open(const char* pszName, bool bLoop) = 0;
    // Uploads a new frame into the player's texture when one came; answers whether the movie
    // still runs, and the milliseconds since its first upload.
    virtual bool UploadFrame(uint32_t* puElapsedMs) = 0;
    virtual HRESULT Close() = 0;
    // Below 0.1 the movie plays muted.
    virtual HRESULT SetVolume(float fVolume) = 0;
    // Deletes the pixel buffer; the next new frame makes it again.
    virtual void ReleasePixelBuffer() = 0;
};
