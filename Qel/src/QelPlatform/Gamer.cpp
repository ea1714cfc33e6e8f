/*
 * Builds a gamer with null login and portal, then marks it running so it counts as attached.
 */
#include "QelPlatform/Gamer.h"

namespace QelPlatform {

Gamer MakeTestGamer(uint64_t uGamerCode, const char* pszName)
{
    const Handle<GamerImpl> gamer = GamerImpl::Create(Handle<LoginImpl>(), nullptr, uGamerCode, XString(pszName));
    gamer->SetResult(kResult_Running);
    return Gamer(gamer);
}

}  // namespace QelPlatform
