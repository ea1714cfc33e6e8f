#pragma once
// What the front end reads of the game server's documents: a named document of a gamer (a
// statistics document such as "PlayerStats"), fetched through the server data cache and handed
// back as a configuration tree. Each fetch answers at once and is asked again on a later frame
// while it is under way. The web services implement it as the class CLSID_ServerDocuments;
// without it no document arrives, and a screen that needs one goes back.
//
// A document comes from outside the program: its readers check every value they take from it.

#include "QelPlatform/Gamer.h"

#include "QelScript/Datum.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_ServerDocuments = QelMakeGuid("{47D00086-BDA2-48C5-911C-3D0E9CECC6C8}");
inline constexpr GUID IID_IServerDocuments = QelMakeGuid("{8762B81E-4F13-44EE-95C3-72956BE5A2EA}");

class IServerDocuments : public IXUnknown
{
public:
    static constexpr int32_t kFetch_Ready = 1;
    static constexpr int32_t kFetch_Failed = -1;

    // The gamer's document of the name: kFetch_Ready with the document in Document, kFetch_Failed
    // when none came (Document empty), another value while it is fetched.
    virtual int32_t Fetch(const QelPlatform::Gamer& gamer, const char* pszName, QelPtr<QelScript::Datum>& Document) = 0;
    // Drops the cached documents of the name, so that the next fetch asks the server again.
    virtual void Forget(const char* pszName) = 0;
};
