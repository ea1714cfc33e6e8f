#pragma once
// Class identifiers of the match flow classes: match specifications name the flow logic, ender,
// briefing and screen classes of a match and of each round by them, the game flow creates the
// flow objects from them, and the flow classes register their class records under them. They are
// part of every stored specification and never change. BaseGrubPlacerLogic's identifier is our
// own.

#include "XBase/QelGuid.h"

inline constexpr GUID CLSID_BaseFlowLogic = QelMakeGuid("{3372F724-C240-4830-A92A-39DB4371A951}");
inline constexpr GUID CLSID_BaseFlowEnder = QelMakeGuid("{FE5D023E-D458-40A8-AE0C-342568C3751A}");
inline constexpr GUID CLSID_BaseMatchLogic = QelMakeGuid("{4644A97A-B7C4-4673-AE18-59724A61F382}");
inline constexpr GUID CLSID_BaseMatchEnder = QelMakeGuid("{5E4591C7-E112-4991-8BF8-04D01E3DBCFA}");
inline constexpr GUID CLSID_BaseRoundLogic = QelMakeGuid("{5999F1E0-8061-4949-9A46-2A45DAAF453D}");
inline constexpr GUID CLSID_BaseRoundEnder = QelMakeGuid("{230F8D83-7DFF-42C6-BDCD-ADCDF4E89009}");
inline constexpr GUID CLSID_BaseTurnLogic = QelMakeGuid("{9D995382-C2F3-4A25-9886-CC5FDD3E15DF}");
inline constexpr GUID CLSID_BaseTurnEnder = QelMakeGuid("{6F983133-7A70-4EDD-8F2A-552DB254EA19}");
inline constexpr GUID CLSID_TurnLogic = QelMakeGuid("{2C401AFA-ECEC-47A4-AF5C-6B7B1C8C933A}");
inline constexpr GUID CLSID_RoundEnderCrates = QelMakeGuid("{98678F0B-974A-40CB-868B-5E9C295A5D54}");
inline constexpr GUID CLSID_RoundEnderFastest = QelMakeGuid("{8B719BDB-4E8D-4119-8CCD-F511B3D8E9DA}");
inline constexpr GUID CLSID_BaseBriefLogic = QelMakeGuid("{E6CA6DB0-3975-4072-B8E4-1DEA659E6EB5}");
inline constexpr GUID CLSID_RoundEndScreen = QelMakeGuid("{51A7F1DE-1744-48CF-984D-2A247591AAC5}");
inline constexpr GUID CLSID_RoundEndScreenWithTally = QelMakeGuid("{6A7DA204-259B-4BB9-807A-977EDC44923D}");
inline constexpr GUID CLSID_PuzzleRoundEndScreen = QelMakeGuid("{936B1407-A63A-4D57-A412-4DA5A13490FE}");
inline constexpr GUID CLSID_CampaignRoundEndScreen = QelMakeGuid("{F5085C4B-FD40-4B7B-AD92-F677AE610D73}");
inline constexpr GUID CLSID_KnockOutHelper = QelMakeGuid("{17CBB01B-B844-4EB0-95AE-0841AA03A7A5}");
inline constexpr GUID CLSID_UISettings = QelMakeGuid("{DA26FE87-B0CD-42FD-8AF5-D8CC905DFCB8}");
inline constexpr GUID CLSID_TeamLogic = QelMakeGuid("{00C6BEC0-CF31-4DA6-A130-96BCA7DA845E}");
inline constexpr GUID CLSID_TallyMan = QelMakeGuid("{B2D302E2-5A57-44B2-BD41-C2A64CDC2A45}");
inline constexpr GUID CLSID_StatsMan = QelMakeGuid("{21231F5F-013C-438C-9FDA-76A357C7B5AE}");
inline constexpr GUID CLSID_BaseTurnStats = QelMakeGuid("{A02764ED-8463-4503-AC6E-0C80B531C7B4}");
inline constexpr GUID CLSID_BaseRoundStats = QelMakeGuid("{8114A115-2DCA-44DE-9617-0ADC8ECB602C}");
inline constexpr GUID CLSID_BaseMatchStats = QelMakeGuid("{23650B37-8EA1-40E5-81C0-ECE585AE2D3E}");
inline constexpr GUID CLSID_ReplayMan = QelMakeGuid("{034F0835-3708-4E02-9775-A754ADD3D166}");
inline constexpr GUID CLSID_BaseGrubPlacerLogic = QelMakeGuid("{867A0392-9010-42EF-8BB4-748E85CCAD00}");
