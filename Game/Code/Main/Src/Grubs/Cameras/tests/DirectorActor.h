#pragma once
// An actor as the director's tests, fuzz targets and benchmarks need one: an entity with an actor
// record, a place and a trigger radius, that logs the codes it is poked with.

#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/Trackable.h"

#include <cstring>
#include <string>
#include <vector>

namespace DirectorTest {

// An actor as creatures and payloads are one: its record answers and takes the actor codes;
// "Pos3", "Pos2" and "TRad" come from its place (a payload's radius only when it has one).
class TestActor : public Trackable
{
public:
    TestActor(uint32_t uType, XVector3f where = {0.0f, 0.0f, 0.0f})
    {
        state.Reset();
        state.m_uType = uType;
        position = where;
    }

    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (uFourCC == kFourCC_Pos3) {
            Trackable::WriteVector3(data, position);
        } else if (uFourCC == kFourCC_Pos2) {
            Trackable::WriteVector2(data, {position.x, position.y});
        } else if (uFourCC == kFourCC_TRad && radius > 0.0f) {
            Trackable::WriteFloat32(data, radius);
        } else if (uFourCC == kFourCC_TRad) {
            Trackable::AnswerNoComment(data);
            return;
        } else {
            state.Peek(uFourCC, data);
            return;
        }
        Trackable::MarkComplete(data);
    }

    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t) override
    {
        if (logging) {
            char code[5] = {};
            std::memcpy(code, &uFourCC, 4);
            pokes.emplace_back(code);
        }
        state.Poke(uFourCC, data);
    }

    // The pokes other than the scene slot's.
    std::vector<std::string> Orders() const
    {
        std::vector<std::string> orders;
        for (const std::string& poke : pokes)
            if (poke != "Scen") orders.push_back(poke);
        return orders;
    }

    void Look(XVector3f direction)
    {
        state.m_LookDirection[0] = direction.x;
        state.m_LookDirection[1] = direction.y;
        state.m_LookDirection[2] = direction.z;
    }

    ActorState state{};
    XVector3f position{};
    float radius = 0.0f;
    bool logging = true;
    std::vector<std::string> pokes;
};

}  // namespace DirectorTest
