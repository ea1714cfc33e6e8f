/*
 * Turns JSON text into configuration nodes in two stages: JsonCpp parses the bytes into a
 * Json::Value, then a recursive walk builds nodes from it. The walk fills a separate node, and the
 * caller's datum is touched only once the whole value has been converted.
 */
#include "QelScript/DatumJson.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/XTempString.h"

#include <json/reader.h>

#include <exception>
#include <memory>
#include <string>

namespace QelScript {

namespace {

// The reason is passed as a format argument, so a percent sign in a JsonCpp message is printed as
// it stands.
HRESULT FailParse(const char* pszReason)
{
    ReportFailure("QelScript::ParseJson : *** FAILURE ***\n\t...%s\n", pszReason);
    return E_FAIL;
}

// Fills pNode from the value; false when the value nests deeper than the trees may.
bool Convert(Datum* pNode, const Json::Value& value, uint32_t uDepth)
{
    // The root value has depth 0, so with a kMaxDepth of 128 the deepest value accepted is at
    // depth 127.
    if (uDepth >= Datum::kMaxDepth) return false;
    if (value.isObject()) {
        for (Json::Value::const_iterator it = value.begin(); it != value.end(); ++it) {
            const QelPtr<Datum> child = Datum::AllocNode();
            child->SetName(it.name().c_str());
            if (!Convert(child, *it, uDepth + 1)) return false;
            pNode->AppendChild(child);
        }
    } else if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            const QelPtr<Datum> child = Datum::AllocNode();
            // The longest possible name, Index4294967295, has 15 characters and fits the buffer.
            child->SetName(XTempString<24>("Index%u", i));
            if (!Convert(child, value[i], uDepth + 1)) return false;
            pNode->AppendChild(child);
        }
    } else {
        const std::string text = value.asString();
        pNode->SetValue(text.c_str(), static_cast<uint32_t>(text.size()));
        pNode->SetKind(value.isString() ? TokenKind::String : TokenKind::Word);
    }
    return true;
}

}  // namespace

HRESULT JsonToDatum(Datum* pDatum, const char* pszName, const Json::Value& value)
{
    QELASSERT(pDatum != 0);
    if (!pDatum) return E_FAIL;
    // Built aside and moved in whole, so that a failure leaves the datum as it was.
    const QelPtr<Datum> result = Datum::AllocNode();
    if (!Convert(result, value, 0)) return E_FAIL;
    if (pszName) {
        result->SetName(pszName);
        pDatum->AppendChild(result);
        return S_OK;
    }
    // A scalar has no children to move, so its text and kind are taken over. For an object or
    // array the datum keeps its own value.
    if (!value.isObject() && !value.isArray()) {
        pDatum->SetValue(result->GetValue());
        pDatum->SetKind(result->GetKind());
    }
    // Each child leaves the temporary node before it is appended, because a node's parent link
    // stays with the first parent that took it. The local pointer keeps the child alive between
    // the two calls. Taking index 0 each time preserves the order, after any children the datum
    // already had.
    while (result->GetCount() != 0) {
        const QelPtr<Datum> child = result->GetAt(0);
        result->RemoveChild(child);
        pDatum->AppendChild(child);
    }
    return S_OK;
}

HRESULT ParseJson(Datum* pDatum, const char* pText, uint32_t uLength)
{
    QELASSERT(pDatum != 0);
    if (!pDatum) return E_FAIL;
    if (!pText || uLength == 0) return FailParse("the text is empty");
    if (uLength > kMaxJsonLength) return FailParse("the text is too long");

    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Text left over after the document is a failure, so "{} x" is not accepted as "{}".
    builder["failIfExtra"] = true;
    builder["stackLimit"] = Datum::kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    try {
        if (!reader->parse(pText, pText + uLength, &document, &errors)) return FailParse(errors.c_str());
    } catch (const std::exception& e) {
        // JsonCpp throws when the nesting passes its stack limit.
        return FailParse(e.what());
    }
    if (XFAILED(JsonToDatum(pDatum, nullptr, document))) return FailParse("the document nests too deeply");
    return S_OK;
}

}  // namespace QelScript
