#pragma once
// The rope planner: it accepts every route at once and does no search of its own, so a rope
// relocation is judged by its utility score alone. It keeps two blocks of six rope parameters:
// those of the rope move being carried out and those chosen by the last accepted path; each is
// only ever copied into the other. One instance, held by the turn processor.

#include "Grubs/AI/AIPathPlanner.h"

class AIRopeMan final : public AIPathPlanner
{
public:
    static constexpr int kNumParameters = 6;

    // A second planner reports "AIRopeMan already instanced!".
    AIRopeMan();
    ~AIRopeMan() override;
    AIRopeMan(const AIRopeMan&) = delete;
    AIRopeMan& operator=(const AIRopeMan&) = delete;

    static AIRopeMan* GetInstance() { return c_pTheInstance; }

    bool Start(float fFromX, float fFromY, float fToX, float fToY) override;
    // Finished at once; bFound is left as it is.
    bool Step(bool& bFound) override;
    // The rope parameters become the chosen ones.
    bool BuildPath() override;
    // Back to idle: the planner keeps no search of its own, so there is nothing to clear.
    void Reset() {}
    // The rope move begins: the chosen parameters become the rope parameters. The order is the
    // move command's and changes nothing.
    void StartRope(int /*order*/);

    const float* GetRopeParameters() const { return m_afRope; }
    float* GetRopeParameters() { return m_afRope; }
    const float* GetChosenParameters() const { return m_afChosen; }

private:
    float m_afRope[kNumParameters] = {};
    float m_afChosen[kNumParameters] = {};

    static inline AIRopeMan* c_pTheInstance = nullptr;
};
