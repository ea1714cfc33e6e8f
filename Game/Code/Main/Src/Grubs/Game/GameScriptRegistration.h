#pragma once
// The game's side of the script runtime's start and stop: whoever starts the runtime for a match
// installs this table first (QelScript::SetGameScriptRegistration).

#include "QelScript/Runtime.h"

const QelScript::GameScriptRegistration& GetGameScriptRegistration();
