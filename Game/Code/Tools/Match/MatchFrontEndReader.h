#pragma once
// The menus' player's view of the running front end, read through its public accessors between
// two loop passes: the screen stack's top, the dialogs over it (the standard dialogs and the text
// input stand under the GUI's root grid, off the stack), whether a change runs, and the focus of
// the player's GUI user (the principal's; before the title has one, the keyboard's first user).

#include "Match/MatchFrontEnd.h"

#include <cstdint>
#include <string>

class MatchFrontEndReader : public IMatchFrontEnd
{
public:
    std::string GetTopName() const override;
    bool IsSettled() const override;
    bool DoesTopShow(const std::string& key) const override;
    bool IsFocusOn(const std::string& item) const override;
    std::string DescribeFocus() const override;
    std::string CheckTopLayout() const override;

    // The name of a screen or dialog id among those the front end knows; its id in hex
    // otherwise.
    static std::string NameScreen(uint32_t uId);
};
