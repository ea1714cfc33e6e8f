#pragma once
// Helpers of the media tests: new objects by class id, field lookups, the names of the fields a
// recording writer saw, and round trips through binary and XML archives in memory.

#include "MediaEngine.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldDescriptor.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "../../XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace MediaTest {

inline XFieldDescriptor* Field(XContainerClass& cls, const char* pszName)
{
    return XContainerClass::FindFieldByName(&cls, pszName);
}

inline std::string WriteBinary(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    return StreamBytes(stream);
}

template <class T>
QelPtr<T> ReadBinary(const std::string& bytes)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, "root", 0);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    if (XFAILED(hr) || !pRoot) return nullptr;
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));
}

template <class T>
QelPtr<T> RoundTripXml(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> out = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(out);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    const std::string text = StreamBytes(out);
    QelPtr<XMemoryStream> in = XMemoryStream::Create();
    in->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(in);
    IXSerializable* pRead = nullptr;
    EXPECT_EQ(reader->ReadObject(&pRead, nullptr, 0), S_OK) << text;
    QelPtr<IXSerializable> pResult;
    pResult.Attach(pRead);
    if (!pResult) return nullptr;
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pResult)));
}

// The names of the fields an object's Write hands the stream, in order (the chunk's tag and flag
// bytes left out; an array's count and elements give its name once).
inline std::vector<std::string> WrittenFieldNames(XContainer* pObject)
{
    QelTest::RecordingOutputStream out;
    EXPECT_EQ(pObject->Write(&out), S_OK);
    std::vector<std::string> names;
    int nDepth = 0;  // math values write their components between Begin and End
    for (const std::string& call : out.calls) {
        const size_t nStart = call.find(' ') + 1;
        const std::string operation = call.substr(0, nStart - 1);
        const std::string name = call.substr(nStart, call.find(' ', nStart) - nStart);
        if (operation == "End") {
            --nDepth;
            continue;
        }
        const bool bTop = nDepth == 0;
        if (operation == "Begin") ++nDepth;
        if (!bTop || name == "Tag" || name == "InternalFlags" || name == "UserFlags" || name == "DxFieldCount")
            continue;
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

// A reader that serves pObject's fields as an archive of older class versions holds them: the
// fields the object writes now, less those newer than their class's version in `versions` (other
// classes keep their own), plus the values of the obsolete fields that version still has, from
// `dropped` by field name.
inline void ScriptOldVersions(QelTest::ScriptedInputStream& in, XContainer* pObject,
                              const std::map<QelClass*, uint8_t>& versions,
                              const std::map<std::string, std::vector<std::string>>& dropped)
{
    QelTest::RecordingOutputStream header;
    pObject->Write(&header);
    for (int n = 0; n < 4; ++n) in.values.push_back(header.values[n]);  // tag and the three flag bytes
    for (XContainerClass* pClass = pObject->GetContainerClass(); pClass && pClass != &XContainer::c_class;
         pClass = pClass->GetContainerBase()) {
        const auto it = versions.find(pClass);
        const uint8_t uVersion = it != versions.end() ? it->second : pClass->GetInfo()->uVersion;
        in.versions[pClass] = uVersion;
        for (uint32_t i = 0; i < pClass->GetDescriptorCount(); ++i) {
            XFieldDescriptor* pField = pClass->GetDescriptor(i);
            if (pField->IsTransient()) continue;
            const XFieldAttribute* pRule = pField->FindAttribute(pField->IsObsolete() ? "Obsolete" : "Schema");
            const int nFrom = pRule ? std::atoi(pRule->pProperties[0].pszValue) : 0;
            if (pField->IsObsolete()) {
                if (uVersion < nFrom)
                    for (const std::string& value : dropped.at(pField->GetName())) in.values.push_back(value);
                continue;
            }
            if (uVersion < nFrom) continue;
            QelTest::RecordingOutputStream out;
            pField->WriteValue(&out, pObject);
            in.values.insert(in.values.end(), out.values.begin(), out.values.end());
        }
    }
}

}  // namespace MediaTest
