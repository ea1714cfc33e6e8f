/*
 * Builds and sends a gamer's request page, and reduces a request's result to the four states a
 * menu handles.
 */
#include "Grubs/Menus/MenuRequests.h"

#include "Grubs/Online/Platform.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Portal.h"

namespace MenuRequests {

QelPlatform::Gopher SendForGamer(const char* pszKind, int32_t nGuiUser)
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(nGuiUser).GetGamer();
    QelPlatform::DataPage page = Platform::GetMatron().CreatePage(pszKind);
    page.CheckedSet("GamerCode", gamer.GetGamerCode());
    return QelPlatform::Gopher::Request(Platform::GetPortal(), page);
}

QelResult StateOf(const QelPlatform::Gopher& request)
{
    // Tested before the result is read, so an empty gopher is never asked for one.
    if (!request) return kResult_Failure;
    const QelResult Result = request.GetResult();
    if (Result == kResult_Pending || Result == kResult_Running || Result == kResult_Success) return Result;
    return kResult_Failure;
}

}  // namespace MenuRequests
