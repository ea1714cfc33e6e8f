#pragma once
// The stored tail that bitmaps and sprite sets share: a scene index (written as -1, read and
// dropped), the flags and the frame grid, in that order. Each step runs only while the result
// handed in, and then its own, succeeds.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"

#include <cstdint>

struct XFrameGridFields
{
    uint16_t& Flags;
    uint16_t& FramesAcross;
    uint16_t& FramesUp;
    uint16_t& FrameWidth;
    uint16_t& FrameHeight;
    uint16_t& NumFrames;

    HRESULT Write(IXObjectOutputStream* pStream, HRESULT hr) const
    {
        if (XSUCCEEDED(hr)) hr = pStream->WriteInt8(-1, "SceneIndex", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(Flags, "Flags", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(FramesAcross, "FramesAcross", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(FramesUp, "FramesUp", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(FrameWidth, "FrameWidth", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(FrameHeight, "FrameHeight", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(NumFrames, "NumFrames", false);
        return hr;
    }

    HRESULT Read(IXObjectInputStream* pStream, HRESULT hr) const
    {
        int8_t iSceneIndex = 0;
        if (XSUCCEEDED(hr)) hr = pStream->ReadInt8(&iSceneIndex, "SceneIndex");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&Flags, "Flags");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&FramesAcross, "FramesAcross");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&FramesUp, "FramesUp");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&FrameWidth, "FrameWidth");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&FrameHeight, "FrameHeight");
        if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&NumFrames, "NumFrames");
        return hr;
    }
};
