#pragma once
// An entity at a place of the caller's choosing that answers "Pos2" (no comment once told not to
// answer): the owner of the activities that the camera tests, fuzzer and benchmarks set up.

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/BaseEntity.h"

#include "XMath/XVector2.h"

namespace CameraTest {

class PlacedEntity : public BaseEntity
{
public:
    explicit PlacedEntity(const XVector2f& where) : position(where) {}

    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC != kFourCC_Pos2) return;
        if (answers) {
            Trackable::WriteVector2(data, position);
        } else {
            Trackable::AnswerNoComment(data);
        }
        Trackable::MarkComplete(data);
    }

    XVector2f position;
    bool answers = true;
};

}  // namespace CameraTest
