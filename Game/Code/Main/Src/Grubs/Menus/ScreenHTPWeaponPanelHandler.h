#pragma once
// The weapons topic of how to play ("ScreenHTPWeaponPanel"): the equipment panel's places
// ("WeaponButton%02d", placed as the panel's first layout places them), each showing its weapon
// when the weapon is in the game, and under them the name ("WeaponName") and the explanation
// ("WeaponExplanation", with the keys the player has bound) of the weapon the player highlights;
// anything else highlighted hides both. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "XBase/XString.h"

#include <cstdint>

class ScreenHTPWeaponPanelHandler : public FeBaseScreenHandler
{
public:
    static constexpr float kChangeSeconds = 0.3f;
    static constexpr const char* kExplanationPrefix = "Gui.HowToPlay.Weapons";

    ScreenHTPWeaponPanelHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;

    // The explanation's key of a prompt key ("Gui.WeaponPanel.Bazooka.Prompt" gives
    // "Gui.HowToPlay.WeaponsBazooka"): the part between the last two dots, the ".Prompt" suffix cut
    // first. Empty for a key without such a part (too short, no dot after the first character).
    static XString ExplanationKeyOf(const char* pszPromptKey);

private:
    friend class FeBaseScreenHandler;  // its EventFunctionOf calls OnGuiEvent

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The name and the explanation of the highlighted item's weapon, or neither.
    void ShowHighlighted(const Gui::BaseItemImpl* pHighlighted);
};
