#pragma once
// A singleton of game helpers that holds no state. The program's start sets its instance pointer
// (Create) and its end clears it (Destroy); nothing else reads the pointer.

class Spurious
{
public:
    // Points the instance at the one static object; reports "c_pTheInstance == 0" when it is set.
    static void Create();
    // Clears the pointer; reports "c_pTheInstance != 0" when it is already empty.
    static void Destroy();
    static Spurious* GetInstance() { return c_pTheInstance; }

private:
    static Spurious* c_pTheInstance;
};
