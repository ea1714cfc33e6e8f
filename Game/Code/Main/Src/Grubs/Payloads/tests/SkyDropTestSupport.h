#pragma once
// The world of the payloads dropped from the sky that explode where they strike (the monolith,
// the bunker buster): the payload manager's world with the kind's class in the program, a turn
// with its water far below and an explosion manager, and the trees and bodies a test makes.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/World/ExplosionMan.h"

#include <vector>

namespace PayloadTest {

class SkyDropTest : public PayloadManTest
{
protected:
    void StartWorld(QelClass& kind)
    {
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(kind);
        StartManager();
        explosions = new ExplosionMan();
        explosions->Start();
        TakeChecks();
    }
    void TearDown() override
    {
        for (AvatarHandle& body : bodies) body.Release();
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    // A body of another owner that the sensor sees as the token.
    AvatarHandle Body(uint32_t uSensor, const char* pszToken, XVector2f vAt)
    {
        AvatarHandle body = MakeBody(kAS_Circle, vAt, 1.0f);
        body.SetResponse(uSensor, StaticToken::Get(pszToken));
        bodies.push_back(body);
        return body;
    }

    uint32_t Explosions() const { return explosions->GetNumExplosions(); }
    ExplosionRecord LastExplosion() const { return explosions->GetRecord(Explosions() - 1); }

    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> trees;
    std::vector<AvatarHandle> bodies;
};

}  // namespace PayloadTest
