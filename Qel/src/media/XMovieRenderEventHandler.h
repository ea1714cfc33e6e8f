#pragma once
// Told by the render manager when it makes its context again: the movie's pixel buffer belongs to
// the context that goes, so it is deleted before that context is released (the name would mean
// another buffer, or none, in the new one), and the next new frame makes it again. The texture's
// storage follows its name, which the renderer's resource tracking gives up with the context.
//
// Counted from 0; its interface query answers E_NOTIMPL.

#include "app/IXRenderManager.h"

#include <atomic>
#include <cstdint>

class MovieRenderEventHandler : public IXRenderEventHandler
{
public:
    MovieRenderEventHandler() = default;
    virtual ~MovieRenderEventHandler() = default;
    MovieRenderEventHandler(const MovieRenderEventHandler&) = delete;
    MovieRenderEventHandler& operator=(const MovieRenderEventHandler&) = delete;

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // The black box of the movie player's instance, when there is one, lets its buffer go.
    HRESULT OnPreReset(const XDisplayMode* pWanted) override;
    HRESULT OnPostReset(const XDisplayMode*) override { return 0; }
    HRESULT OnDevicesReleased() override { return 0; }

private:
    std::atomic<uint32_t> m_uRefs{0};
};
