#pragma once
// The two small integers through which a flow logic and its parent talk (BaseFlowLogic.h).
//
// A flow logic's signal moves Born -> Prepare -> Init -> Play -> Playing -> Leave -> Dead; the
// parent sets Prepare and Play, the logic itself the others, and Dead is final. A flow ender's
// signal is the verdict on the logic's phase; anybody may set it, everybody reads it, and Abort is
// final. Older notes call Prepare the "flow start" and Play the "go-ahead", and name the ender's
// Stop "restart requested" and its Abort "stop".

#include <cstdint>

enum eFlowSignal : int32_t
{
    kSignal_Born = 1,     // constructed; waiting for its ender
    kSignal_Prepare = 2,  // the parent gave the ender; the logic prepares itself
    kSignal_Init = 3,     // prepared; ready to play
    kSignal_Play = 4,     // the parent asks it to play
    kSignal_Playing = 5,  // in play
    kSignal_Leave = 6,    // leaving; tidying up
    kSignal_Dead = 7,     // finished; never left
};

enum eFlowEnderSignal : int32_t
{
    kSignal_None = 0,   // undecided: the phase goes on
    kSignal_Redo = 1,   // over without a single winner
    kSignal_Stop = 2,   // over at once (the in-game menu); no result
    kSignal_Done = 3,   // over, with its result recorded
    kSignal_Abort = 4,  // over because the match is being left; final
};

inline bool IsFlowSignal(int32_t nSignal)
{
    return nSignal >= kSignal_Born && nSignal <= kSignal_Dead;
}

inline bool IsFlowEnderSignal(int32_t nSignal)
{
    return nSignal >= kSignal_None && nSignal <= kSignal_Abort;
}
