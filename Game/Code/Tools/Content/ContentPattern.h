#pragma once
// Paths of the content tables: '/'-separated, relative to the content root ("scripts/Scripts/
// Themes.txt") or to the run folder ("commondata/Scripts/Themes.txt"). A pattern is such a path
// in which one '*' may stand for any run of characters without a '/' ("commondata/Scripts/
// Schemes/*.txt").

#include <string>
#include <string_view>

// True when the path matches the pattern; *pStar then receives what the '*' stood for.
bool MatchContentPattern(std::string_view pattern, std::string_view path, std::string* pStar = nullptr);

// The pattern with its '*' replaced by the text.
std::string ExpandContentPattern(std::string_view pattern, std::string_view star);
