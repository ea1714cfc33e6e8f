#pragma once
// Makes particles rise like flames above a floor.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxFireModule = QelMakeGuid("{4F412DEA-6BC5-4249-97A2-951D382C66E2}");

class XPfxFireModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxFireModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Lifts each particle by its own height, once an update whatever its length.
    void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter) override;

    float GetFloor() const { return m_Floor; }
    void SetFloor(float v) { m_Floor = v; }

protected:
    ~XPfxFireModule() override = default;

    float m_Floor;

private:
    static const XFieldRecord c_fields[];
};
