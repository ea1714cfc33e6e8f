#pragma once
// What the menus' player asks of the front end between two loop passes: which screen or dialog
// stands on top, whether it takes keys now, and where the player's focus is. The harness acts
// only by keys; MatchFrontEndReader answers from the running game, tests from a front end of
// their own.

#include <string>

class IMatchFrontEnd
{
public:
    virtual ~IMatchFrontEnd() = default;

    // The screen on top of the stack, or the dialog over it, by name ("" when nothing stands;
    // a screen the harness cannot name is given by its id).
    virtual std::string GetTopName() const = 0;
    // The top takes keys: no screen change runs and the player's input is not locked.
    virtual bool IsSettled() const = 0;
    // The top (the dialog, else the screen) or an item inside it shows the text of the key.
    virtual bool DoesTopShow(const std::string& key) const = 0;
    // The player's focus is on the item: its name, or a text key whose text it (or an item
    // inside it) shows.
    virtual bool IsFocusOn(const std::string& item) const = 0;
    // The focus item, for messages ("" without one).
    virtual std::string DescribeFocus() const = 0;
    // The first fault of the top's layout ("" when it has none): an item drawn outside the
    // window, a focused button without the focused look, a text shown as the "!" of one too large.
    virtual std::string CheckTopLayout() const = 0;
};
