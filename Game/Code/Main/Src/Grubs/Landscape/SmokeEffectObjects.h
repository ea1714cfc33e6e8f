#pragma once
// The engine objects the smoke passes and the final combination make, shared by SmokeEffect.cpp
// and SmokeEffectFinal.cpp. Every object is made through the object manager (MakeSceneObject);
// without one nothing is made and the callers go on without it.

#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Landscape/SmokeEffect.h"

#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XGroup.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XUniform.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

// The render states every pass shares, made once (both files read them).
struct SmokeEffect::SharedStates
{
    QelPtr<XCullFace> pCullFace;
    QelPtr<XDepthTest> pDepthTest;
    QelPtr<XZBufferWriteEnable> pDepthWriteOn;
    QelPtr<XZBufferWriteEnable> pDepthWriteOff;
    QelPtr<XAlphaTest> pAlphaTest;
    QelPtr<XBlendModeGL> pBlend;
};

namespace SmokeObjects {

// GL's float type for the vertex streams.
inline constexpr int32_t kGlFloat = 5126;

// A four-float uniform of the name holding (x, y, z, w).
inline QelPtr<XUniformVector4f> MakeVector(const char* pszName, float x, float y, float z, float w)
{
    QelPtr<XUniformVector4f> pUniform = MakeSceneObject<XUniformVector4f>();
    if (!pUniform) return nullptr;
    pUniform->SetName(pszName);
    XVector4f value;
    value.Set(x, y, z, w);
    pUniform->SetValue(value);
    return pUniform;
}

// The uniform through a uniform instance in the shader's list.
inline void AppendUniform(XPsShaderInstance* pShader, XUniform* pUniform)
{
    if (!pShader || !pUniform) return;
    QelPtr<XUniformInstance> pInstance = MakeSceneObject<XUniformInstance>();
    if (!pInstance) return;
    pInstance->SetContents(pUniform);
    pShader->AppendUniform(pInstance);
}

inline QelPtr<XPsProxyTexture> MakeProxy(const char* pszSampler, const char* pszBuffer)
{
    QelPtr<XPsProxyTexture> pProxy = MakeSceneObject<XPsProxyTexture>();
    if (!pProxy) return nullptr;
    pProxy->SetPsParameterName(pszSampler);
    pProxy->SetRenderCanvasBufferName(pszBuffer);
    return pProxy;
}

// A reference to the library program, resolved now when the library holds it; a program the
// library lacks is reported with the text given (the drawing looks it up again later).
inline QelPtr<XPsProgReference> MakeProgram(const char* pszName, PsProgTypeEnum eType, const char* pszMissing)
{
    QelPtr<XPsProgReference> pReference = MakeSceneObject<XPsProgReference>();
    if (!pReference) return nullptr;
    pReference->SetName(pszName);
    pReference->SetType(eType);
    if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr()) {
        if (XPsProg* pProgram = pManager->GetShaderProg(pszName))
            pReference->SetProg(pProgram);
        else
            QelAssertFailed(__FILE__, __LINE__, pszMissing);
    }
    return pReference;
}

// The node a geometry creator builds under: the root node the object creator gave the
// instance, else the instance's own group.
inline XInteriorNode* BuildNodeOf(XCustomInstance* pInstance)
{
    if (!pInstance) return nullptr;
    if (XInteriorNode* pRoot = QelDynamicCast<XInteriorNode>(pInstance->GetChild())) return pRoot;
    return pInstance->GetGraph();
}

}  // namespace SmokeObjects
