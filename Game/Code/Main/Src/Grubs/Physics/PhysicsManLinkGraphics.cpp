// The physics manager's link ribbons in the scene: one shape per drawn material, refilled from
// the material's render list after every step.

#include "Grubs/Physics/PhysicsMan.h"

#include "XRm/GrmFunctions.h"
#include "XRm/XCustomInstance.h"

#include "XS/XGroup.h"
#include "XS/XPsShape.h"

#include "XBase/QelAssert.h"

namespace {

constexpr const char* kLinkTextures[kLinkMaterialCount] = {nullptr, "RopeTexture", "LinkMetalTexture", "LinkRubberTexture"};

// Two triangles per link over its four vertices (A + s, A - s, B + s, B - s).
struct LinkRibbonIndices
{
    uint16_t values[6 * LINKS_MAX];

    LinkRibbonIndices() : values{}
    {
        for (uint16_t k = 0; k < LINKS_MAX; ++k) {
            const uint16_t b = static_cast<uint16_t>(4 * k);
            const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                      static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)};
            for (uint32_t i = 0; i < 6; ++i) values[6 * k + i] = quad[i];
        }
    }
};

}  // namespace

XCustomInstance* PhysicsMan::GetLinkNode(uint32_t uMaterial) const
{
    return m_pLinkNodes[uMaterial % kLinkMaterialCount];
}

void PhysicsMan::BuildLinkRenderObjects()
{
    for (uint32_t k = 0; k < kLinkMaterialCount; ++k) {
        m_LinkRibbons[k].Release();
        m_pLinkNodes[k] = nullptr;
    }
    // Headless runs and scenes without links have no resource: no report.
    if (!GrmHasResource("PhysicsLink")) return;
    static const LinkRibbonIndices c_indices;
    for (uint32_t k = 1; k < kLinkMaterialCount; ++k) {
        QelPtr<XCustomInstance> pNode;
        const HRESULT hRes = LoadTypedResource(pNode, "PhysicsLink", RibbonGraphics::kLayers, false);
        if (XFAILED(hRes) || !pNode) {
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
            continue;
        }
        if (!pNode->GetGraph()) {
            QelAssertFailed(__FILE__, __LINE__, "pNode");
            continue;
        }
        RibbonGraphics& ribbons = m_LinkRibbons[k];
        if (!ribbons.Build("PhysicsLinkShape", 0, c_indices.values, 6 * LINKS_MAX, 0)) continue;
        if (!ribbons.BindTexture(kLinkTextures[k]))
            QelAssertFailed(__FILE__, __LINE__, "pDesc && \"Could not find link texture resource\"");
        ribbons.AttachTo(*pNode);
        pNode->SetVisible(false);
        m_pLinkNodes[k] = pNode;
    }
}

void PhysicsMan::RenderLinks()
{
    for (uint32_t k = 1; k < kLinkMaterialCount; ++k) {
        RibbonGraphics& ribbons = m_LinkRibbons[k];
        XCustomInstance* pNode = m_pLinkNodes[k];
        if (!ribbons.IsBuilt() || !pNode) continue;
        const uint32_t n = GetLinkRenderCount(k);
        uint32_t uDrawn = 0;
        if (n > 0) {
            // The streams are resized only when the count changes.
            uDrawn = BuildLinkRibbons(k, ribbons.EditPositions(4 * n), ribbons.EditTexCoords(4 * n), n);
            ribbons.MarkChanged();
        }
        ribbons.SetPrimitiveCount(2 * uDrawn);
        pNode->SetVisible(uDrawn > 0);
    }
}
