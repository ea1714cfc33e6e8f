#pragma once
// What a computer player hears of the gadget it drives: three notices that the gadget kinds send
// (the gadget responded to the player's input, the gadget's action finished, and a third notice).
// The AI's real-time processor and its shot simulator implement it; a gadget holds at most one,
// set through the gadget manager, outside its live run. It is not a payload watcher and never
// enters the payload watcher cache.

class GadgetWatcher
{
public:
    virtual void OnResponded() = 0;
    virtual void OnFinished() = 0;
    virtual void OnThirdNotice() = 0;

protected:
    ~GadgetWatcher() = default;
};
