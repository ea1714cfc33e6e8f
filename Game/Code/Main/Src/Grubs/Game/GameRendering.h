#pragma once
// The game's render context and resource descriptors (Grubs/Game/IGameRendering.h) over the
// engine's: the current render manager's context, taken as the OpenGL render context, and the
// graphical resource manager's descriptors, a bitmap's texture map and its image. The engine's
// interfaces name these operations after their own objects; the game keeps its own small view so
// that its callers and their tests need no renderer.
//
// Each call makes a new adapter holding references to what it stands for. Main thread only.

#include "Grubs/Game/IGameRendering.h"

#include "XBase/QelPtr.h"

// Null without a render manager, or when its context is not an OpenGL render context.
QelPtr<IGameRenderContext> FindGameRenderContext();
// The descriptor of that name; null without a graphical resource manager or such a descriptor.
QelPtr<IGameResourceDescriptor> FindGameResourceDescriptor(const char* pszName);

// What tests answer in the engine's place.
class IGameRenderingSource
{
public:
    virtual QelPtr<IGameRenderContext> FindRenderContext() = 0;
    virtual QelPtr<IGameResourceDescriptor> FindResourceDescriptor(const char* pszName) = 0;

protected:
    ~IGameRenderingSource() = default;
};

// While a source is set, both finders ask it; null goes back to the engine's objects.
void SetGameRenderingSource(IGameRenderingSource* pSource);
