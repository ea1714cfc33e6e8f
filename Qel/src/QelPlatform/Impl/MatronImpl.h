#pragma once
// The root of the platform layer, one per run, on the game thread. It reads the platform
// configuration, owns the dictionary of message kinds, creates the switch (and with it the
// worker), and each frame takes every page the worker posted and routes it: its own stop reports
// to itself, game messages into a list the game side takes by kind, answers to the child method
// that waits for them or, by "Gophid", to the gopher. It is a method object: the bridge and the
// other long-lived platform objects are its children, and its stop waits for them, then for the
// worker.
//
// Configuration (Configure): the first file ("scripts:/AppletConfig.txt") names the matron's file
// ("matron_config") and the switch's ("switch_config"). Sections "__applet_data__" of the first
// file go, under copies of their ancestors, to the applet tree that the game's own code reads;
// sections named after the active switch ("__switch_Mswin__") are spliced in place and those of
// any other listed switch ("switch_vector") are dropped; "data_forms" sections load into the
// dictionary. Three Tiger digests chain over the text forms of the files, so players with other
// configurations never meet.
//
// Threads: every tree here stays on the game thread. The switch gets its own clone.

#include "QelPlatform/Docket.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/MethodImpl.h"

#include "XBase/QelPtr.h"
#include "XBase/TigerHash.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDictImpl;
class SwitchImpl;

class MatronImpl : public MethodImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Matron;

    static Handle<MatronImpl> Create();
    // Reports a switch still held ("m_Switch == 0"): a matron must finish before it goes.
    ~MatronImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    // "MatronStopRst"; "AppletMsg", a kind derived from it and the three text-input kinds (to
    // the game's list); the children; then by "Gophid" the gopher waiting for it. False for a
    // page nobody takes, which is then dropped.
    bool HandlePage(const Handle<DataPageImpl>& page) override;
    // Takes and routes the worker's pages, compacts the game's list, expires gophers, runs the
    // current step, then updates the children.
    void Update() override;

    // Reports a second name ("m_FileName.IsEmpty()"); makes the empty dictionary and trees.
    void SetFileName(const char* pszFileName);
    // The configuration steps of opening, without a switch: the first file, the matron's and the
    // switch's. The content lint runs them to find what the platform would report.
    void ReadConfiguration();
    // The target's file: its forms (group "Bridge") and settings join the configuration, and the
    // chained digest goes to the switch.
    void ConfigureTarget(const char* pszFileName);

    // ---- Pages -----------------------------------------------------------------------------
    // A new page of the kind; null when the dictionary lacks it.
    Handle<DataPageImpl> CreatePage(const char* pszKind) const;
    // To the worker; without a switch, or once it stops, the page is released (false).
    bool PostToWorker(Handle<DataPageImpl>& page);
    // Into the game's list (already on the game thread).
    void PostToGame(const Handle<DataPageImpl>& page);
    // The answer's "Dialog" page, when it holds one, into the game's list.
    void PostDialogOf(const Handle<DataPageImpl>& answer);
    // Moves the oldest listed page of the kind into out; false when there is none.
    bool TakeAppletPage(const char* pszKind, Handle<DataPageImpl>& out);
    // Numbers the request, posts it and lists its gopher, which expires after 60 s unless the
    // request is one of the long-lived checks ("InviteCheck", "NewsDataCheck"), which their
    // owners end. Null for a null page.
    Handle<GopherImpl> Gopher(Handle<DataPageImpl>& page);
    // Gophers still waiting, and game messages listed (taken ones included until the next
    // update), for tests and diagnostics.
    uint32_t GetGopherCount() const { return static_cast<uint32_t>(m_Gophers.size()); }
    uint32_t GetAppletPageCount() const { return static_cast<uint32_t>(m_AppletPages.size()); }

    void LoadForms(const char* pszGroup, const QelScript::Datum& list);
    void RemoveForms(const char* pszGroup);

    // The largest float without a switch; else the switch's.
    float GetLoad() const;
    void AddLoad(uint32_t uAmount);

    bool IsAutoBridge() const { return m_AutoBridge; }
    const QelScript::Datum& GetConfig() const { return *m_Config; }
    const QelScript::Datum& GetAppletConfig() const { return *m_AppletConfig; }
    const Handle<SwitchImpl>& GetSwitch() const { return m_Switch; }
    const Handle<DataDictImpl>& GetDict() const { return m_Dict; }
    const TigerHash::Digest& GetMatronDigest() const { return m_MatronDigest; }
    const TigerHash::Digest& GetSwitchDigest() const { return m_SwitchDigest; }
    const TigerHash::Digest& GetTargetDigest() const { return m_TargetDigest; }

private:
    using Step = void (MatronImpl::*)();

    MatronImpl();

    void StepStart();
    void StepOpen();
    void StepRunning();
    void StepStop();
    void StepDone() {}
    void BeginStop();

    void Configure(const char* pszFileName);
    void ConfigureSwitch(const char* pszFileName);
    // Loads the tree's "data_forms" into the dictionary under the group and takes them out.
    void TakeForms(const char* pszGroup, QelScript::Datum& tree);
    // A file that joins the configuration after the first ones: its digest chained to the one
    // before, its forms under the group. A missing file reports pszMissing (false).
    bool AddChainedFile(const char* pszFileName, const char* pszMissing, const char* pszGroup,
                        const TigerHash::Digest& previous, TigerHash::Digest& digest);
    // Routes every page waiting in the main pipe.
    void TakeWorkerPages();
    void ExpireGophers();

    Step m_Update = &MatronImpl::StepStart;
    XString m_FileName;
    QelPtr<QelScript::Datum> m_Config;
    QelPtr<QelScript::Datum> m_AppletConfig;
    QelPtr<QelScript::Datum> m_SwitchList;
    QelPtr<QelScript::Datum> m_TargetList;
    TigerHash::Digest m_MatronDigest{};
    TigerHash::Digest m_SwitchDigest{};
    TigerHash::Digest m_TargetDigest{};
    Handle<SwitchImpl> m_Switch;
    bool m_AutoBridge = false;
    Handle<DataDictImpl> m_Dict;
    uint32_t m_StopRstCode = 0;
    uint32_t m_AppletMsgCode = 0;
    uint32_t m_VkInputOpenReqCode = 0;
    uint32_t m_VkInputDataDenCode = 0;
    uint32_t m_VkInputKillReqCode = 0;
    uint32_t m_LastGophid = 0;
    std::vector<Handle<GopherImpl>> m_Gophers;
    // Taken entries are null until the next Update compacts the list.
    std::vector<Handle<DataPageImpl>> m_AppletPages;
};

}  // namespace QelPlatform
