#pragma once
// Letter case that knows no locale: only 'A'-'Z' and 'a'-'z' change. The C library's tolower and
// toupper depend on the locale and are undefined for negative chars.

template <typename Char>
constexpr Char QelLowerAscii(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
constexpr Char QelUpperAscii(Char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - ('a' - 'A')) : c;
}
