// The data resource manager's bank files: saving a section (or the resources whose flags match a
// mask) as an XDataBank archive, loading banks back into the table, and the load-error report.

#include "XRm/XDataResourceManager.h"

#include "XRm/DataBankResolvers.h"
#include "XRm/XContainerResource.h"
#include "XRm/XDataBank.h"
#include "XRm/XRmObjects.h"

#include "XS/XStringTable.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/IXStorage.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Written as the name of the root object by SaveBankToStream and asked for by name in ReadBank.
// Changing it would make the reader ask for a name that banks already saved do not carry.
constexpr const char* kBankRootName = "DataResourceManagerBank";
constexpr const char* kLoadErrorSeparator = "\n------------------------------------\n";
// Doubles as a marker: ReportLoadError looks for this exact text at the end of the report to tell
// whether the mark has already been added.
constexpr const char* kLoadErrorTruncated = "\n\nTRUNCATED...\n";

// Makes an object by class id and takes over the reference CreateInstance hands out, so the
// caller's pointer is the sole holder added here. The iid must be that of I, because the result
// goes through an unchecked cast. Null when creation fails.
template <class I>
QelPtr<I> BankMake(const GUID& clsid, const GUID& iid)
{
    I* p = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&p)))) return nullptr;
    QelPtr<I> pHeld;
    pHeld.Attach(p);
    return pHeld;
}

// Pushes what the stream buffered to its device, where it can.
HRESULT BankFlush(IXStream* pStream)
{
    IXExtendedStream* pExtended = nullptr;
    if (XFAILED(pStream->QueryInterface(IID_IXExtendedStream, reinterpret_cast<void**>(&pExtended)))) return S_OK;
    const HRESULT hr = pExtended->Flush();
    pExtended->Release();
    return hr;
}

bool BankEndsWith(const XString& text, const char* pszTail)
{
    const size_t nTail = std::strlen(pszTail);
    // The length is tested first: a text shorter than the tail would make memcmp start before the
    // text's beginning.
    return text.GetLength() >= nTail && std::memcmp(text.CStr() + text.GetLength() - nTail, pszTail, nTail) == 0;
}

}  // namespace

// ---- Saving -------------------------------------------------------------------------------------

XDataBank* XDataResourceManager::NewBank()
{
    // pUnknown keeps the new object alive until the bank has its own reference. That reference
    // goes to the caller, which must release it; the callers here do so by attaching the result to
    // a QelPtr. Null when the object could not be made or is not a bank.
    const QelPtr<IXUnknown> pUnknown = XRmObjects::CreateObject(CLSID_XDataBank, "XDataBank");
    XDataBank* pBank = QelDynamicCast<XDataBank>(XRmObjects::AsContainer(pUnknown));
    if (pBank) pBank->AddRef();
    return pBank;
}

void XDataResourceManager::AddToBank(XDataBank* pBank, IXDataResourceDescriptor* pResource)
{
    // Listed by the resource's type, not its value's class: a container resource that holds a
    // string table comes back as a container, a string table as a string table.
    static constexpr XDataBank::List kListOfType[] = {
        XDataBank::kIntResources,       XDataBank::kUintResources,       XDataBank::kFloatResources,
        XDataBank::kVectorResources,    XDataBank::kStringResources,     XDataBank::kContainerResources,
        XDataBank::kStringTableResources, XDataBank::kColorResources};
    // The type is the index into the table above, so the table's order must follow the kDRT_
    // values: type 0 goes to the int list, type 7 to the colour list. A type of 8 or more, or a
    // resource without details, is left out of the bank and no failure is reported.
    const uint32_t uType = pResource->GetResourceType();
    XResourceDetails* pDetails = pResource->GetResource();
    if (uType < std::size(kListOfType) && pDetails) pBank->Append(kListOfType[uType], pDetails);
}

HRESULT XDataResourceManager::WriteBank(IXObjectOutputStream* pWriter, XDataBank* pBank, const char* pszName)
{
    if (!pWriter || !pBank) return E_FAIL;
    return pWriter->WriteObject(pBank, pszName);
}

// Writes the section to a writer the caller has set up. Unlike SaveBankToStream it goes in slot
// order, gives the root no name, does not record the section in the bank and does not flush.
HRESULT XDataResourceManager::WriteSection(IXObjectOutputStream* pWriter, uint8_t uSection)
{
    QelPtr<XDataBank> pBank;
    pBank.Attach(NewBank());
    if (!pBank) return E_FAIL;
    for (uint32_t n = 0; n < m_uMaxInstances; ++n) {
        IXDataResourceDescriptor* pResource = m_pDataInstances[n];
        if (pResource && pResource->GetSection() == uSection) AddToBank(pBank, pResource);
    }
    return WriteBank(pWriter, pBank, nullptr);
}

HRESULT XDataResourceManager::WriteFlagged(IXObjectOutputStream* pWriter, uint32_t uMask)
{
    QelPtr<XDataBank> pBank;
    pBank.Attach(NewBank());
    if (!pBank) return E_FAIL;
    for (uint32_t n = 0; n < m_uMaxInstances; ++n) {
        IXDataResourceDescriptor* pResource = m_pDataInstances[n];
        // One shared bit is enough: with mask 0x06 a resource whose flags are 0x04 is written. A
        // mask of 0 matches nothing and gives an empty bank.
        if (pResource && (pResource->GetFlags() & uMask) != 0) AddToBank(pBank, pResource);
    }
    return WriteBank(pWriter, pBank, nullptr);
}

HRESULT XDataResourceManager::SaveBankToStream(IXStream* pStream, uint8_t uSection, uint32_t uFlags)
{
    // Declared before the writer so that it is destroyed after it: the XML writer holds a plain
    // pointer to this generator.
    XrmObjectIdGenerator ids;
    QelPtr<IXObjectOutputStream> pWriter;
    if (uFlags & kADR_BinaryBank) {
        pWriter = BankMake<IXObjectOutputStream>(CLSID_XBinaryObjectOut, IID_IXObjectOutputStream);
    } else if (uFlags & kADR_XmlBank) {
        QelPtr<IXXmlObjectOutputStream> pXml =
            BankMake<IXXmlObjectOutputStream>(CLSID_XXmlObjectOut, IID_IXXmlObjectOutputStream);
        if (pXml) {
            // The generator is a field of the concrete class, not of the interface. The cast holds
            // because CLSID_XXmlObjectOut was the class asked for just above.
            static_cast<XXmlObjectOut*>(static_cast<IXXmlObjectOutputStream*>(pXml))->m_pIdGenerator = &ids;
            // Every field is written: a value left out would read back as a missing field.
            pXml->SetSkipDefaults(false);
        }
        pWriter = pXml;
    } else {
        QELASSERT(false);
        return E_FAIL;
    }
    // Catches a failed creation in either branch; the XML branch passes its null on through
    // pWriter.
    if (!pWriter) return E_FAIL;
    HRESULT hr = pWriter->SetStream(pStream);
    if (XFAILED(hr)) return hr;

    QelPtr<XDataBank> pBank;
    pBank.Attach(NewBank());
    if (!pBank) return E_FAIL;
    // Stored with the bank for the archive only. A load files the resources in the section its
    // caller gives and does not consult this one.
    pBank->SetSection(uSection);

    // By name in byte order, so that two saves of the same resources give the same bytes.
    std::vector<QelPtr<IXDataResourceDescriptor>> resources;
    QelPtr<IXDataResourceDescriptor> pResource;
    for (uint32_t uCursor = 0; EnumerateResources(uCursor, pResource);)
        if (pResource->GetSection() == uSection) resources.push_back(pResource);
    // Slot order depends on hash collisions and on which slots were vacated, so the same resources
    // can sit in different slots in two runs. The vector holds references, so the name pointers
    // compared here stay backed by live resources.
    std::sort(resources.begin(), resources.end(),
              [](IXDataResourceDescriptor* a, IXDataResourceDescriptor* b) {
                  return std::strcmp(a->GetName(), b->GetName()) < 0;
              });
    for (IXDataResourceDescriptor* pEach : resources) AddToBank(pBank, pEach);

    hr = WriteBank(pWriter, pBank, kBankRootName);
    // Flushed only after a complete write. The flush result counts, since buffered data may fail
    // only when it reaches the device.
    if (XSUCCEEDED(hr)) hr = BankFlush(pStream);
    // Success codes other than S_OK, from the writer or from the flush, are folded into S_OK.
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XDataResourceManager::SaveBank(const XString& path, uint8_t uSection, uint32_t uFlags)
{
    // Tested before the open, which would empty the file.
    if (!(uFlags & (kADR_BinaryBank | kADR_XmlBank))) {
        QELASSERT(false);
        return E_FAIL;
    }
    IXStream* pFileRaw = nullptr;
    const HRESULT hrOpen = GetDefaultFileSystemStorage()->OpenStream(path.CStr(), kStorageMode_Write, &pFileRaw);
    QelPtr<IXStream> pFile;
    // Attached before the result is tested, so that a stream handed out along with a failure code
    // is still released.
    pFile.Attach(pFileRaw);
    if (XFAILED(hrOpen)) return hrOpen;
    if (!pFile) return E_FAIL;
    return SaveBankToStream(pFile, uSection, uFlags);
}

// ---- Loading ------------------------------------------------------------------------------------

void XDataResourceManager::ResetLoadErrors()
{
    m_nLoadErrorLevel = 0;
    m_LoadErrorText = XString();
}

int32_t XDataResourceManager::ReportLoadError(int32_t nLevel, const char* pszMessage)
{
    // The level only rises, and does so even once the text is full. Reports of level 3 and then 1
    // leave it at 3, and the second call returns 3 as well.
    if (nLevel > m_nLoadErrorLevel) m_nLoadErrorLevel = nLevel;
    // The limit is tested before appending, so a message is never cut: at 10239 characters the
    // next one is still added whole and the text ends past the limit. The report after that adds
    // the truncation mark instead, and later ones find the mark at the end and leave the text
    // alone.
    if (m_LoadErrorText.GetLength() < kMaxLoadErrorText) {
        std::string text(m_LoadErrorText.CStr(), m_LoadErrorText.GetLength());
        // No separator goes before the first message. A null message is taken as empty, so as the
        // first report it leaves the text empty.
        if (!text.empty()) text += kLoadErrorSeparator;
        text += pszMessage ? pszMessage : "";
        m_LoadErrorText = XString(text.c_str(), static_cast<uint32_t>(text.size()));
    } else if (!BankEndsWith(m_LoadErrorText, kLoadErrorTruncated)) {
        m_LoadErrorText = XString((std::string(m_LoadErrorText.CStr(), m_LoadErrorText.GetLength()) +
                                   kLoadErrorTruncated)
                                      .c_str());
    }
    return m_nLoadErrorLevel;
}

void XDataResourceManager::AllowBankValueClass(const GUID& clsid)
{
    // An id already listed is not added twice. Nothing checks here that the class exists;
    // IsBankClassAllowed looks it up at each call, so a class may be registered after it was
    // allowed.
    if (std::find_if(m_BankValueClasses.begin(), m_BankValueClasses.end(),
                     [&clsid](const GUID& id) { return QelIsEqualGUID(id, clsid); }) == m_BankValueClasses.end())
        m_BankValueClasses.push_back(clsid);
}

bool XDataResourceManager::IsBankClassAllowed(QelClass* pClass) const
{
    if (!pClass) return false;
    // A binary archive lists the base classes of its objects too: those are plain data as well.
    std::vector<QelClass*> allowed = {&XDataBank::c_class,           &XStringTable::c_class,
                                      &XIntResourceDetails::c_class, &XUintResourceDetails::c_class,
                                      &XStringResourceDetails::c_class, &XFloatResourceDetails::c_class,
                                      &XVectorResourceDetails::c_class, &XContainerResourceDetails::c_class,
                                      &XColorResourceDetails::c_class};
    for (const GUID& id : m_BankValueClasses)
        if (QelClass* pValueClass = Qelmo::Get()->FindClass(id)) allowed.push_back(pValueClass);
    // The test runs from the allowed class towards the asked one: pClass passes when it is an
    // allowed class or one of its bases. A class derived from an allowed one does not pass unless
    // it is listed itself.
    return std::any_of(allowed.begin(), allowed.end(), [pClass](QelClass* p) { return p->IsKindOf(pClass); });
}

// Shared end of the read paths: turns the read result and the root object into a bank, reporting a
// level 1 error otherwise. A failed read keeps its own code; a root of another class gives E_FAIL
// with the caller's message.
HRESULT XDataResourceManager::TakeBank(HRESULT hrRead, IXSerializable* pRoot, const char* pszNoBank,
                                       XDataBank** ppBank)
{
    *ppBank = nullptr;
    if (XFAILED(hrRead)) {
        ReportLoadError(1, "XDataResourceManager::LoadBank failed - unable to read data");
        return hrRead;
    }
    XDataBank* pBank = QelDynamicCast<XDataBank>(XRmObjects::ToContainer(pRoot));
    if (!pBank) {
        ReportLoadError(1, pszNoBank);
        return E_FAIL;
    }
    // The caller's own pointer to the root releases it on return, so the bank needs a reference of
    // its own, which the caller attaches.
    pBank->AddRef();
    *ppBank = pBank;
    return S_OK;
}

HRESULT XDataResourceManager::ReadBank(IXStream* pStream, uint32_t uFlags, const char* pszNoBank,
                                       QelPtr<XDataBank>& rpBank)
{
    QelPtr<IXObjectInputStream> pReader;
    // Binary is tested first, so it wins when both format flags are set.
    if (uFlags & kADR_BinaryBank) {
        pReader = BankMake<IXObjectInputStream>(CLSID_XBinaryObjectIn, IID_IXObjectInputStream);
    } else if (uFlags & kADR_XmlBank) {
        pReader = BankMake<IXObjectInputStream>(CLSID_XXmlObjectIn, IID_IXObjectInputStream);
    } else {
        ReportLoadError(1, "Format flag not specified in LoadBank\n");
        QELASSERT(false);
        return E_FAIL;
    }
    if (!pReader) {
        ReportLoadError(1, "Failed to create the streaming object - QelStartup functions may not have been called.");
        return E_FAIL;
    }
    HRESULT hr = pReader->SetStream(pStream);
    // Each step runs only if the ones before succeeded, and the first failure reaches TakeBank as
    // the read result. The resolver and listener must be in place before ReadObject, because that
    // is when classes are chosen and fields read.
    if (XSUCCEEDED(hr)) hr = pReader->SetTypeResolver(m_pClassResolver);
    if (XSUCCEEDED(hr)) hr = pReader->SetObjectListener(m_pFieldListener.get());
    IXSerializable* pRootRaw = nullptr;
    if (XSUCCEEDED(hr)) hr = pReader->ReadObject(&pRootRaw, kBankRootName, 0);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    // Done on failure too: the listener belongs to the manager and was passed as a plain pointer,
    // so the reader should not keep it beyond this read.
    pReader->SetObjectListener(nullptr);
    pReader->SetTypeResolver(nullptr);

    XDataBank* pBankRaw = nullptr;
    hr = TakeBank(hr, pRoot, pszNoBank, &pBankRaw);
    rpBank.Attach(pBankRaw);
    return hr;
}

// Does not reset the load report: LoadBank does so before opening the file, and a direct call adds
// to whatever the report already holds.
HRESULT XDataResourceManager::LoadBankFromStream(IXStream* pStream, uint8_t uSection, uint32_t uFlags)
{
    QelPtr<XDataBank> pBank;
    const HRESULT hr =
        ReadBank(pStream, uFlags, "XDataResourceManager::LoadBank failed - file does not contain a data bank", pBank);
    if (XFAILED(hr)) return hr;
    return AddBankContents(pBank, uSection, uFlags);
}

HRESULT XDataResourceManager::LoadBank(const XString& path, uint8_t uSection, uint32_t uFlags)
{
    ResetLoadErrors();
    IXStream* pFileRaw = nullptr;
    const HRESULT hrOpen = GetDefaultFileSystemStorage()->OpenStream(path.CStr(), kStorageMode_Read, &pFileRaw);
    QelPtr<IXStream> pFile;
    pFile.Attach(pFileRaw);
    // An open that succeeds without giving a stream is also a failure and returns E_FAIL. A file
    // that cannot be opened is level 2, while unreadable contents are level 1.
    if (XFAILED(hrOpen) || !pFile) {
        ReportLoadError(2, (std::string("XDataResourceManager::LoadBank failed - unable to read data ") + path.CStr()).c_str());
        return XFAILED(hrOpen) ? hrOpen : E_FAIL;
    }
    return LoadBankFromStream(pFile, uSection, uFlags);
}

HRESULT XDataResourceManager::LoadBankFromMemory(const void* pData, uint32_t nSize, uint8_t uSection, uint32_t uFlags)
{
    ResetLoadErrors();
    // Read through the bank's class resolver too: the bytes choose the classes made.
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    HRESULT hr = pStream->SetData(pData, nSize);
    if (XFAILED(hr)) {
        ReportLoadError(1, "XDataResourceManager::LoadBank failed - unable to read data");
        return hr;
    }
    QelPtr<XDataBank> pBank;
    // The binary form is fixed here, so format bits in uFlags do not choose the reader; the flags
    // still go on to the adds below.
    hr = ReadBank(pStream, kADR_BinaryBank, "XDataResourceManager::LoadBank failed - stream does not contain a data bank",
                  pBank);
    if (XFAILED(hr)) return hr;
    return AddBankContents(pBank, uSection, uFlags);
}

HRESULT XDataResourceManager::LoadBankFromReader(IXObjectInputStream* pReader)
{
    if (!pReader) return E_FAIL;
    IXSerializable* pRootRaw = nullptr;
    // The reader is used as the caller set it up: neither the manager's class resolver nor its
    // listener is installed, and the root is read without a name.
    const HRESULT hrRead = pReader->ReadObject(&pRootRaw, nullptr, 0);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    // Reset after the read: what the caller's reader reported belongs to the caller.
    ResetLoadErrors();
    QelPtr<XDataBank> pBank;
    XDataBank* pBankRaw = nullptr;
    const HRESULT hr =
        TakeBank(hrRead, pRoot, "XDataResourceManager::LoadBank failed - stream does not contain a data bank", &pBankRaw);
    pBank.Attach(pBankRaw);
    if (XFAILED(hr)) return hr;
    // With these flags an existing resource is updated where it is and keeps its section; only new
    // names are filed in section 0.
    return AddBankContents(pBank, 0, kADR_Overwrite | kADR_KeepSection);
}

HRESULT XDataResourceManager::AddBankContents(XDataBank* pBank, uint8_t uSection, uint32_t uExtraFlags)
{
    // The low byte covers the kADR_ flags, 0x01 to 0x40; higher caller bits do not reach the adds.
    // With caller flags 0x21, a record saved with flags 0x100 is added with 0x121.
    const uint32_t uExtra = uExtraFlags & 0xFF;
    // A failed add is skipped, unless the table is full: then the load stops with its result.
    HRESULT hrStop = S_OK;
    const auto each = [&](XDataBank::List eList, auto add) {
        // hrStop is shared by all the calls below, so once it holds a failure the rest of this
        // list and every later list are passed over.
        for (uint32_t n = 0; n < pBank->GetCount(eList) && XSUCCEEDED(hrStop); ++n) {
            XResourceDetails* pDetails = pBank->GetDetails(eList, n);
            if (!pDetails) continue;
            const HRESULT hr = add(pDetails, pDetails->GetDetailsFlags() | uExtra);
            // Refusals with slots to spare do not show in the result, so S_OK does not mean that
            // each record was stored. With a full table, updates of existing names can still
            // succeed and the load goes on until the first add that fails, for whatever reason.
            if (XFAILED(hr) && m_uFreeSlots == 0) hrStop = hr;
        }
    };
    each(XDataBank::kContainerResources, [&](XResourceDetails* p, uint32_t uFlags) {
        auto* pDetails = static_cast<XContainerResourceDetails*>(p);
        // The bank is dropped after the load, so a re-add can adopt its container and save a copy.
        return AddResource(pDetails->GetDetailsName(), pDetails->GetValue(), uSection, uFlags | kADR_TakeContainer);
    });
    each(XDataBank::kFloatResources, [&](XResourceDetails* p, uint32_t uFlags) {
        return AddResource(p->GetDetailsName(), static_cast<XFloatResourceDetails*>(p)->GetValue(), uSection, uFlags);
    });
    each(XDataBank::kIntResources, [&](XResourceDetails* p, uint32_t uFlags) {
        return AddResource(p->GetDetailsName(), static_cast<XIntResourceDetails*>(p)->GetValue(), uSection, uFlags);
    });
    each(XDataBank::kStringResources, [&](XResourceDetails* p, uint32_t uFlags) {
        return AddResource(p->GetDetailsName(), static_cast<XStringResourceDetails*>(p)->GetValue().CStr(), uSection, uFlags);
    });
    // Through the string-table add, so that a table stays a string-table resource.
    each(XDataBank::kStringTableResources, [&](XResourceDetails* p, uint32_t uFlags) {
        XContainer* pValue = static_cast<XContainerResourceDetails*>(p)->GetValue();
        XStringTable* pTable = QelDynamicCast<XStringTable>(pValue);
        // A record without a value is added with a null table. One whose value is of another class
        // is refused with E_FAIL, which each treats like any failed add.
        return pTable || !pValue ? AddResource(p->GetDetailsName(), pTable, uSection, uFlags) : E_FAIL;
    });
    each(XDataBank::kUintResources, [&](XResourceDetails* p, uint32_t uFlags) {
        return AddResource(p->GetDetailsName(), static_cast<XUintResourceDetails*>(p)->GetValue(), uSection, uFlags);
    });
    each(XDataBank::kVectorResources, [&](XResourceDetails* p, uint32_t uFlags) {
        const XVector3f& v = static_cast<XVectorResourceDetails*>(p)->GetValue();
        // Copied into an array because the vector add takes a pointer to three consecutive floats;
        // the cast names the overload meant.
        const float afValue[3] = {v.x, v.y, v.z};
        return AddResource(p->GetDetailsName(), static_cast<const float*>(afValue), uSection, uFlags);
    });
    each(XDataBank::kColorResources, [&](XResourceDetails* p, uint32_t uFlags) {
        const XColor4ub& c = static_cast<XColorResourceDetails*>(p)->GetValue();
        // The order r, g, b, a is the byte order of the resource's colour value and has to match
        // what readers of the colour expect.
        const uint8_t auValue[4] = {c.r, c.g, c.b, c.a};
        return AddResource(p->GetDetailsName(), static_cast<const uint8_t*>(auValue), uSection, uFlags);
    });
    return hrStop;
}

// Resources stay filed under their names; only values change. The hooks and slots are not touched
// here, so the resource count is the same afterwards.
HRESULT XDataResourceManager::ClearBank(uint8_t uSection)
{
    HRESULT hrResult = S_OK;
    for (uint32_t n = 0; n < m_uMaxInstances; ++n) {
        IXDataResourceDescriptor* pResource = m_pDataInstances[n];
        if (!pResource || pResource->GetSection() != uSection) continue;
        const uint32_t uType = pResource->GetResourceType();
        if (uType == kDRT_String) {
            DataResourceCast<XStringResource>(pResource)->SetValue("");
        } else if (uType == kDRT_Container) {
            // Applies to container resources only. A string-table resource has its own type and
            // keeps its table.
            DataResourceCast<XContainerResource>(pResource)->ClearValue();
        } else if (uType > kDRT_Color) {
            // Relies on kDRT_Color being the highest known type. An unknown type makes the result
            // E_FAIL, but the loop goes on, so the rest of the section is still cleared.
            QELASSERT(false);
            hrResult = E_FAIL;
        }
    }
    return hrResult;
}
