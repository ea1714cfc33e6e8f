/*
 * Gives a shader what it needs to draw sprites: a new prototype with the vertex and fragment
 * program references, in that order, and a uniform holding the world-view-projection matrix.
 */
#include "Content/SpritePrograms.h"

#include "Grubs/Game/SceneObjects.h"

#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XUniform.h"

void SetSpritePrograms(XPsShaderInstance* pShader)
{
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    if (!pPrototype) return;
    const struct
    {
        const char* pszName;
        PsProgTypeEnum eType;
    } programs[] = {{"Root.Sprite.Vert", kPsProgType_Vert}, {"Root.Sprite.Frag", kPsProgType_Frag}};
    for (const auto& program : programs) {
        QelPtr<XPsProgReference> pReference = MakeSceneObject<XPsProgReference>();
        if (!pReference) return;
        pReference->SetName(program.pszName);
        pReference->SetType(program.eType);
        pPrototype->AppendProgram(pReference);
    }
    // Set only once both references are in the prototype, so a reference that cannot be made
    // leaves the shader as it was.
    pShader->SetPrototype(pPrototype);
    QelPtr<XUniformWorldViewProjectionMatrix> pMatrix = MakeSceneObject<XUniformWorldViewProjectionMatrix>();
    pMatrix->SetName("ModelViewProj");
    QelPtr<XUniformInstance> pUniform = MakeSceneObject<XUniformInstance>();
    if (!pMatrix || !pUniform) return;
    pUniform->SetContents(pMatrix);
    pShader->AppendUniform(pUniform);
}
