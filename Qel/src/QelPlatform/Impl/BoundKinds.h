#pragma once
// The kinds whose codes every target caches when it is bound to the dictionary
// (DataDictImpl::Bind), in binding order. A platform configuration must define each of them.

#include <cstdint>
#include <iterator>
#include <string_view>

namespace QelPlatform {

inline constexpr const char* kBoundKindNames[] = {
    "DialogAck",
    "TranslationAck",
    "BridgeOpenReq",
    "BridgeKillReq",
    "PortalOpenReq",
    "PortalKillReq",
    "PortalSetOnlinePresence",
    "PortalAwardAchievements",
    "PortalReadAchievements",
    "PortalGivePlayerAwards",
    "PortalOnlineAccessReq",
    "PortalOnlineMultiAccessReq",
    "PortalLeaderboardsAccessReq",
    "PortalWriteMultiLeaderboard",
    "PortalWriteLeaderboard",
    "PortalReadLeaderboard",
    "PortalReadLeaderboardRst",
    "PortalPromptLoginReq",
    "PortalTextVerify",
    "PortalPostSocialNetworkLink",
    "FinderAnnounceReq",
    "FinderDiscoverReq",
    "FinderKillReq",
    "FinderCanAdvertise",
    "ConfabOpenReq",
    "ConfabData",
    "ConfabKillReq",
    "ConfabReservationReq",
    "ConfabReservationRst",
    "ConfabVoiceEnable",
    "ConfabVoiceSetMicMode",
    "ConfabVoiceSetMuted",
    "ConfabVoiceSetMicOffDelay",
    "ConfabVoiceUseSpeakers",
    "ConfabVoiceUseHeadset",
    "ConfabVoiceActivateMicrophone",
    "ConfabMatchData",
    "UmpireOpenReq",
    "UmpireKillReq",
    "UmpireEnterPlay",
    "UmpireLeavePlay",
    "TargetInsertRival",
    "TargetRemoveRival",
    "TargetSetNamedValue",
    "TargetConfabRst",
    "TargetUpdateInvolved",
    "ListDLCEnumReq",
    "AchievementsReq",
    "InvitesReq",
    "InviteToLobby",
    "InviteCheck",
    "CheckForInvitesReq",
    "GamerDetailsReq",
    "CommunitySessionsReq",
    "VoiceChannelSelectorReq",
    "NewsDataSend",
    "NewsDataRecv",
    "NewsDataCheck",
    "NewsDataCheckStop",
    "FriendListReq",
    "OskOpenReq",
    "OskDataDen",
    "OskKillReq",
    "VideoRecordingOpenReq",
    "VideoRecordingStartReq",
    "VideoRecordingStopReq",
    "VideoRecordingProhibitReq",
    "VideoRecordingAddMetadataReq",
    "GameLiveStreamingOpenReq",
    "GameLiveStreamingPauseReq",
    "GameLiveStreamingResumeReq",
    "SendRoomMessageReq",
    "RecvRoomMessageReq",
    "VoiceResponseOpenReq",
    "VoiceResponseStartReq",
    "VkInputOpenAck",
    "VkInputDataSyn",
    "VkInputKillAck",
    "StorageOpenReq",
    "StorageOpenAck",
    "StorageEnumReq",
    "StorageEnumAck",
    "StorageLoadReq",
    "StorageLoadAck",
    "StorageSaveReq",
    "StorageSaveAck",
    "PartyMembersReq",
    "InviteParty",
    "LeaderboardsEnumReq",
    "ControllerConnection",
};

inline constexpr uint32_t kBoundKindCount = static_cast<uint32_t>(std::size(kBoundKindNames));

// The index of a bound kind in kBoundKindNames, for the code tables that Bind fills; kBoundKindCount
// for a name that is none. Meant for constants: static_assert that the index is below the count.
constexpr uint32_t BoundKindIndex(std::string_view kind)
{
    for (uint32_t i = 0; i < kBoundKindCount; ++i)
        if (kind == kBoundKindNames[i]) return i;
    return kBoundKindCount;
}

}  // namespace QelPlatform
