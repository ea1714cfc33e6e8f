/*
 * Resets a fibre to the entry of one function, its frame beginning at slot 0.
 */
#include "QelScript/Fibre.h"

namespace QelScript {

void Fibre::Start(uint32_t uFunction)
{
    const Chunk::Function& function = pScript->chunk.GetFunctions()[uFunction];
    frames.assign(1, CallFrame{uFunction, function.uOffset, 0});
    stack.SetTop(function.GetFrameSize());
}

}  // namespace QelScript
