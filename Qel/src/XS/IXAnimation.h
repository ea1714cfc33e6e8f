#pragma once
// What the resource library asks of the animation run time: the skeletal clips of a mesh (a clip
// library stored in the mesh's graph set), the instance that poses a graph from clip times and
// weights, the scheduler that plays, blends and queues clips on it, and the flip-book clips of
// flat ("paper") meshes with the instance that shows them. The animation library implements them;
// objects are made through the object manager by class id, so callers need not link it.
//
// Clips are numbered from 0. A scheduler handle names one play (0 to 65535); -1 is none.

#include "XMath/XMatrix43.h"

#include "XBase/IXSerializable.h"
#include "XBase/IXUnknown.h"
#include "XBase/XString.h"

#include <cstdint>

class IXObjectInputStream;
class IXObjectOutputStream;
class IXSearchAction;
class XContainer;
class XNode;
class XSimpleShader;
struct XAnimCurve;

inline constexpr GUID IID_IXAnimClipLibrary = QelMakeGuid("{519DAAF4-705F-49E7-9026-6F11335FFA3E}");
inline constexpr GUID IID_IXAnimInstance = QelMakeGuid("{3BDE4925-B5E1-4FDC-B77E-81A6CA9C6C28}");
inline constexpr GUID IID_IXAnimScheduler = QelMakeGuid("{71F72ED7-4A59-482D-96FB-430062DB34B3}");
inline constexpr GUID IID_IXPaperClipLibrary = QelMakeGuid("{AB568B5A-0CDD-4751-8F8B-0B9E45F6D4D0}");
inline constexpr GUID IID_IXPaperClipInstance = QelMakeGuid("{55C8412F-4E7B-4620-9B26-45EB7DCAC45A}");

// The run-time classes, made by id.
inline constexpr GUID CLSID_XAnimClipLibrary = QelMakeGuid("{FFC0E26A-719A-4819-9779-47CCF9BEF3B2}");
inline constexpr GUID CLSID_XAnimInstance = QelMakeGuid("{D2049281-6CDC-4A5D-B381-00FBFAE67494}");
inline constexpr GUID CLSID_XAnimScheduler = QelMakeGuid("{FC69321E-4514-4E4C-8FD9-5A20E9AED62F}");
inline constexpr GUID CLSID_XPaperClipInstance = QelMakeGuid("{990D9754-DEC7-4EE5-9AE6-025F8D709ECA}");

// Attribute flags: bits 0x01, 0x20, 0x02 and 0x04 (tested in that order) choose the object whose
// field is animated; 0x08 and 0x10 say how clips blend on it.
inline constexpr uint16_t kAnimAttrGroupCore = 0x01;     // the XGroup's Core
inline constexpr uint16_t kAnimAttrColorSet = 0x02;      // the XShape's geometry's ColorSet
inline constexpr uint16_t kAnimAttrTextureGen = 0x04;    // the XShape's first texture stage's TextureGen
inline constexpr uint16_t kAnimAttrNormalise = 0x08;     // divide by the summed weight
inline constexpr uint16_t kAnimAttrMaximum = 0x10;       // the largest clip value wins
inline constexpr uint16_t kAnimAttrLight = 0x20;         // the node itself, an XPsLight

struct AnimLibInfo
{
    XString name;
    uint16_t m_nClipCount = 0;
    uint16_t m_nAttributeCount = 0;
};

struct AnimClipInfo
{
    XString name;
    float fDuration = 0.0f;
};

// Which field of which node an attribute animates: the node path ("a|b" searches "a", then the
// whole path under it), the field's index in the target's class, the float component and flags.
struct AnimAttributeInfo
{
    XString nodePath;
    uint8_t uField = 0;
    uint8_t uSubEntry = 0;
    uint16_t uFlags = 0;
};

// A clip's local time is rate x instance time + offset.
struct AnimClipState
{
    float weight = 0.0f;
    float offset = 0.0f;
    float rate = 1.0f;
};

// One play of a scheduler.
struct ScheduledAnim
{
    static constexpr uint32_t kOptionLoop = 0x01;
    static constexpr uint32_t kOptionCaller = 0x02;  // stored for the caller, not interpreted
    static constexpr uint32_t kOptionManualWeight = 0x04;

    static constexpr uint32_t kFadingIn = 1;
    static constexpr uint32_t kFadingOut = 2;
    static constexpr uint32_t kFull = 3;

    uint32_t uClipID : 10;
    uint32_t uOptions : 3;
    uint32_t uFlags : 3;
    uint32_t uHandle : 16;
    float fStart;
    float fEnd;
    float fStartTransitionTime;
    float fEndTransitionTime;
};

// The skeletal clips of one mesh: animated attributes and named clips of key-frame channels.
class IXAnimClipLibrary : public IXSerializable
{
public:
    virtual const AnimLibInfo* GetLibInfo() = 0;
    // Null beyond the clips.
    virtual const AnimClipInfo* GetClipInfo(uint32_t uClip) = 0;
    virtual HRESULT ReadCulled(IXObjectInputStream* pStream) = 0;
    virtual HRESULT SetAttributeCount(uint32_t nCount) = 0;
    virtual HRESULT SetClipCount(uint32_t nCount) = 0;
    virtual HRESULT SetName(const char* pszName) = 0;
    // Null beyond the attributes.
    virtual AnimAttributeInfo* GetAttribute(uint32_t uIndex) = 0;
    // Appends a clip with nCount default channels, handed out through ppChannels.
    virtual HRESULT AddClipWithChannels(const AnimClipInfo& info, XAnimCurve** ppChannels, uint32_t nCount) = 0;
    // Appends a clip with one default channel per attribute.
    virtual HRESULT AddClip(const AnimClipInfo& info, XAnimCurve** ppChannels) = 0;
    virtual HRESULT SortAttributes() = 0;
    virtual HRESULT SortClips() = 0;
    virtual HRESULT Optimise() = 0;
    // The clip's channels and their count; null and 0 beyond the clips.
    virtual const XAnimCurve* GetClipChannels(uint32_t uClip, uint32_t* pnCount) = 0;
};

// Poses the animated nodes of one graph from a time, a weight and a timing per clip.
class IXAnimInstance : public IXTypedObject
{
public:
    virtual HRESULT SetClipLibrary(IXAnimClipLibrary* pLibrary) = 0;
    virtual IXAnimClipLibrary* GetClipLibrary() = 0;
    virtual HRESULT SetSearchAction(IXSearchAction* pSearch) = 0;
    // Binds every attribute by its node path under the root.
    virtual HRESULT Attach(XNode* pRoot) = 0;
    // Binds every attribute to the node itself.
    virtual HRESULT AttachToNode(XNode* pNode) = 0;
    virtual HRESULT Update() = 0;
    // Writes the last key values of the clip's channels.
    virtual HRESULT PoseClipEnd(uint32_t uClip) = 0;
    virtual HRESULT SetTime(float fSeconds) = 0;
    virtual float GetTime() = 0;
    // Null beyond the clips.
    virtual AnimClipState* GetClipState(uint32_t uClip) = 0;
    virtual HRESULT SetClipWeight(uint32_t uClip, float fWeight) = 0;
    virtual HRESULT SetClipTiming(uint32_t uClip, float fOffset, float fRate) = 0;
    virtual XNode* GetRoot() = 0;
    virtual XContainer* GetAttributeTarget(uint32_t uAttribute) = 0;
};

// Plays clips on an anim instance over time: delays, speeds, cross-fades, loops and a queue.
class IXAnimScheduler : public IXTypedObject
{
public:
    virtual HRESULT SetInstance(IXAnimInstance* pInstance) = 0;
    // A delay of 0 plays at once, a positive one queues, a negative one starts after everything
    // scheduled; a negative fade-in fades until then. The handle, or -1 when refused.
    virtual int Play(uint32_t uClipID, bool bLoop, bool bOption, float fDelay, float fSpeed, float fFadeIn,
                     bool bManualWeight) = 0;
    virtual IXAnimInstance* GetInstance() = 0;
    virtual HRESULT Update() = 0;
    virtual IXAnimScheduler* SetTime(float fSeconds) = 0;
    // The time until the last play ends; false (and the time so far) when one loops.
    virtual bool GetRemainingTime(float* pfSeconds) = 0;
    // The same for one play; 0 and true when unknown.
    virtual bool GetAnimRemainingTime(int nHandle, float* pfSeconds) = 0;
    virtual bool IsScheduled(int nHandle) = 0;
    virtual bool IsPlaying(int nHandle) = 0;
    virtual bool SetLooping(int nHandle, bool bLoop) = 0;
    // -1 stops everything (every clip weight 0), -2 empties the queue; otherwise the play's clip
    // weight goes to 0 and the play is removed. Never fades.
    virtual bool Stop(int nHandle) = 0;
    virtual ScheduledAnim* FindAnim(int nHandle) = 0;
};

// The flip-book clips of a paper mesh.
class IXPaperClipLibrary : public IXUnknown
{
public:
    // kPaperLib_Complete (2) once the clips are made.
    virtual uint32_t GetStatus() const = 0;
    virtual uint32_t GetPaperClipCount() const = 0;
    // "" and 0 beyond the clips.
    virtual const char* GetPaperClipName(uint32_t uIndex) const = 0;
    virtual uint32_t GetPaperClipFrameCount(uint32_t uIndex) const = 0;
    // Seconds per frame.
    virtual float GetFrameTimeLength() const = 0;
};

// Shows one flip-book clip at a time as a shape under a graph.
class IXPaperClipInstance : public IXTypedObject
{
public:
    virtual HRESULT Initialise(IXPaperClipLibrary* pLibrary, XNode* pGraph) = 0;
    virtual HRESULT Update(float fTime) = 0;
    // The first node of the name, or -1.
    virtual int FindNode(const char* pszName) = 0;
    // Rows x, y, z axes, then the translation; the identity for a node that does not move.
    virtual HRESULT GetNodeTransform(int nNode, XMatrix43f* pTransform) = 0;
    // Does not reset the clip time.
    virtual HRESULT Play(uint32_t uClip, bool bLoop) = 0;
    virtual HRESULT SetClipTime(float fSeconds) = 0;
    virtual HRESULT SetSpeed(float fFactor) = 0;
    // False freezes the clip time.
    virtual HRESULT SetRunning(bool bRunning) = 0;
    virtual HRESULT SetLooping(bool bLoop) = 0;
    virtual HRESULT IsPlaying(bool* pbPlaying) = 0;
    // Not playing, frame 0.
    virtual HRESULT Stop() = 0;
    virtual XContainer* GetCoordSet() = 0;
    virtual XContainer* GetTexCoordSet() = 0;
    virtual HRESULT SetTexture(XContainer* pTexture) = 0;
    virtual XSimpleShader* GetShader() = 0;
    virtual HRESULT SetShader(XContainer* pShader) = 0;
    virtual HRESULT SetNodeModifier(uint32_t uNode, uint32_t uModifier, float fFirstOffset, float fSecondOffset,
                                    float fAngle, uint32_t uColour) = 0;
    virtual HRESULT ClearModifiers() = 0;
    virtual XContainer* GetColorSet() = 0;
    // The first texture stage's texture, or null.
    virtual XContainer* GetTexture() = 0;
};
