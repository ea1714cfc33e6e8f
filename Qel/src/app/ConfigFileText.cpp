/*
 * Copies the text in one pass, with a flag for whether the position is inside quotes.
 */
#include "app/ConfigFileText.h"

namespace {

bool IsLineSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string CleanConfigText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool bInQuotes = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!bInQuotes && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // The comment: up to (not including) the next separator outside quotes.
            while (i < text.size() && (bInQuotes || !(IsLineSpace(text[i]) || text[i] == ' '))) {
                if (text[i] == '"') bInQuotes = !bInQuotes;
                ++i;
            }
            // The character that ended the comment is still at i and is handled on the next pass.
            // Plain blanks are copied unchecked, so "a //b c" keeps two blanks between a and c.
            continue;
        }
        if (IsLineSpace(c)) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            if (c == '"') bInQuotes = !bInQuotes;
            out.push_back(c);
        }
        ++i;
    }
    return out;
}
