#pragma once
// Swaps the picture behind a named shader texture slot: applied to a node, every shader texture
// reference (XPsTextureReference) whose parameter name equals the action's texture name, byte
// for byte, gets a new XOglTextureMap of its own, a copy of its old map that binds the
// replacement image and has no device texture yet. The old map is never changed: whatever else
// holds it keeps the old image. When the old image had a mip chain, the new map's mip levels are
// worked out again (by XCustomizeTexturesAction, made by class id; a program without it skips
// that step, reported once; its result is not looked at).
//
// Order of use: make the action by class id, SetTextureName, SetReplacementImage, Apply to the
// node under which the references lie, release it.

#include "XS/XImage.h"

#include "XCtr/XAction.h"

#include "XBase/QEL.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

inline constexpr GUID CLSID_XTextureReplaceAction = QelMakeGuid("{443C7AD3-6BD0-4F83-89CF-D7990D8CA23F}");
inline constexpr GUID IID_IXTextureReplaceAction = QelMakeGuid("{6F0B2C1E-58A4-4D37-9E61-3B8D2A7C40F5}");

class IXTextureReplaceAction : public IXAction
{
public:
    // A null or empty text stores the empty name, which matches only an empty parameter name.
    virtual void SetTextureName(const char* pszName) = 0;
    virtual void GetTextureName(XString& name) = 0;
    // Takes a reference to the image and releases the previous one.
    virtual void SetReplacementImage(XImage* pImage) = 0;
    // No reference added.
    virtual XImage* GetReplacementImage() = 0;
};

class XTextureReplaceAction : public QelActionImpl<IXTextureReplaceAction>
{
    XACTION_DECLARE_CLASS()

public:
    XTextureReplaceAction();

    QEL_BEGIN_INTERFACE_MAP(XTextureReplaceAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXTextureReplaceAction)
    QEL_END_INTERFACE_MAP()

    void SetTextureName(const char* pszName) override;
    void GetTextureName(XString& name) override { name = m_TextureName; }
    void SetReplacementImage(XImage* pImage) override { m_pReplacementImage = pImage; }
    XImage* GetReplacementImage() override { return m_pReplacementImage; }

    // Hands the method list "XTextureReplaceAction_Methods" to the component registry.
    static void RegisterMethods();
    // The replacing step for XPsTextureReference. A matching reference without a map, whose map
    // is no XOglTextureMap or has no image, or an action without a replacement image, answers
    // E_FAIL and changes nothing.
    static HRESULT ReplaceTexture(XActionBase* pAction, XContainer* pContainer);

protected:
    ~XTextureReplaceAction() override = default;

private:
    XString m_TextureName;
    QelPtr<XImage> m_pReplacementImage;
};
