#pragma once
// What the game asks of the resources' descriptors and of the render context: the texture and
// image behind a bitmap descriptor, and the render context's surfaces, proxy textures and global
// uniforms. The game's adapter over the engine's objects implements them and finds them
// (Grubs/Game/GameRendering.h); tests put doubles in its place.

#include "app/IXResourceManagers.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID IID_IGameResourceDescriptor = QelMakeGuid("{5EC09EAC-87C9-4BEF-9C9B-C61ED1BDE168}");
inline constexpr GUID IID_IGameTexture = QelMakeGuid("{12BD555B-E907-4012-B1A7-DBFCC1798E4F}");
inline constexpr GUID IID_IGameImage = QelMakeGuid("{57F55616-D8B7-4C84-B8F1-5A012F7B3388}");
inline constexpr GUID IID_IGameRenderContext = QelMakeGuid("{3E8EECED-CE2F-40F7-B710-D8CBB9E9505E}");

class IGameImage : public IXUnknown
{
public:
    // The name of the image the texture is loaded from.
    virtual void SetName(const char* pszName) = 0;
};

class IGameTexture : public IXUnknown
{
public:
    // Null when the texture has no image; no reference added.
    virtual IGameImage* GetImage() = 0;
};

class IGameResourceDescriptor : public IXUnknown
{
public:
    // The descriptor kinds; a texture is a bitmap.
    static constexpr uint32_t kType_Bitmap = 0;

    virtual uint32_t GetType() = 0;
    // A bitmap's texture; null when it has none. No reference added.
    virtual IGameTexture* GetTexture() = 0;
};

class IGameRenderContext : public IXUnknown
{
public:
    // Adds the texture as a surface under its image's name, or replaces the surface of that name.
    virtual HRESULT AddOrReplaceSurface(IGameTexture* pTexture) = 0;
    // Every proxy texture takes its named surface again before it is next drawn.
    virtual void MarkProxyTexturesChanged() = 0;
    // The value of the global uniform of that name when it is a proxy holding four floats; null
    // otherwise.
    virtual QelPtr<IXUniformVector4f> FindGlobalUniformVector4f(const char* pszUniformName) = 0;
    // Makes a four-float uniform holding (x, y, z, w) and a uniform proxy that holds it, with the
    // node name, the uniform name and the flag value, and adds the proxy to the global uniforms
    // (replacing one of the same uniform name).
    virtual HRESULT AddGlobalUniformVector4f(const char* pszNodeName, const char* pszUniformName, uint32_t uFlags,
                                             float x, float y, float z, float w) = 0;
};
