#pragma once
// What the random landscape screen uses of a user landscape made in the landscape editor: its
// objects with their water data and its four land layers, read from the landscape's file, handed
// to and taken from the preview exchange, turned into a preview record's placement lists, and put
// into the world. The landscape editor implements it as the class CLSID_UserLandscapeData, found
// through the object manager; without it no user landscape can be loaded or shown.

#include "Grubs/Menus/RandomLandPreviewTransfer.h"

#include "XBase/IXUnknown.h"

#include <cstdint>
#include <span>

class PreviewLandData;

inline constexpr GUID CLSID_UserLandscapeData = QelMakeGuid("{E2C94F07-3B58-4A1D-8F6E-70B2D5C1A934}");
inline constexpr GUID IID_IUserLandscapeData = QelMakeGuid("{7F41B2E8-C06D-4953-A2B7-18E9F4D60C25}");

class IUserLandscapeData : public IXUnknown
{
public:
    // The file's kind word: a plain landscape, or one with an extra block that is skipped.
    static constexpr uint32_t kKind_Plain = 1;
    static constexpr uint32_t kKind_Extended = 0x80;

    // No objects, no water, no land.
    virtual void Clear() = 0;
    // A user landscape file whole: the kind word, the objects, their water and the land layers.
    // False (and cleared) for anything else.
    virtual bool Read(std::span<const uint8_t> File) = 0;
    // The theme's name hash and the cavern flag the file holds.
    virtual uint32_t GetThemeHash() = 0;
    virtual bool IsCavern() = 0;
    // The land as the exchange carries it (packed layers, objects in their stream form), and the
    // land another machine sent; SetLand is false (and cleared) for a land it cannot take.
    virtual bool GetLand(RandomLandPreviewTransfer::Land& Out) = 0;
    virtual bool SetLand(const RandomLandPreviewTransfer::Land& Land) = 0;
    // The objects' placements into the record's lists.
    virtual void ConvertTo(PreviewLandData& Data) = 0;
    // The landscape rebuilt from the land layers, dynamic water rebuilt when there is water, and
    // every object placed.
    virtual void PlaceAll() = 0;
};
