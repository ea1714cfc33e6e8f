#pragma once
// Class identifiers of the match flow classes that match specifications name: the match builder
// stores them, the game flow creates the flow objects from them, and the flow classes register
// their class records under them. They are part of every stored specification and never change.
// BaseGrubPlacerLogic's identifier is our own.

#include "XBase/QelGuid.h"

inline constexpr GUID CLSID_BaseMatchLogic = QelMakeGuid("{4644A97A-B7C4-4673-AE18-59724A61F382}");
inline constexpr GUID CLSID_BaseMatchEnder = QelMakeGuid("{5E4591C7-E112-4991-8BF8-04D01E3DBCFA}");
inline constexpr GUID CLSID_BaseRoundLogic = QelMakeGuid("{5999F1E0-8061-4949-9A46-2A45DAAF453D}");
inline constexpr GUID CLSID_BaseRoundEnder = QelMakeGuid("{230F8D83-7DFF-42C6-BDCD-ADCDF4E89009}");
inline constexpr GUID CLSID_TurnLogic = QelMakeGuid("{2C401AFA-ECEC-47A4-AF5C-6B7B1C8C933A}");
inline constexpr GUID CLSID_BaseTurnEnder = QelMakeGuid("{6F983133-7A70-4EDD-8F2A-552DB254EA19}");
inline constexpr GUID CLSID_BaseBriefLogic = QelMakeGuid("{E6CA6DB0-3975-4072-B8E4-1DEA659E6EB5}");
inline constexpr GUID CLSID_RoundEndScreenWithTally = QelMakeGuid("{6A7DA204-259B-4BB9-807A-977EDC44923D}");
inline constexpr GUID CLSID_BaseGrubPlacerLogic = QelMakeGuid("{867A0392-9010-42EF-8BB4-748E85CCAD00}");
