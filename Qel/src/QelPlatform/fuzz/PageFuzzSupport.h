#pragma once
// What the fuzzers of pages share (this folder's and the game's readers of platform answers): a
// dictionary of forms given as text, and an object written as the encoder writes it, for seeds
// and for checks that a read writes back.

#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"

#include "QelScript/Datum.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

// The forms of a "data_forms { ... }" text in a new dictionary, under "Matron". The fuzzer's
// checks are silenced first: this is made once, before the first input.
inline QelPlatform::Handle<QelPlatform::DataDictImpl> FuzzDictOf(const char* pszForms)
{
    QelFuzzSilenceChecks();
    QelScript::Datum::AddPoolRef();
    const QelPlatform::Handle<QelPlatform::DataDictImpl> dict = QelPlatform::DataDictImpl::Create();
    {
        const std::string forms = pszForms;
        const QelPtr<QelScript::Datum> tree =
            QelScript::Datum::Parse(forms.c_str(), static_cast<uint32_t>(forms.size()), "fuzz");
        if (tree) dict->LoadForms("Matron", *tree);
    }
    QelScript::Datum::ReleasePoolRef();
    return dict;
}

// The object's bytes as the encoder writes them; pbWritten, when given, tells whether both the
// sizing and the writing took and filled the bytes exactly.
inline std::string EncodeForFuzzing(const QelPlatform::Handle<QelPlatform::ObjectImpl>& object, bool* pbWritten = nullptr)
{
    using namespace QelPlatform;
    const Handle<DataSizeImpl> size = DataSizeImpl::Create(Handle<DataDictImpl>());
    const bool bSized = size->WriteObject(object);
    std::string bytes(size->GetTotal(), '\0');
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(Handle<DataDictImpl>());
    uint8_t* pBytes = reinterpret_cast<uint8_t*>(bytes.data());
    buffer->Reset(pBytes, pBytes + bytes.size(), nullptr, nullptr);
    const bool bWritten = bSized && buffer->WriteObject(object) && buffer->GetTotal() == bytes.size();
    if (pbWritten) *pbWritten = bWritten;
    return bytes;
}
