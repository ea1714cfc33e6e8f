#pragma once
// The system part of the Steam target: on the worker it serves the requests that are neither
// online play nor storage. Today: the list of installed content packs ("ListDLCEnumReq").
//
// Content packs are the folders of "root:/DLC/" whose names hold no dot, listed sorted by name
// (the order a directory is read in means nothing). A pack is "Valid" only when its folder holds
// the pack manifest (ContentPackManifest.h); the others are listed, reported once each and never
// valid, so a stray folder never has its scripts mounted. The folder is resolved on the game
// thread when the target is made (the drive table belongs to that thread).

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/SystemImpl.h"

#include <string>

namespace QelPlatform {

class SwitchImpl;

class SystemSteam : public SystemImpl
{
public:
    // The common set-up over the target's settings and the shared tree; answers go to the
    // switch's game pipe. The content folder is "root:/DLC/" resolved now (none when the drive
    // is not mounted).
    static Handle<SystemSteam> Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                      const QelPtr<QelScript::Datum>& sharedTree, SwitchImpl& owner);

    bool HandlePage(const Handle<DataPageImpl>& page) override;

    // The host folder the packs are listed from, ending in "/"; empty lists none.
    const std::string& GetContentFolder() const { return m_ContentFolder; }
    void SetContentFolder(std::string folder) { m_ContentFolder = std::move(folder); }

private:
    SystemSteam() = default;

    void ListContentPacks(const Handle<DataPageImpl>& request);

    SwitchImpl* m_pSwitch = nullptr;
    std::string m_ContentFolder;
};

}  // namespace QelPlatform
