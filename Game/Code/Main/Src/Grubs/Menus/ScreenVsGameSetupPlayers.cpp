// The versus set-up screen's players who join a match: profile teams, guests and computer teams.

#include "Grubs/Menus/ScreenVsGameSetupHandler.h"

#include "Grubs/Match/UserMatchParameters.h"

#include <cstdio>
#include <string_view>

namespace Ump = UserMatchParameters;

void ScreenVsGameSetupHandler::StripGuestSuffixes()
{
    for (uint8_t uSlot = 0; uSlot < Ump::GetNumTeams(); ++uSlot) {
        if (!Ump::IsSlotGuest(uSlot)) continue;
        const uint32_t uPeep = Ump::GetSlotGuestPeep(uSlot);
        for (uint32_t uPlace = 0; uPlace < kMaxGuests; ++uPlace) {
            if (m_GuestPeeps[uPlace] != uPeep || !m_GuestSuffixed[uPlace]) continue;
            // Mended: only the suffix the set-up gave is taken off, once; real characters of a
            // name stay however many matches follow.
            char szSuffix[8];
            std::snprintf(szSuffix, sizeof szSuffix, " %u", uPlace + 1);
            UserTeamData team(*Ump::GetTeam(uSlot));
            for (uint8_t uGrub = 0; uGrub < team.GetNumGrubs(); ++uGrub) {
                UserGrubEntry grub = team.GetGrub(uGrub);
                const std::string_view name(grub.Name.CStr());
                if (name.size() > std::strlen(szSuffix) && name.ends_with(szSuffix)) {
                    grub.Name = XString(std::string(name.substr(0, name.size() - std::strlen(szSuffix))).c_str());
                    team.SetGrub(uGrub, grub);
                }
            }
            Ump::SetTeam(uSlot, team);
            m_GuestSuffixed[uPlace] = false;
        }
    }
}
