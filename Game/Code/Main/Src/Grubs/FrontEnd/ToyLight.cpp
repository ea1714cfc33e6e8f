/*
 * Obeys one command, "UpdateLook", by setting the light's position again to the value it reads
 * back; other or null text fails.
 */
#include "Grubs/FrontEnd/ToyLight.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyLight, ToyMoody, XEntityClass, &CLSID_ToyLight);

HRESULT ToyLight::CustomCommand(const char* pszCommand, const char*)
{
    if (!pszCommand || std::strcmp(pszCommand, "UpdateLook") != 0) return E_FAIL;
    const XVector3f position = GetPosition();
    SetPosition(position.x, position.y, position.z);
    return S_OK;
}
