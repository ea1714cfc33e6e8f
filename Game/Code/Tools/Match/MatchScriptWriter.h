#pragma once
// Prints a match script in the reader's format, one statement a line, turn statements indented:
// what it prints reads back as the same script.

#include "Match/MatchScript.h"

#include <string>

class MatchScriptWriter
{
public:
    static std::string Write(const MatchScript& script);
    // One statement as the script writes it ("walk right 12", "power 0.6").
    static std::string Statement(const MatchStatement& statement);
    // A charge in thousandths as the shortest decimal: 600 is "0.6", 1000 is "1".
    static std::string ChargeText(int32_t nThousandths);
};
