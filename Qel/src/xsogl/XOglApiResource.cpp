/*
 * Ends the life of one GL object or Cg program together with the link to its owner. FinalRelease
 * destroys the handle, lets the owner's member forget it, and only then takes the owner off the
 * manager's list. The type given at construction picks both the destroying call and the way the
 * owner is cleared.
 */
#include "xsogl/XOglApiResource.h"

#include "xsogl/XOglApiResourceManager.h"

#include "port/cg/cg.h"
#include "port/gl/GlExtensions.h"

#include "XS/XGeometry.h"


XOglApiResource::XOglApiResource(XOglApiResourceType eType, uint32_t uHandle, XContainer* pOwner,
                                 XOglApiResourceManager* pManager)
    : m_eType(eType), m_uHandle(uHandle), m_pOwner(pOwner), m_pManager(pManager)
{
}

void XOglApiResource::FinalRelease()
{
    DestroyHandle();
    ClearOwner();
    // Null after DetachManager, when the manager was destroyed before this record.
    if (m_pManager) m_pManager->Untrack(m_pOwner);
}

void XOglApiResource::DestroyHandle()
{
    const bool bGlCurrent = port::wglGetCurrentContext() != nullptr;
    switch (m_eType) {
    case kApiResource_Texture:
        if (bGlCurrent) glDeleteTextures(1, &m_uHandle);
        return;
    case kApiResource_DisplayList:
        if (bGlCurrent) glDeleteLists(m_uHandle, 1);
        return;
    case kApiResource_Framebuffer:
        if (bGlCurrent && port::gl::g_ext.glDeleteFramebuffersEXT) port::gl::g_ext.glDeleteFramebuffersEXT(1, &m_uHandle);
        return;
    case kApiResource_SlProgram:
    case kApiResource_PsProgram:
        cgDestroyProgram(m_uHandle);
        return;
    }
}

void XOglApiResource::ClearOwner()
{
    if (!m_pOwner) return;
    switch (m_eType) {
    case kApiResource_DisplayList:
        if (m_pOwner->GetClass()->IsKindOf(&XGeometry::c_class)) {
            auto* pGeometry = static_cast<XGeometry*>(m_pOwner);
            // Compared before clearing, so a newer list is kept: with 5 in this record and 7 in
            // the geometry, the 7 stays.
            if (pGeometry->GetDisplayList() == m_uHandle) pGeometry->SetDisplayList(0);
        }
        return;
    case kApiResource_Texture:
    case kApiResource_SlProgram:
    case kApiResource_PsProgram:
        // The step is null for a type whose library registered none; the owner's member is then
        // left as it is.
        if (XOglApiResourceManager::ClearOwnerFn pfnClear = XOglApiResourceManager::GetClearOwnerStep(m_eType))
            pfnClear(*m_pOwner, m_uHandle);
        // A programmable-shader program is compiled again before its next use.
        if (m_eType == kApiResource_PsProgram) m_pOwner->SetChanged();
        return;
    case kApiResource_Framebuffer: return;
    }
}
