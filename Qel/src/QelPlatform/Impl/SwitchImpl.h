#pragma once
// The message switch between the game thread and the platform worker: two pipes of data pages
// (m_Main to the game, m_Work to the worker), the selected target, the switch's own copy of the
// platform configuration and the dictionary of message kinds. The worker thread itself belongs
// to the concrete switch (Targ/Mswin/SwitchMsWin.h).
//
// Threads: the pipes are the only channel. A page is moved, not copied: a posted page belongs to
// the pipe until the other thread takes it, so it must be held by its poster alone. The switch's
// configuration is a clone made on the game thread; once a target is selected, only the worker
// reads it (the dialog pages are made there). The target is published once, fully set up, with a
// release store; the game thread then reads only the options copied from it at selection and the
// target's atomic load counters.

#include "QelPlatform/Docket.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/QelPtr.h"
#include "XBase/Result.h"

#include <atomic>
#include <cstdint>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDictImpl;
class DataSizeImpl;
class TargetImpl;

class SwitchImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Switch;

    // A ring of page pointers that grows by kGrowth slots whenever it is full and never shrinks,
    // guarded by a spin flag held only for the ring update. Each queued page carries one
    // reference, owned by the pipe. Any thread may post and take.
    class Pipe
    {
    public:
        static constexpr uint32_t kGrowth = 256;

        Pipe() = default;
        Pipe(const Pipe&) = delete;
        Pipe& operator=(const Pipe&) = delete;
        // Releases every page still queued and frees the ring.
        ~Pipe();

        // Appends the page and empties the caller's handle. A page someone else also holds would
        // be used by two threads at once: it is reported ("(*DataPage)->GetRefs() == 1") and
        // released instead. A null page is reported ("*DataPage != 0"), and a ring that cannot
        // grow ("NewBase != 0") drops the page. False when the page was not queued.
        bool Post(Handle<DataPageImpl>& page);
        // Moves the oldest page into the handle (releasing what it held); false, with the handle
        // null, when the pipe is empty or has never had a ring.
        bool Take(Handle<DataPageImpl>& page);
        bool IsEmpty() const;

        // The ring's shape, for tests and diagnostics: its slots, and the slot indices of the
        // next page to take and of the next slot to fill (0 without a ring).
        uint32_t GetSlotCount() const;
        uint32_t GetHeadIndex() const;
        uint32_t GetTailIndex() const;

    private:
        void Lock() const;
        void Unlock() const;
        // Opens kGrowth free slots at the tail, keeping the queued pages in order.
        bool Grow();
        DataPageImpl** Next(DataPageImpl** pSlot) const { return pSlot + 1 == m_End ? m_Base : pSlot + 1; }

        mutable std::atomic<uint32_t> m_Lock{0};
        DataPageImpl** m_Base = nullptr;
        DataPageImpl** m_Head = nullptr;
        DataPageImpl** m_Tail = nullptr;
        DataPageImpl** m_End = nullptr;
    };

    // The section of the configuration that holds this switch's own settings.
    static const char* GetSwitchPreprocessorName() { return "__switch_Mswin__"; }

    ~SwitchImpl() override;

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // ---- Options (game thread) -----------------------------------------------------------
    // "auto_bridge" of the configuration.
    virtual bool IsAutoBridge() const;
    // The selected target's options, copied when it was selected; false or 0 without a target.
    virtual bool IsAutoPortal() const;
    virtual bool IsReturnToTitleOnLogout() const;
    virtual bool IsAutoConfab() const;
    virtual uint32_t GetPlayerAwardRetryDelay() const;

    // ---- The worker (game thread) --------------------------------------------------------
    virtual void RequestStop() = 0;
    // True once the worker has ended, or has been given up on.
    virtual bool HasStopped() = 0;
    // True from RequestStop on: requests posted then would never be delivered.
    virtual bool IsStopRequested() const = 0;
    // Creates the named target from the configuration and hands it to the worker. False, with a
    // report, for a name no target answers to or when a target is already selected.
    virtual bool SelectTarget(const char* pszName, const QelScript::Datum& config) = 0;
    // Hands the page to the selected target (worker thread); false when none takes it.
    virtual bool DeliverToTarget(const Handle<DataPageImpl>& page);
    virtual QelResult Wake() = 0;

    // ---- Page transport ------------------------------------------------------------------
    // To the game (worker thread).
    bool PostToGame(Handle<DataPageImpl>& page) { return m_Main.Post(page); }
    // To the worker (game thread), then wakes it. After RequestStop the page is released.
    bool PostToWorker(Handle<DataPageImpl>& page);
    bool TakeForGame(Handle<DataPageImpl>& page) { return m_Main.Take(page); }
    bool TakeForWorker(Handle<DataPageImpl>& page) { return m_Work.Take(page); }
    Pipe& GetMainPipe() { return m_Main; }
    Pipe& GetWorkPipe() { return m_Work; }

    // ---- Page building (worker thread, for targets) --------------------------------------
    // A new page of the kind; null when the dictionary does not hold it.
    Handle<DataPageImpl> CreatePage(const char* pszKind) const;
    // The dialog request of the configured dialog of that name (the first in the "dialogs"
    // sections), numbered 0x80000001, 0x80000002 ...; null when none is configured.
    Handle<DataPageImpl> CreateDialogPage(const char* pszDialog);
    // A "TranslationReq" numbered like the dialogs, on a count of its own.
    Handle<DataPageImpl> CreateTranslationPage();
    // Posts the dialog "LeaderboardReadFailed" to the game and answers its code; 0 when it is
    // not configured.
    uint32_t PostLeaderboardReadFailedDialog();
    // Posts a page of the kind with its "Result" to the game. A kind the dictionary lacks is
    // reported ("DataForm != 0").
    void PostResultToGame(const char* pszKind, QelResult Result);
    // Posts a "GopherAnswer" with the number and the result, and the answer list when given. A
    // dictionary without the kind is reported ("DataForm != 0").
    void PostGopherAnswer(uint32_t uGophid, QelResult Result, const PageVector* pAnswer = nullptr);

    // ---- Shared data ---------------------------------------------------------------------
    // The 24-byte configuration digest; set on the game thread before a target is selected.
    void SetConfigDigest(const DataBuffer& digest) { m_ConfigDigest = digest; }
    DataBuffer GetConfigDigest() const { return m_ConfigDigest; }
    // The online part's load; 0.0 without a target or an online part, where the setters do
    // nothing.
    float GetLoad() const;
    void SetLoad(uint32_t uCapacity, uint32_t uUsed);
    void AddLoad(uint32_t uAmount);

    const Handle<DataDictImpl>& GetDict() const { return m_Dict; }
    // A size stream bound to the dictionary, for targets that measure pages.
    const Handle<DataSizeImpl>& GetSizer() const { return m_Size; }
    // The switch's configuration: its own clone, the target's once one is selected.
    const QelScript::Datum& GetConfig() const { return *m_Config; }
    // The selected target (worker thread, or the game thread for its atomic parts); null before.
    TargetImpl* GetTarget() const { return m_pTarget.load(std::memory_order_acquire); }

protected:
    // Takes a clone of the configuration and reads "auto_bridge" from it (a failed read is
    // reported as "XSUCCEEDED(Qelres)" and leaves the option false).
    SwitchImpl(const Handle<DataDictImpl>& dict, const QelScript::Datum& config);

    // Game thread, before the worker may see a target: the configuration of the target.
    void SetConfig(const QelPtr<QelScript::Datum>& config) { m_Config = config; }
    // Copies the target's options, then publishes it to the worker.
    void InstallTarget(const Handle<TargetImpl>& target);

private:
    Pipe m_Main;
    Pipe m_Work;
    uint32_t m_DialogCode = 0;
    uint32_t m_TranslationCode = 0;
    QelPtr<QelScript::Datum> m_Config;
    Handle<DataDictImpl> m_Dict;
    Handle<DataSizeImpl> m_Size;
    bool m_AutoBridge = false;
    DataBuffer m_ConfigDigest;
    // Holds one reference; set once.
    std::atomic<TargetImpl*> m_pTarget{nullptr};
    bool m_AutoPortal = false;
    bool m_ReturnToTitleOnLogout = false;
    bool m_AutoConfab = false;
    uint32_t m_PlayerAwardRetryDelay = 0;
};

}  // namespace QelPlatform
