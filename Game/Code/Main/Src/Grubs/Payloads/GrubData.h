#pragma once
// The creature tuning: one tree read from "scripts:/Scripts/Grub.txt", which the creature manager
// loads when it starts and creature code reads by key. Which keys there are belongs to the
// creature code; this holds the tree and reads it.
//
// Readers report a failed read ("XSUCCEEDED(Result)", after the reader's own text) and leave the
// output as the caller preset it; without a tree they report "g_Data != 0" instead.

#include "QelScript/Datum.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

class GrubData
{
public:
    // Reads the file; the new tree replaces the one held. A file that is missing or does not read
    // is reported ("g_Data != 0") and leaves no tree.
    static void Load();
    // Lets the tree go.
    static void Release();
    static const QelScript::Datum* GetTree();

    static HRESULT GetNumber(const char* pszKey, float& fOut);
    static HRESULT GetInteger(const char* pszKey, int32_t& nOut);
    // From the children "x" and "y" (and "z").
    static HRESULT GetVector2(const char* pszKey, XVector2f& vOut);
    static HRESULT GetVector3(const char* pszKey, XVector3f& vOut);
};
