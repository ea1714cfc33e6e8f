#pragma once
// The blend mode the transparency tests give a shader.
#include "SceneTestSupport.h"

#include "XS/XRenderAttributes.h"

namespace XSTest {

// A new blend mode of these source and destination factors.
inline QelPtr<XBlendModeGL> BlendOf(BlendFactor eSource, BlendFactor eDest)
{
    QelPtr<XBlendModeGL> blend = New<XBlendModeGL>();
    blend->SetSourceFactor(eSource);
    blend->SetDestFactor(eDest);
    return blend;
}

}  // namespace XSTest
