/*
 * Matches a path against a one-star pattern by comparing what lies before and after the star, and
 * puts text back in a star's place, so what one pattern yields can fill another.
 */
#include "Content/ContentPattern.h"

bool MatchContentPattern(std::string_view pattern, std::string_view path, std::string* pStar)
{
    const size_t nStar = pattern.find('*');
    if (nStar == std::string_view::npos) return pattern == path;

    const std::string_view head = pattern.substr(0, nStar);
    const std::string_view tail = pattern.substr(nStar + 1);
    // Keeps head and tail from sharing characters: "aba" fails "ab*ba", which needs at least four.
    if (path.size() < head.size() + tail.size()) return false;
    if (path.substr(0, head.size()) != head || path.substr(path.size() - tail.size()) != tail) return false;
    const std::string_view star = path.substr(head.size(), path.size() - head.size() - tail.size());
    if (star.find('/') != std::string_view::npos) return false;
    if (pStar) *pStar = star;
    return true;
}

std::string ExpandContentPattern(std::string_view pattern, std::string_view star)
{
    std::string path(pattern);
    const size_t nStar = path.find('*');
    if (nStar != std::string::npos) path.replace(nStar, 1, star);
    return path;
}
