#pragma once
// Graphical resource descriptors and the pool side of their instances.
//
// A descriptor is the loaded, shared description of one graphical resource, filed by name in the
// graphical resource manager; an instance is one use of it in the scene, lent out of a fixed pool
// that the descriptor's class keeps (XResourceInstancePool.h). Kinds are numbered in one order
// that every per-kind table of the resource library follows.

#include "XBase/IXSerializable.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

#include <cstdint>

enum ResourceDescriptorType : uint32_t
{
    kRDT_Bitmap = 0,
    kRDT_Mesh = 1,
    kRDT_Custom = 2,
    kRDT_SpriteSet = 3,
    kRDT_Text = 4,
    kRDT_Null = 5,
    // The descriptor base reports this: no resource kind.
    kRDT_NumTypes = 6,
};

// Sections are groups of resources loaded and unloaded together; ids are 8-bit and below this.
inline constexpr uint32_t kMaxResourceSections = 200;

inline constexpr GUID IID_IXBaseResourceDescriptor = QelMakeGuid("{9360CF62-FA3D-4101-B7EA-018DC4A1BC27}");
inline constexpr GUID IID_IXResourceInstance = QelMakeGuid("{2C0E5A7B-41D6-4E8B-9F13-7A6B5C4D3E21}");

class IXBaseResourceDescriptor;

// What a pool needs of the instances it lends out. A pooled instance is never deleted: its last
// Release hands it back through Recycle, which calls its descriptor's ReleaseInstance.
class IXResourceInstance : public IXTypedObject
{
public:
    virtual void SetPoolIndex(uint16_t uIndex) = 0;
    virtual uint16_t GetPoolIndex() = 0;
    // True while the instance's 14-bit reference count is not 0.
    virtual bool IsUsed() = 0;
    virtual IXBaseResourceDescriptor* GetDescriptor() = 0;
    // The section of the descriptor it was made from.
    virtual uint8_t GetSectionId() = 0;
    // Layers: render-layer names separated by ","; the user flag puts an animating instance on
    // the real-time update list.
    virtual HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) = 0;
    virtual void Recycle() = 0;

    // The placed instance: parent and children, kind, per-frame work, transform and visibility.
    virtual HRESULT SetParent(IXResourceInstance* pParent) = 0;
    virtual IXResourceInstance* GetParent() = 0;
    virtual bool GetAttached() = 0;
    virtual bool GetUserFlag() = 0;
    virtual uint32_t GetResourceType() = 0;
    virtual const char* GetTypeName() = 0;
    virtual HRESULT Update(float fSeconds) = 0;
    virtual HRESULT ReleaseDescriptor() = 0;
    virtual HRESULT ReservedOperation(uint32_t uValue) = 0;
    // Bit 0 translation, bit 1 rotation, bit 2 scale: what children take from this instance.
    virtual HRESULT SetInheritFlags(uint8_t uFlags) = 0;
    // Without force an unchanged vector does nothing.
    virtual HRESULT SetPosition(const XVector3f& position, bool bForce) = 0;
    virtual HRESULT SetRotation(const XVector3f& rotation, bool bForce) = 0;
    virtual HRESULT SetScale(const XVector3f& scale, bool bForce) = 0;
    virtual HRESULT SetVisible(bool bVisible) = 0;
    // A child follows this instance, or the named node of its graph when one is given.
    virtual HRESULT AttachChild(IXResourceInstance* pChild, const char* pszNodeName) = 0;
    virtual HRESULT DetachChild(IXResourceInstance* pChild) = 0;
    virtual const XVector3f* GetPosition() = 0;
    virtual const XVector3f* GetRotation() = 0;
    virtual const XVector3f* GetScale() = 0;
    virtual bool GetVisible() = 0;
    virtual IXResourceInstance* GetChild(uint32_t uChildIndex) = 0;
    virtual uint32_t GetChildCount() = 0;
    virtual HRESULT GetWorldMatrix(XMatrix43f& out) = 0;
    virtual HRESULT SetParentMatrix(const XMatrix43f& matrix) = 0;
    virtual XString GetLayers() = 0;
};

class IXBaseResourceDescriptor : public IXSerializable
{
public:
    // Takes over the state of a descriptor of the same kind and counts as loaded.
    virtual HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) = 0;
    virtual uint32_t GetType() = 0;
    virtual const char* GetTypeName() = 0;
    // The key under which the manager files the descriptor: always its resource id.
    virtual const char* GetName() = 0;
    virtual HRESULT Load() = 0;
    virtual HRESULT PostLoad() = 0;
    virtual HRESULT Unload() = 0;
    // One instance with one reference in rpInstance (which lets go of what it held).
    virtual HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) = 0;
    // Called by an instance's Recycle when its last reference goes.
    virtual HRESULT ReleaseInstance(IXResourceInstance* pInstance) = 0;
    virtual bool IsLoaded() = 0;
    virtual const XString& GetResourceId() = 0;
    virtual const uint8_t& GetSectionId() = 0;
    virtual uint32_t GetNumInstances() = 0;
    // The pool index of the descriptor's first live instance, or -1.
    virtual int32_t FindFirstInstance() = 0;
    // The instance at rnPosition, moving rnPosition to the descriptor's next live instance (-1
    // after the last); null for a negative position.
    virtual IXResourceInstance* GetNextInstance(int32_t& rnPosition) = 0;
};
