/*
 * Implements the persistable classes and the in-memory archive calls that the XML tests share.
 * WriteXml runs a writer over an object graph into a memory stream and returns the text; ReadXml
 * feeds text to a reader and returns the root, the result and the failure reason. The objects
 * decide what goes in between: a probe runs a test's script, a node has hand-written Write and
 * Read, and a part is described by a field table from which Setup makes descriptors.
 */
#include "XmlTestSupport.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/XMFImpl.h"
#include "XMath/XMathTypeInfo.h"

#include <cstring>

namespace XmlTest {

QEL_IMPLEMENT_CLASS(XmlProbe, XmlProbe, &CLSID_XmlProbe);
QEL_IMPLEMENT_CLASS(XmlNode, XmlNode, &CLSID_XmlNode);
XCTR_IMPLEMENT_CLASS(XmlPart, XContainer, &CLSID_XmlPart, &XmlPart::Setup);

// One script serves all probes, since the reader makes its objects itself. While it is empty, Read
// succeeds without taking anything from the stream.
XmlProbe::ReadScript XmlProbe::s_read;

HRESULT XmlProbe::Read(IXObjectInputStream* pStream)
{
    return s_read ? s_read(*this, pStream) : S_OK;
}

HRESULT XmlNode::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = pStream->WriteInt32(value, "value", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteString(label, "label", false);
    // The count goes out before the links and under their name, because Read needs it first to
    // know how many to ask for. Null links are counted and written too, so positions are kept.
    if (XSUCCEEDED(hr)) hr = pStream->WriteCount(static_cast<uint32_t>(links.size()), "link");
    for (size_t i = 0; XSUCCEEDED(hr) && i < links.size(); ++i) hr = pStream->WriteObject(links[i], "link");
    return hr;
}

HRESULT XmlNode::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = pStream->ReadInt32(&value, "value");
    if (XSUCCEEDED(hr)) hr = pStream->ReadString(&label, "label");
    uint32_t nCount = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadCount(&nCount, "link");
    for (uint32_t i = 0; XSUCCEEDED(hr) && i < nCount; ++i) {
        IXSerializable* pLink = nullptr;
        hr = pStream->ReadObject(&pLink, "link", 0);
        // Attach takes over the reference that ReadObject hands out. The slot is added before the
        // result is checked, so a failed read still leaves one last entry.
        links.emplace_back().Attach(pLink);
    }
    return hr;
}

// ---- XmlPart ------------------------------------------------------------------------------------

namespace {

// The null entry ends the list, and a name's position is its stored value: m_eMode 1 is kBlendAdd.
const char* const g_blendNames[] = {"kBlendNone", "kBlendAdd", "kBlendMultiply", nullptr};
const XFieldTypeParams g_blendParams = {"Blend", 0, g_blendNames};
const XFieldTypeParams g_partParams = {"XmlPart", 0, nullptr};

// The number given to MakeFieldLayout is the record's position here, and Setup, SetPartner and
// Unlink rely on it: Partner is record 6 and is fetched with GetField(6). A record inserted before
// it shifts those numbers.
XFieldRecord g_partFields[] = {
    {"Name", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_name), 0, kFieldDeclared), &XBase::StringTypeInfo::c_type,
     nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Mode", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_eMode), 1, kFieldDeclared), &XBase::EnumTypeInfo::c_type,
     &g_blendParams, nullptr, 0, nullptr, nullptr, 0},
    {"Weight", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_fWeight), 2, kFieldDeclared),
     &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Position", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_position), 3, kFieldDeclared),
     &XMath::XVector3fTypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Data", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_pData), 4, kFieldDeclared | kFieldMulti),
     &XBase::Uint8TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Values", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_pValues), 5, kFieldDeclared | kFieldMulti),
     &XBase::Float32TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Partner", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_pPartner), 6, kFieldDeclared),
     &XCtr::ContainerTypeInfo::c_type, &g_partParams, nullptr, 0, nullptr, nullptr, 0},
    {"Spare", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_pSpare), 7, kFieldDeclared),
     &XCtr::ContainerTypeInfo::c_type, &g_partParams, nullptr, 0, nullptr, nullptr, 0},
    {"Parts", MakeFieldLayout(XCTR_FIELD_OFFSET(XmlPart, m_pParts), 8, kFieldDeclared | kFieldMulti),
     &XCtr::ContainerTypeInfo::c_type, &g_partParams, nullptr, 0, nullptr, nullptr, 0},
};

template <class T>
std::vector<T> ArrayValues(const QelArray* pArray)
{
    const T* pFirst = static_cast<const T*>(pArray->GetElements());
    return std::vector<T>(pFirst, pFirst + pArray->GetCount());
}

template <class T>
void SetArrayValues(QelArray** ppSlot, const std::vector<T>& values)
{
    // The slot's address is passed because resizing can put another array in it. Old values need
    // not survive, as the copy overwrites the elements.
    void* pElements = QelArray::Resize(ppSlot, static_cast<uint32_t>(values.size()), sizeof(T), QelArray::kDiscardValues);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty()) std::memcpy(pElements, values.data(), values.size() * sizeof(T));
}

}  // namespace

// XSF descriptors serve the single fields, XMF ones the kFieldMulti fields 4, 5 and 8.
// CompleteSetup comes last, once all nine descriptors exist.
HRESULT XmlPart::Setup(QelClass*)
{
    XSFStringDescriptor::Create(g_partFields[0], &c_class);
    XSFEnumDescriptor::Create(g_partFields[1], &c_class);
    XSFFloat32Descriptor::Create(g_partFields[2], &c_class);
    XSFVector3fDescriptor::Create(g_partFields[3], &c_class);
    XMFUint8Descriptor::Create(&c_class, g_partFields[4]);
    XMFFloat32Descriptor::Create(&c_class, g_partFields[5]);
    XSFCtrDescriptor::Create(g_partFields[6], &c_class);
    XSFCtrDescriptor::Create(g_partFields[7], &c_class);
    XMFCtrDescriptor::Create(&c_class, g_partFields[8]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XmlPart::~XmlPart()
{
    // Unlink empties m_pParts but leaves an array in the slot, so that one is released below with
    // the other two.
    Unlink();
    m_pData->Release();
    m_pValues->Release();
    m_pParts->Release();
}

void XmlPart::SetPartner(XmlPart* pPartner)
{
    static_cast<XSFCtrDescriptor*>(c_class.GetField(6))->Set(this, pPartner);
}

void XmlPart::AddPart(XmlPart* pPart)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XmlPart, m_pParts), pPart);
}

// The pointers carry no references of their own, so they stay good only while something else, such
// as this part, holds the containers.
std::vector<XContainer*> XmlPart::Parts() const
{
    return ArrayValues<XContainer*>(m_pParts);
}

std::vector<uint8_t> XmlPart::Data() const
{
    return ArrayValues<uint8_t>(m_pData);
}

void XmlPart::SetData(const std::vector<uint8_t>& bytes)
{
    SetArrayValues(&m_pData, bytes);
}

std::vector<float> XmlPart::Values() const
{
    return ArrayValues<float>(m_pValues);
}

void XmlPart::SetValues(const std::vector<float>& values)
{
    SetArrayValues(&m_pValues, values);
}

void XmlPart::Unlink()
{
    auto* pPartner = static_cast<XSFCtrDescriptor*>(c_class.GetField(6));
    if (pPartner) pPartner->Set(this, nullptr);
    // Clearing the pointer lets Unlink run twice, as it does when a test calls it and the
    // destructor follows.
    if (m_pSpare) {
        m_pSpare->Release();
        m_pSpare = nullptr;
    }
    QelArray::Resize(&m_pParts, 0, sizeof(XContainer*), QelArray::kDiscardValues);
}

// ---- Archives in memory -------------------------------------------------------------------------

std::string StreamText(XMemoryStream* pStream)
{
    // The length comes from Stat, so the text needs no terminator.
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

WriteResult WriteXml(IXSerializable* pRoot, XXmlObjectIdGenerator* pIds)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->m_pIdGenerator = pIds;
    writer->SetStream(stream);
    const HRESULT hr = writer->WriteObject(pRoot, "root");
    // The text is returned on failure too, with whatever had reached the stream by then.
    return {hr, StreamText(stream)};
}

ReadResult ReadXml(const std::string& text, IXObjectListener* pListener)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    reader->SetObjectListener(pListener);
    ReadResult result;
    IXSerializable* pRoot = nullptr;
    result.hr = reader->ReadObject(&pRoot, nullptr, 0);
    result.root.Attach(pRoot);
    result.reason = reader->GetFailureReason();
    return result;
}

void UnlinkXmlChain(IXSerializable* pHead)
{
    QelPtr<IXSerializable> pLink = pHead;
    while (auto* pNode = dynamic_cast<XmlNode*>(static_cast<IXSerializable*>(pLink))) {
        // The next node is held before the clear, so it outlives its predecessor's links. For A,
        // B, C: A is emptied while B is held, then B while C is held. A null or an object of
        // another class ends the walk.
        QelPtr<IXSerializable> pNext = pNode->links.empty() ? nullptr : pNode->links[0];
        pNode->links.clear();
        pLink = pNext;
    }
}

// The objects' text must bring its own indentation and final newline, since the closing tag
// follows directly.
std::string Archive(const std::string& objects)
{
    return "<?xml version='1.0' ?>\n<qelArchive>\n  <qelObjects>\n" + objects + "  </qelObjects>\n</qelArchive>\n";
}

}  // namespace XmlTest
