#pragma once
// What a gravestone or barrel does when the physics sensors report a contact (the barrel sensor's
// tokens "Obstacle", "Payload" and "Destroy"; "Gravestone" has no handler). Each handler appends
// interactions to the physics manager and answers false: the contact keeps its physical response.

struct Penetration;

class GravestoneSensor
{
public:
    // Impacts stronger than this make a sound.
    static constexpr float kSoundIntensity = 0.3f;
    // What a positive adjusted value becomes for the other side.
    static constexpr float kPayloadValue = 100.0f;

    // On the gravestone's own body; in a game that is not a network game an impact above 0.3 is
    // appended once more for the sound interaction bot.
    static bool OnObstacle(Penetration& record);
    // As it came for the gravestone; then, with a positive adjusted value made 100, swapped for the
    // other side; the record is swapped back.
    static bool OnPayload(Penetration& record);
    // For the barrel destruction bot, which destroys the barrel in its next update.
    static bool OnDestroy(Penetration& record);
};
