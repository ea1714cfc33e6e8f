#pragma once
// The GL resource manager: GL textures, display lists, framebuffer objects and shader programs
// belong to engine objects, and die exactly when their owner does, when the owner gets a new
// handle, or before the GL context is deleted (ReleaseAll). Each owner carries its handle record
// (XOglApiResource) in the dynamic field "OpenGLHandle"; the manager keeps the owners that carry one.
//
// One instance at a time (a singleton class): asking the object manager for
// CLSID_XOglApiResourceManager makes it or answers the live one; after its last release the next
// demand makes a new one. Records that outlive it still destroy their handles.
//
// Destroying a handle needs the GL context current; with none current (after the render context
// deleted it), GL objects are taken as gone with it. Shader programs (types 3 and 4) are Cg programs
// (port/cg), destroyed with cgDestroyProgram, which itself leaves GL alone without their context;
// they are cleared from their owners by the step their libraries register per type.
// Texture owners (type 0) are cleared by the step their library registers; display lists clear the
// geometry's own word; framebuffer owners keep their member.
// Main thread only.

#include "xsogl/XOglApiResource.h"

#include "app/IXRenderManager.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XDxFieldDescriptor.h"

#include <vector>

class IXDxFieldManager;

class XOglApiResourceManager final : public QelObject<IXOglApiResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    XOglApiResourceManager();
    ~XOglApiResourceManager() override;

    QEL_BEGIN_INTERFACE_MAP(XOglApiResourceManager)
        QEL_INTERFACE_ENTRY(IXOglApiResourceManager)
    QEL_END_INTERFACE_MAP()

    // The name of the dynamic field that carries an owner's record.
    static constexpr const char* kHandleFieldName = "OpenGLHandle";

    HRESULT AddTextureHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveTextureHandle(XContainer* pOwner) override;
    HRESULT AddSlProgramHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveSlProgramHandle(XContainer* pOwner) override;
    HRESULT AddPsProgramHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemovePsProgramHandle(XContainer* pOwner) override;
    HRESULT AddDisplayListHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveDisplayListHandle(XContainer* pOwner) override;
    HRESULT AddFramebufferHandle(XContainer* pOwner, uint32_t uHandle) override;
    HRESULT RemoveFramebufferHandle(XContainer* pOwner) override;
    // Duplicates are kept.
    HRESULT Track(XContainer* pOwner) override;
    // Takes out the first occurrence; the last owner moves into its place.
    bool Untrack(XContainer* pOwner) override;
    HRESULT OnContextChange(bool bRestored) override;
    uint32_t GetHandle(XContainer* pOwner) override;

    // Releases every tracked owner's record, last owner first; the render context calls it just
    // before it deletes its GL context.
    void ReleaseAll();

    const std::vector<XContainer*>& GetTrackedOwners() const { return m_TrackedOwners; }

    // What a library registers for the handle types whose owners it brings (texture stages, shader
    // programs): the step that clears the owner's member when it still holds the handle. Null
    // takes the step away.
    using ClearOwnerFn = void (*)(XContainer& owner, uint32_t uHandle);
    static void SetClearOwnerStep(XOglApiResourceType eType, ClearOwnerFn pfnClearOwner);
    static ClearOwnerFn GetClearOwnerStep(XOglApiResourceType eType);

protected:
    void FinalRelease() override { QelSingleton<XOglApiResourceManager>::Forget(this); }

private:
    HRESULT AddHandle(XOglApiResourceType eType, XContainer* pOwner, uint32_t uHandle);
    HRESULT RemoveHandle(XContainer* pOwner);
    XOglApiResource* FindRecord(XContainer& owner);

    QelPtr<IXDxRefDescriptor> m_pHandleField;
    std::vector<XContainer*> m_TrackedOwners;
    QelPtr<IXDxFieldManager> m_pFieldManager;
};
