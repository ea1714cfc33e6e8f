#pragma once
// The commands of the computer player's turn processor (AIProcessor). A command is a 32-bit code:
// its category shifted left by 12 bits, plus its index within the category. A command with a
// parameter finds it one entry below itself on the stack and pops both.
//
// The numbering has gaps (0x1008, 0x2003, 0x2006-0x2009, 0x3002, 0x3003, 0x4003-0x4007, 0x400c,
// 0x400d, 0x5002): those codes are never pushed and keep no name, but the numbers of the others
// stay where they are. No code is 0 or -1, so a fresh processor sees every command's first update.

#include <cstdint>

// Who runs a category: Think and Debug the think step (AIProcessor::Update), the others the
// real-time step (AIProcessor::RealtimeUpdate).
enum eAICategory : uint32_t
{
    kAICategory_Think = 1,
    kAICategory_Wait = 2,
    kAICategory_Move = 3,
    kAICategory_Pad = 4,
    kAICategory_Shot = 5,
    kAICategory_Debug = 6,
};

inline constexpr uint32_t kAICategoryShift = 12;

constexpr uint32_t AICommandCategory(uint32_t uCode)
{
    return uCode >> kAICategoryShift;
}

// The parameter each command takes, if any, is named in brackets.
enum eAICommand : uint32_t
{
    kAICommand_Think_Reset = 0x1000,
    kAICommand_Think_Search = 0x1001,
    kAICommand_Think_NoSearch = 0x1002,
    kAICommand_Think_PickEquip = 0x1003,
    kAICommand_Think_TestPassTurn = 0x1004,
    kAICommand_Think_TestGrubSelect = 0x1005,
    kAICommand_Think_TestEquip = 0x1006,  // [equipment id]
    kAICommand_Think_ForbidUtilities = 0x1007,
    kAICommand_Think_FindBestShot = 0x1009,
    kAICommand_Think_RedoFindBestShot = 0x100a,
    kAICommand_Think_FindNextShot = 0x100b,
    kAICommand_Think_CrateSearch = 0x100c,
    kAICommand_Think_CheckUnderPhysObj = 0x100d,
    kAICommand_Think_AssessSituation = 0x100e,
    kAICommand_Think_Start = 0x100f,
    kAICommand_Think_RetreatQuick = 0x1010,
    kAICommand_Think_RetreatFull = 0x1011,
    kAICommand_Think_Dynamite = 0x1012,
    kAICommand_Think_ScoreDynamiteWalk = 0x1013,
    kAICommand_Think_ChooseShot = 0x1014,
    kAICommand_Think_FindEscapeRoute = 0x1015,
    kAICommand_Think_FindWaterBuckets = 0x1016,

    kAICommand_Wait_GrubIdle = 0x2000,
    kAICommand_Wait_EquipDeployed = 0x2001,
    kAICommand_Wait_DetonationTime = 0x2002,
    kAICommand_Wait_OneSecond = 0x2004,
    kAICommand_Wait_OneUpdate = 0x2005,
    kAICommand_Wait_GadgetResponded = 0x200a,
    kAICommand_Wait_AttachGadgetWatcher = 0x200b,
    kAICommand_Wait_GrubIdle_ReleaseInputs = 0x200c,
    kAICommand_Wait_GrubNotOnGround = 0x200d,
    kAICommand_Wait_GrubOnGround_ReleaseInputs = 0x200e,
    kAICommand_Wait_FacingRight = 0x200f,
    kAICommand_Wait_FacingLeft = 0x2010,
    kAICommand_Wait_GrubSelectReady = 0x2011,
    kAICommand_Wait_InTurn = 0x2012,

    kAICommand_Move_WalkLeft = 0x3000,   // [node]
    kAICommand_Move_WalkRight = 0x3001,  // [node]
    kAICommand_Move_JumpLeft = 0x3004,   // [node]
    kAICommand_Move_JumpRight = 0x3005,  // [node]
    kAICommand_Move_FlipLeft = 0x3006,   // [node]
    kAICommand_Move_FlipRight = 0x3007,  // [node]
    kAICommand_Move_JetPack = 0x3008,
    kAICommand_Move_Rope = 0x3009,
    kAICommand_Move_ShotWalk = 0x300a,
    kAICommand_Move_RetreatWalk = 0x300b,
    kAICommand_Move_CrateWalk = 0x300c,
    kAICommand_Move_Dig = 0x300d,
    kAICommand_Move_CheckResult = 0x300e,  // [node]

    kAICommand_Pad_PressLeft = 0x4000,
    kAICommand_Pad_ReleaseLeft = 0x4001,
    kAICommand_Pad_PressRight = 0x4002,
    kAICommand_Pad_PressJump = 0x4008,
    kAICommand_Pad_ReleaseJump = 0x4009,
    kAICommand_Pad_PressFire = 0x400a,
    kAICommand_Pad_ReleaseFire = 0x400b,
    kAICommand_Pad_PressTargetSelect = 0x400e,
    kAICommand_Pad_ReleaseTargetSelect = 0x400f,
    kAICommand_Pad_PressGrubSelectSelect = 0x4010,
    kAICommand_Pad_ReleaseGrubSelectSelect = 0x4011,
    kAICommand_Pad_PressGrubSelectCycle = 0x4012,
    kAICommand_Pad_ReleaseGrubSelectCycle = 0x4013,
    kAICommand_Pad_CancelHotseat = 0x4014,
    kAICommand_Pad_PressFuseNext = 0x4015,
    kAICommand_Pad_ReleaseFuseNext = 0x4016,

    kAICommand_Shot_SelectEquip = 0x5000,
    kAICommand_Shot_SetFuseTime = 0x5001,
    kAICommand_Shot_SelectParachute = 0x5003,
    kAICommand_Shot_TakeShot = 0x5004,
    kAICommand_Shot_TakeSecondShot = 0x5005,
    kAICommand_Shot_Aim = 0x5006,
    kAICommand_Shot_AdjustAim = 0x5007,
    kAICommand_Shot_PowerUp = 0x5008,
    kAICommand_Shot_FaceShotDirection = 0x5009,
    kAICommand_Shot_Target = 0x500a,
    kAICommand_Shot_SetAirRaidDirection = 0x500b,
    kAICommand_Shot_SetElectromagnetMode = 0x500c,
    kAICommand_Shot_GrubSelectTarget = 0x500d,
};
