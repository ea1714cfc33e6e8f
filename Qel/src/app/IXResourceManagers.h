#pragma once
// What the application base and the game use of the resource managers: the resource manager
// root, the graphical resource manager (which makes resource instances by name), the data
// resource manager the application initialises, the zip manager that opens archives as
// storages, the mesh instances that the game's mesh entities drive, and the text, sprite-set and
// mesh instances and font descriptors that the GUI's items place and measure. The resources
// library implements them; until it is in the program, tests register doubles under the class
// identifiers.

#include "XMath/XBound.h"
#include "XMath/XColor.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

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
inline constexpr GUID IID_IXTextInstance = QelMakeGuid("{EB7D7943-C308-4569-A13D-F4607107A4B3}");
inline constexpr GUID IID_IXSpriteSetInstance = QelMakeGuid("{6C845C78-0533-48E9-B604-1301A0ABBD2C}");
inline constexpr GUID IID_IXPlacedInstance = QelMakeGuid("{3F6E1B27-9C4D-4A85-B1E2-6D7A0C93F458}");
inline constexpr GUID IID_IXTextDescriptor = QelMakeGuid("{2477B283-7D7B-4F3B-BFA1-A6D882E66FEE}");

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

    // Told of the loading's progress (done, total); (0, 0) when it is reset.
    using LoadCallback = void (*)(uint32_t uDone, uint32_t uTotal);
    // Reads folder + name + ".qel" and files the descriptor under the name; a name loaded so
    // already only counts a reference. Negative when the file cannot be read.
    virtual HRESULT LoadResource(const char* pszFolder, const char* pszName) = 0;
    // Drops a reference that LoadResource counted; the last one unloads and releases the
    // descriptor. A name not loaded so changes nothing.
    virtual HRESULT UnloadResource(const char* pszName) = 0;
    // Installs the load callback (null: none) and answers the one before.
    virtual LoadCallback SetLoadCallback(LoadCallback pfnCallback) = 0;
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

// What every instance that the GUI draws answers (a custom instance answers it by itself, as
// IID_IXPlacedInstance): whether it is drawn at all, the render layer it is drawn in with its
// order there, and its placement as a 3 x 4 matrix (rows 0 to 2 the
// axes, row 3 the translation; a point p becomes p·R + t).
class IXPlacedInstance : public IXUnknown
{
public:
    virtual void SetActive(bool bActive) = 0;
    // Into the named layer ("PostProcess:Gui1"), drawn after the layer's instances of lower order.
    virtual void SetLayer(const char* pszLayer, int32_t nOrder) = 0;
    virtual void SetMatrix(const XMatrix43f& matrix) = 0;
    virtual void GetMatrix(XMatrix43f& matrix) = 0;
};

// One line of text in a font: its glyphs laid out from UTF-8 text, aligned to the instance's
// origin, coloured, optionally shadowed, and scrolled when wider than its box. Widths are in the
// font's units (a glyph height of 1) times the instance's x scale. Colours are bytes R, G, B, A.
class IXTextInstance : public IXPlacedInstance
{
public:
    // The horizontal alignment codes: where the glyphs stand relative to the origin.
    static constexpr uint32_t kAlign_Centre = 0;
    static constexpr uint32_t kAlign_Left = 4;   // the glyphs start at the origin
    static constexpr uint32_t kAlign_Right = 8;  // the glyphs end at the origin

    // Replaces the glyphs by the text's and lays them out.
    virtual HRESULT SetText(const char* pszText) = 0;
    virtual float GetTextWidth() = 0;
    // The width the text would have, leaving the shown glyphs alone.
    virtual float MeasureText(const char* pszText) = 0;
    virtual uint32_t GetAlignment() = 0;
    // Stores the alignment code; LayoutGlyphs applies it.
    virtual void SetAlignment(uint32_t uAlignment) = 0;
    virtual HRESULT LayoutGlyphs() = 0;
    // Whether each glyph is drawn over a shadow copy; LayoutGlyphs applies a change.
    virtual bool HasShadow() = 0;
    virtual void SetShadow(bool bShadow) = 0;
    // Every glyph (the foreground half with a shadow).
    virtual HRESULT SetColour(const XColor4ub& colour) = 0;
    // The two colours of a two-colour font.
    virtual HRESULT SetColours(const XColor4ub& colour, const XColor4ub& second) = 0;
    // E_FAIL when the text has no shadow.
    virtual HRESULT SetShadowColour(const XColor4ub& colour) = 0;
    // The font's two-colour shader values, which only a two-colour font has.
    virtual bool HasTwoColourUniforms() = 0;
    virtual void SetUniformColours(const XColor4ub& colour, const XColor4ub& second) = 0;
    // Lays the glyphs out from the scroll offset (0 or more) within a box of that width and
    // answers the next offset; -1 when the whole text fits and nothing scrolls.
    virtual float Scroll(float fOffset, float fWidth) = 0;
    // The centre (x, y) and size (width, height) of a laid-out glyph; E_FAIL, the outputs left
    // alone, outside the glyphs.
    virtual HRESULT GetGlyphRect(uint32_t uIndex, float* pCentre, float* pSize) = 0;
    // Adds the glyphs of the UTF-8 characters from pBegin to pEnd (exclusive), without a new
    // layout: from (x, y) in the instance's space, scaled by the glyph height fScale, in a colour.
    // One instance holds the runs of many words.
    virtual void AppendText(const char* pBegin, const char* pEnd, float x, float y, float fScale,
                            const XColor4ub& colour) = 0;
    // The x of the instance's scale, which scales every width it answers.
    virtual float GetScaleX() = 0;
    // Draws the child with the text and moves it along (a text edit's cursor).
    virtual HRESULT AddChild(IXPlacedInstance* pChild) = 0;
};

// Sprites of a sprite set: per sprite a frame of the set, a colour and whether it is drawn; per
// frame an offset and a size.
class IXSpriteSetInstance : public IXPlacedInstance
{
public:
    virtual HRESULT SetSpriteCount(uint32_t uCount) = 0;
    virtual uint32_t GetSpriteCount() = 0;
    virtual HRESULT SetFrameCount(uint32_t uCount) = 0;
    virtual uint32_t GetFrameCount() = 0;
    // Sprite and frame indices outside the counts are ignored.
    virtual void SetSpriteColour(uint32_t uSprite, const XColor4ub& colour) = 0;
    virtual void SetSpriteFrame(uint32_t uSprite, uint32_t uFrame) = 0;
    virtual void SetSpriteEnable(uint32_t uSprite, bool bEnable) = 0;
    virtual void SetFrameOffset(uint32_t uFrame, float x, float y) = 0;
    virtual void SetFrameSize(uint32_t uFrame, float fWidth, float fHeight) = 0;
    // Places a sprite: its centre, its turn about the view axis (radians) and its size.
    virtual void SetSpritePlacement(uint32_t uSprite, const XVector3f& position, float fRotation, float fWidth,
                                    float fHeight) = 0;
    // Marks the set's descriptor so that its sprites take their frames from the frame numbers.
    virtual void MarkFrameUse() = 0;
    // The changed sprites are taken up before the next draw.
    virtual void Refresh() = 0;
    // Replaces the pixels of the set's texture image by nBytes bytes of an image of that size and
    // pixel format (an ImageFormat value) and marks it changed.
    virtual HRESULT SetImage(const uint8_t* pBytes, uint32_t nBytes, uint16_t uWidth, uint16_t uHeight,
                             uint32_t uFormat) = 0;
};

// A font, as GetDescriptor finds it.
class IXTextDescriptor : public IXUnknown
{
public:
    // The width of the UTF-8 characters from pBegin to pEnd (exclusive) in the font's units (a
    // glyph height of 1).
    virtual float MeasureText(const char* pBegin, const char* pEnd) = 0;
};

// One placed copy of a mesh resource: its animation clips, placement and look, its place in the
// scene graph, its light scope, its flip-book player and its shader uniforms. Clips are numbered
// from 0; the Find operations hand out one reference.
class IXMeshInstance : public IXPlacedInstance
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
    // Schedules the named clip with the play values and answers its play handle; -1 when the
    // mesh has no such clip.
    virtual int32_t PlayAnim(const char* pszName, float fPlay, float fA, float fB, bool bLoop) = 0;
    // True when the play of the handle is no longer scheduled.
    virtual bool IsAnimDone(int32_t nHandle) = 0;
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
    // The named node's world matrix (the instance's placement included); E_FAIL, the matrix left
    // as it was, for a null or unknown name.
    virtual HRESULT GetNodeMatrix(const char* pszName, XMatrix43f& out) = 0;

    virtual HRESULT AttachChild(IXMeshInstance* pChild, const char* pszNodeName) = 0;
    virtual HRESULT DetachChild(IXMeshInstance* pChild) = 0;
    // Leaves the instance this one follows; S_FALSE when it follows none.
    virtual HRESULT DetachFromParent() = 0;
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

    // The float uniform of that name in the instance's graph; a name that several materials carry
    // gives one value that sets them all.
    virtual HRESULT FindFloatUniform(const char* pszName, IXUniformFloat** ppUniform) = 0;
    // The named parameter of the named shader in the instance's graph.
    virtual HRESULT FindShaderFloat(const char* pszShader, const char* pszParameter, IXUniformFloat** ppUniform) = 0;
    virtual HRESULT FindShaderVector4(const char* pszShader, const char* pszParameter,
                                      IXUniformVector4f** ppUniform) = 0;
    // The transform node of the named material in the instance's graph, which the instance's
    // clips animate (a creature's "Blend" material carries its control channels).
    virtual HRESULT FindMaterialTransform(const char* pszMaterial, XTransform** ppTransform) = 0;
    // The box around the mesh's geometry in its own coordinates, as authored (no placement, no
    // pose); E_FAIL, the box left as it was, when the instance has no mesh.
    virtual HRESULT GetLocalBounds(XBoundBox& box) = 0;
};
