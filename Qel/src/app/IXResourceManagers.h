#pragma once
// What the application base and the game use of the resource managers: the resource manager
// root, the graphical resource manager (which makes resource instances by name), the data
// resource manager the application initialises, the zip manager that opens archives as
// storages, and the mesh instances that the game's mesh entities drive. The resources library
// implements them; until it is in the program, tests register doubles under the class
// identifiers.

#include "XBase/IXSerializable.h"

#include <cstdint>

class IXStorage;
class IXStream;
class XTransform;
struct XMatrix43f;

inline constexpr GUID CLSID_XResourceManager = QelMakeGuid("{077244A8-F83C-4977-89C8-6A28D6A05E4D}");
inline constexpr GUID CLSID_XGraphicalResourceManager = QelMakeGuid("{D22C035C-EE5A-42E1-B2BF-3362943DBE5B}");
inline constexpr GUID CLSID_XDataResourceManager = QelMakeGuid("{8C6941F9-39DA-43B0-AE72-42B8ECE5403D}");
inline constexpr GUID CLSID_XZipManager = QelMakeGuid("{7C969D97-60AA-4C5E-B246-A9F30C82A944}");

inline constexpr GUID IID_IXDataResourceManager = QelMakeGuid("{2107AD4B-D0D6-478E-96EE-968C49474FD3}");
inline constexpr GUID IID_IXZipManager = QelMakeGuid("{6EAB25C0-AF96-42D4-B670-D2B21ED3CEC8}");
inline constexpr GUID IID_IXGraphicalResourceManager = QelMakeGuid("{63CCE082-31C3-4612-8C15-FCBCB490F278}");
inline constexpr GUID IID_IXMeshInstance = QelMakeGuid("{1E65D87E-0578-4E58-AA79-F4B905C52903}");
inline constexpr GUID IID_IXUniformFloat = QelMakeGuid("{9C525E3C-EDDF-4C2B-9D9B-4AB89C7EA132}");
inline constexpr GUID IID_IXUniformVector4f = QelMakeGuid("{90DD921E-EB76-47EE-8DAA-81CF92DF1FF6}");

class IXDataResourceManager : public IXUnknown
{
public:
    virtual HRESULT Initialise() = 0;
};

class IXZipManager : public IXUnknown
{
public:
    // The archive as a storage, with one reference.
    virtual HRESULT OpenArchive(const char* pszFileName, IXStorage** ppStorage) = 0;
    // The same for an archive already open as a seekable stream (a deciphered package in memory).
    virtual HRESULT OpenArchiveFromStream(IXStream* pStream, IXStorage** ppStorage) = 0;
    // A write-only storage that makes a new zip file at a host path (not a drive path): each
    // stream opened for writing becomes one stored entry. The file is complete once the maker
    // goes or is closed.
    virtual HRESULT CreateMaker(const char* pszHostPath, IXStorage** ppMaker) = 0;
};

class IXGraphicalResourceManager : public IXTypedObject
{
public:
    // A new instance of the named resource in the render layers ("Main:Grubs,ForegroundShadow:
    // Shadow"), with one reference for the caller; E_FAIL when no resource has the name.
    virtual HRESULT CreateResourceInstance(const char* pszName, IXUnknown** ppInstance, const char* pszLayers,
                                           uint32_t uFlags) = 0;
    // Loads a bundle file ("bundles:/FortGeneral.bdl"); negative on failure.
    virtual HRESULT LoadBundleByName(const char* pszFileName) = 0;
    // Unloads a bundle file; E_FAIL (reported) when the manager has not loaded it.
    virtual HRESULT UnloadBundleByName(const char* pszFileName) = 0;
    // The resource descriptor of that name, or null; no reference added.
    virtual IXUnknown* GetDescriptor(const char* pszName) = 0;
};

// A shader uniform of one float, and one of four floats.
class IXUniformFloat : public IXUnknown
{
public:
    virtual void SetValue(float fValue) = 0;
};

class IXUniformVector4f : public IXUnknown
{
public:
    virtual void SetValue(float x, float y, float z, float w) = 0;
};

// One placed copy of a mesh resource: its animation clips, placement and look, its place in the
// scene graph, its light scope, its flip-book player and its shader uniforms. Clips are numbered
// from 0; the Find operations hand out one reference.
class IXMeshInstance : public IXUnknown
{
public:
    // E_FAIL when the clip library has no clip of that name.
    virtual HRESULT GetAnimIndex(const char* pszName, int32_t* pnIndex) = 0;
    virtual float GetAnimDuration(int32_t nIndex) = 0;
    virtual uint32_t GetAnimCount() = 0;
    // Poses the clip at the time (seconds) with the weight (0 to 1).
    virtual HRESULT SetAnimIndex(int32_t nIndex, float fTime, float fWeight) = 0;
    // The clip's weight; its time stays.
    virtual HRESULT SetAnimWeight(int32_t nIndex, float fWeight) = 0;
    // Scheduled play: the clip (by index or by name) starts at time 0 with the weight and runs on
    // with each Update; *pnHandle (may be null) names the play for StopAnim.
    virtual HRESULT PlayAnimIndex(int32_t nIndex, float fWeight, bool bLoop, int32_t* pnHandle) = 0;
    virtual HRESULT PlayAnim(const char* pszName, float fWeight, bool bLoop, int32_t* pnHandle) = 0;
    // Stops a scheduled play; -1 stops every one.
    virtual HRESULT StopAnim(int32_t nHandle) = 0;
    // Applies the set and scheduled clips to the graph at once.
    virtual HRESULT ApplyAnimations() = 0;
    // The pose step: advances the scheduled plays by the seconds and applies the clips.
    virtual void Update(float fSeconds) = 0;

    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetRotation(float x, float y, float z) = 0;
    // The Euler rotation last set (three floats).
    virtual void GetRotation(float* pRotation) = 0;
    virtual void SetScale(float x, float y, float z) = 0;
    // Only an instance that carries a colour set takes a colour.
    virtual bool HasColourSet() = 0;
    virtual void SetColour(float r, float g, float b, float a) = 0;
    virtual void SetVisible(bool bVisible) = 0;
    // Three floats.
    virtual void GetWorldPosition(float* pPosition) = 0;
    // The instance's world transform: rotation rows X, Y and Z (with the scale) and position P.
    virtual void GetWorldTransform(XMatrix43f& transform) = 0;

    virtual HRESULT AttachChild(IXMeshInstance* pChild, const char* pszNodeName) = 0;
    virtual HRESULT DetachChild(IXMeshInstance* pChild) = 0;
    virtual void SetRenderLayers(const char* pszLayers) = 0;
    // Puts the instance into one more named render layer, or takes it out of one.
    virtual HRESULT AddToRenderLayer(const char* pszLayer) = 0;
    virtual HRESULT RemoveFromRenderLayer(const char* pszLayer) = 0;
    // Binds the skin of a child (attached to this instance) to this instance's skeleton; S_FALSE,
    // and nothing done, for a child that is not skinned.
    virtual HRESULT BindSkinnedChild(IXMeshInstance* pChild) = 0;
    virtual IXUnknown* GetGraphRoot() = 0;

    // The descriptor's lighting flag: whether the instance has a light scope.
    virtual bool HasLighting() = 0;
    virtual HRESULT ShareLightScopeFrom(IXMeshInstance* pOther) = 0;
    virtual void ClearLightScope() = 0;

    virtual bool HasFlipBook() = 0;
    // -1 when the flip-book has no clip of that name.
    virtual int32_t FindFlipBookClip(const char* pszName) = 0;
    virtual HRESULT PlayFlipBookClip(int32_t nClip, float fA, float fB, float fC) = 0;
    virtual bool IsFlipBookPlaying() = 0;

    // The float uniform of that name in the instance's graph.
    virtual HRESULT FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform) = 0;
    // The named parameter of the named shader in the instance's graph.
    virtual HRESULT FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform) = 0;
    virtual HRESULT FindShaderVector4(const char* pszShader, const char* pszParameter,
                                      IXUniformVector4f** ppUniform) = 0;
    // The transform node of the named material in the instance's graph, which the instance's
    // clips animate (a creature's "Blend" material carries its control channels).
    virtual HRESULT FindMaterialTransform(const char* pszMaterial, XTransform** ppTransform) = 0;
};
