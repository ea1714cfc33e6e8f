#pragma once
// A reader that fills an image container from the bytes of an image file (the TGA loader is
// one). The image is an object of the class registered under CLSID_XImage, passed as a container.

#include "XBase/IXStream.h"
#include "XBase/IXUnknown.h"

class XContainer;

inline constexpr GUID IID_IXImageReader = QelMakeGuid("{4383944A-085B-4B69-ADCD-ED6EAEF1EDE1}");

class IXImageReader : public IXUnknown
{
public:
    // Reads the image file from the stream's position; a failure leaves the image untouched.
    virtual HRESULT Read(IXStream* pStream, XContainer* pImage) = 0;
    // Read, then releases the stream held by *ppStream and clears it, whatever the outcome.
    virtual HRESULT ReadAndRelease(IXStream** ppStream, XContainer* pImage) = 0;
};
