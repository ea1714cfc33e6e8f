#pragma once
// The record that ties one GL object or shader program to the engine object that owns it. An owner
// carries it in its dynamic field "OpenGLHandle", which holds the record's only reference; the
// record's last release destroys the handle, clears the owner's member that still names it, and
// untracks the owner with the GL resource manager. It has no class record.

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>

class XContainer;
class XOglApiResourceManager;

enum XOglApiResourceType : int32_t
{
    kApiResource_Texture = 0,
    kApiResource_DisplayList = 1,
    kApiResource_SlProgram = 3,
    kApiResource_PsProgram = 4,
    kApiResource_Framebuffer = 5,
};

class XOglApiResource final : public QelObject<IXUnknown, QEL::OnHeap>
{
public:
    XOglApiResource(XOglApiResourceType eType, uint32_t uHandle, XContainer* pOwner, XOglApiResourceManager* pManager);

    QEL_BEGIN_INTERFACE_MAP(XOglApiResource)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    XOglApiResourceType GetType() const { return m_eType; }
    uint32_t GetHandle() const { return m_uHandle; }
    XContainer* GetOwner() const { return m_pOwner; }
    // The manager went first: the record then only destroys its handle.
    void DetachManager() { m_pManager = nullptr; }

protected:
    void FinalRelease() override;

private:
    void DestroyHandle();
    void ClearOwner();

    XOglApiResourceType m_eType;
    uint32_t m_uHandle;
    XContainer* m_pOwner;
    XOglApiResourceManager* m_pManager;
};
