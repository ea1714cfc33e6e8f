#pragma once
// Whether the crew battleground section is on show: the battleground main screen sets the flag
// while it exists, and the front end's dialogs take the battleground's backing panel meanwhile.

namespace BattlegroundSection {

bool IsActive();
void SetActive(bool bActive);

}  // namespace BattlegroundSection
