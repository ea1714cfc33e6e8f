#pragma once
// JSON documents as configuration trees: the answers of web services are read into datums.
//
// An object becomes children named by its members (in JsonCpp's order: sorted by name), an
// array children named "Index0", "Index1" ... in order, and a scalar the value text of its node:
// strings of the string kind, numbers and booleans in JsonCpp's text form as words, null as the
// empty text.
//
// Answers come from outside: a text longer than kMaxJsonLength or nested deeper than
// Datum::kMaxDepth fails, and a failure adds nothing to the datum.

#include "QelScript/Datum.h"
#include "XBase/QelTypes.h"

#include <json/value.h>

#include <cstdint>

namespace QelScript {

constexpr uint32_t kMaxJsonLength = 16u << 20;

// Parses the text with JsonCpp and converts the document into the datum itself (the members of a
// top-level object become its children). An empty text or one that does not parse is reported
// and answers E_FAIL.
HRESULT ParseJson(Datum* pDatum, const char* pText, uint32_t uLength);

// Converts the value into a new last child of the given name, or into the datum itself when the
// name is null.
HRESULT JsonToDatum(Datum* pDatum, const char* pszName, const Json::Value& value);

}  // namespace QelScript
