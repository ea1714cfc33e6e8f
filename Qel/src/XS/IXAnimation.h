#pragma once
// What the resource library asks of the animation run time: the skeletal clips of a mesh (a clip
// library stored in the mesh's graph set), the object that poses a graph from clip times and
// weights, the scheduler that plays, blends and queues clips on it, and the flip-book clips of
// flat ("paper") meshes with the player that shows them. The animation library implements them;
// objects are made through the object manager by class id.
//
// Clips are numbered from 0. A handle names one scheduled play (a 16-bit entry id); -1 is none.

#include "XMath/XMatrix43.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

class XContainer;
class XGroup;
class XNode;

inline constexpr GUID IID_IXAnimClipLibrary = QelMakeGuid("{519DAAF4-705F-49E7-9026-6F11335FFA3E}");
inline constexpr GUID IID_IXAnimInstance = QelMakeGuid("{3BDE4925-B5E1-4FDC-B77E-81A6CA9C6C28}");
inline constexpr GUID IID_IXAnimScheduler = QelMakeGuid("{71F72ED7-4A59-482D-96FB-430062DB34B3}");
inline constexpr GUID IID_IXPaperClipLibrary = QelMakeGuid("{AB568B5A-0CDD-4751-8F8B-0B9E45F6D4D0}");
inline constexpr GUID IID_IXPaperClipInstance = QelMakeGuid("{55C8412F-4E7B-4620-9B26-45EB7DCAC45A}");

// The run-time classes, made by id.
inline constexpr GUID CLSID_XAnimInstance = QelMakeGuid("{D2049281-6CDC-4A5D-B381-00FBFAE67494}");
inline constexpr GUID CLSID_XAnimScheduler = QelMakeGuid("{FC69321E-4514-4E4C-8FD9-5A20E9AED62F}");
inline constexpr GUID CLSID_XPaperClipInstance = QelMakeGuid("{990D9754-DEC7-4EE5-9AE6-025F8D709ECA}");

// The skeletal clips of one mesh.
class IXAnimClipLibrary : public IXUnknown
{
public:
    virtual uint32_t GetClipCount() = 0;
    // "" and 0 beyond the clips.
    virtual const char* GetClipName(uint32_t uIndex) = 0;
    virtual float GetClipDuration(uint32_t uIndex) = 0;
};

// Poses the animated nodes of one graph from a time and a weight per clip.
class IXAnimInstance : public IXUnknown
{
public:
    virtual HRESULT SetClipLibrary(IXAnimClipLibrary* pLibrary) = 0;
    // Binds the animated nodes below the root.
    virtual HRESULT SetGraph(XNode* pRoot) = 0;
    virtual HRESULT Apply() = 0;
    // The clip's weight in place; null beyond the clips.
    virtual float* GetClipWeight(uint32_t uIndex) = 0;
    virtual HRESULT SetClipWeight(uint32_t uIndex, float fWeight) = 0;
    virtual HRESULT SetClipTime(uint32_t uIndex, float fTime, uint32_t uReserved) = 0;
};

// Plays clips on an anim instance over time. A start time of 0 plays at once, a positive one
// queues, a negative one starts after the clips scheduled already; a negative blend time blends
// until those end. An entry lasts the clip's duration divided by the speed.
class IXAnimScheduler : public IXUnknown
{
public:
    virtual HRESULT SetAnimInstance(IXAnimInstance* pInstance) = 0;
    // The new entry's handle, or -1 when it is refused. bOption is the caller's scheduler option.
    virtual int32_t Schedule(uint32_t uClip, bool bLoop, bool bSecond, float fStart, float fSpeed, float fBlend,
                             bool bOption) = 0;
    // -1 stops every entry (every clip weight 0), -2 drops the queued ones, another handle sets its
    // clip's weight to 0 and removes it; false for an unknown handle.
    virtual bool Stop(int32_t nHandle) = 0;
    // Playing or queued.
    virtual bool IsScheduled(int32_t nHandle) = 0;
    virtual bool IsPlaying(int32_t nHandle) = 0;
    virtual bool SetLoop(int32_t nHandle, bool bLoop) = 0;
    // The time from the scheduler's time until the last entry ends (0 when all have); false when
    // an entry loops.
    virtual bool GetEndTime(float* pfSeconds) = 0;
    // The same for one entry (0 when unknown).
    virtual bool GetTimeRemaining(int32_t nHandle, float* pfSeconds) = 0;
    virtual HRESULT SetTime(float fSeconds) = 0;
    // Advances the entries to the scheduler's time and poses the graph through the anim instance.
    virtual HRESULT Apply() = 0;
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

// Shows one flip-book clip at a time under a graph root.
class IXPaperClipInstance : public IXUnknown
{
public:
    // Builds the library's flat drawing nodes under the root.
    virtual HRESULT Init(IXPaperClipLibrary* pLibrary, XGroup* pRoot) = 0;
    virtual HRESULT Update(float fSeconds) = 0;
    // Starts playing and advancing the clip.
    virtual HRESULT PlayClip(uint32_t uIndex, bool bLoop) = 0;
    virtual HRESULT SetTime(float fSeconds) = 0;
    virtual HRESULT SetSpeed(float fFactor) = 0;
    virtual HRESULT SetAdvancing(bool bAdvancing) = 0;
    virtual HRESULT SetLoop(bool bLoop) = 0;
    virtual HRESULT IsPlaying(bool* pbPlaying) = 0;
    // Not playing, not looping.
    virtual HRESULT Stop() = 0;
    // The node's index, or -1.
    virtual int32_t FindNode(const char* pszName) = 0;
    virtual HRESULT GetNodePlacement(int32_t nIndex, XMatrix43f* pPlacement) = 0;
    virtual HRESULT SetTexture(XContainer* pTexture) = 0;
    virtual XContainer* GetTexture() = 0;
    virtual HRESULT SetShader(XContainer* pShader) = 0;
};
