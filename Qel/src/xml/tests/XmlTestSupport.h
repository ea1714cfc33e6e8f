#pragma once
// Helpers of the XML archive tests: scripted persistable objects, a graph class, a container
// class with a field of every kind the round trip needs, a recording listener, and writing and
// reading archives in memory.

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <functional>
#include <string>
#include <vector>

namespace XmlTest {

inline constexpr GUID CLSID_XmlProbe = QelMakeGuid("{3E5B0A61-7C2D-4F18-9A4B-6D1E2F3A4B51}");
inline constexpr GUID CLSID_XmlNode = QelMakeGuid("{3E5B0A61-7C2D-4F18-9A4B-6D1E2F3A4B52}");
inline constexpr GUID CLSID_XmlPart = QelMakeGuid("{3E5B0A61-7C2D-4F18-9A4B-6D1E2F3A4B53}");

// An object whose Write runs a test's script; objects a reader makes run the read script that a
// ScopedProbeRead installs.
class XmlProbe : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    using WriteScript = std::function<HRESULT(IXObjectOutputStream*)>;
    using ReadScript = std::function<HRESULT(XmlProbe&, IXObjectInputStream*)>;

    QEL_BEGIN_INTERFACE_MAP(XmlProbe)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    explicit XmlProbe(WriteScript write = nullptr) : m_write(std::move(write)) {}

    HRESULT Write(IXObjectOutputStream* pStream) override { return m_write ? m_write(pStream) : S_OK; }
    HRESULT Read(IXObjectInputStream* pStream) override;

    // What the script read, for the test to look at.
    std::vector<std::string> seen;

private:
    friend class ScopedProbeRead;
    static ReadScript s_read;
    WriteScript m_write;
};

// Installs the read script of every XmlProbe for the life of the object.
class ScopedProbeRead
{
public:
    explicit ScopedProbeRead(XmlProbe::ReadScript read) { XmlProbe::s_read = std::move(read); }
    ~ScopedProbeRead() { XmlProbe::s_read = nullptr; }
    ScopedProbeRead(const ScopedProbeRead&) = delete;
    ScopedProbeRead& operator=(const ScopedProbeRead&) = delete;
};

// A number, a label and references, read back through the same code.
class XmlNode : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XmlNode)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    int32_t value = 0;
    XString label;
    std::vector<QelPtr<IXSerializable>> links;
};

// A container with one field of each kind the round trip covers.
class XmlPart : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    XmlPart() : XContainer(c_class) {}
    ~XmlPart() override;
    static HRESULT Setup(QelClass* pClass);

    void SetPartner(XmlPart* pPartner);
    void AddPart(XmlPart* pPart);
    std::vector<XContainer*> Parts() const;
    std::vector<uint8_t> Data() const;
    void SetData(const std::vector<uint8_t>& bytes);
    std::vector<float> Values() const;
    void SetValues(const std::vector<float>& values);
    // Lets go of every reference, so that cycles come apart.
    void Unlink();

    XString m_name;
    uint32_t m_eMode = 0;
    float m_fWeight = 0.0f;
    XVector3f m_position = {};
    QelArray* m_pData = QelArrayManager::c_manager.GetInitialValue();
    QelArray* m_pValues = QelArrayManager::c_manager.GetInitialValue();
    XContainer* m_pPartner = nullptr;
    XContainer* m_pSpare = nullptr;
    QelArray* m_pParts = QelContainerArrayManager::c_manager.GetInitialValue();
};

// Records what a reader tells its listener, one "name=value" or "name" line each.
class RecordingListener : public IXObjectListener
{
public:
    void OnObjectRead(uint32_t, IXSerializable*) override { ++nObjectsRead; }
    void OnUnreadValue(IXSerializable*, const char* pszName, const char* pszValue) override
    {
        unread.push_back(std::string(pszName) + "=" + pszValue);
    }
    void OnMissingValue(IXSerializable*, const char* pszName) override { missing.push_back(pszName); }

    std::vector<std::string> unread;
    std::vector<std::string> missing;
    int nObjectsRead = 0;
};

// The stream's whole content.
std::string StreamText(XMemoryStream* pStream);

// The archive of the graph below pRoot, and the writer's result.
struct WriteResult
{
    HRESULT hr;
    std::string text;
};
WriteResult WriteXml(IXSerializable* pRoot, XXmlObjectIdGenerator* pIds = nullptr);

// The archive read from text: the result, the root handed out and the failure's reason.
struct ReadResult
{
    HRESULT hr = S_OK;
    QelPtr<IXSerializable> root;
    std::string reason;
};
ReadResult ReadXml(const std::string& text, IXObjectListener* pListener = nullptr);

// A document of the given objects' elements inside the archive's frame.
std::string Archive(const std::string& objects);

// Lets go of a chain of nodes (each node's first link is the next) from its head, one link at a
// time, so that no release reaches into the next link.
void UnlinkXmlChain(IXSerializable* pHead);

template <class T>
T* As(IXSerializable* pObj)
{
    return dynamic_cast<T*>(pObj);
}

}  // namespace XmlTest
