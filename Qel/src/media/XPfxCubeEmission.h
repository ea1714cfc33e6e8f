#pragma once
// Places the particles the emissions before it made this update in a box.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "XMath/XCoord.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxCubeEmission = QelMakeGuid("{F012E77B-A927-4CF7-8A7B-0BD5006CB4D9}");

class XPfxCubeEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxCubeEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Moves the particles the emissions before it made in this update (slots above the emitter's
    // PrevLastActiveParticle).
    void EmitGeom(float u, XPfxEmitterGeom& emitter) override;
    void Emit(float u, XPfxEmitter& emitter) override;

    const XCoord3f& GetMinInitialPosition() const { return m_MinInitialPosition; }
    void SetMinInitialPosition(const XCoord3f& v) { m_MinInitialPosition = v; }
    const XCoord3f& GetMaxInitialPosition() const { return m_MaxInitialPosition; }
    void SetMaxInitialPosition(const XCoord3f& v) { m_MaxInitialPosition = v; }

protected:
    ~XPfxCubeEmission() override = default;

    XCoord3f m_MinInitialPosition;
    XCoord3f m_MaxInitialPosition;

private:
    static const XFieldRecord c_fields[];
};
