/*
 * Gives a Sibling its comparison and its two ways to reset, both of which leave it without a gamer
 * and at index -1.
 */
#include "Grubs/Users/Sibling.h"

#include "XBase/QelAssert.h"

Sibling::Sibling(const QelPlatform::Gamer& pGamer, int32_t nIndex) : m_Gamer(pGamer), m_Index(nIndex) {}

bool Sibling::operator==(const Sibling& other) const
{
    return IsSameGamer(m_Gamer, other.m_Gamer) && m_Index == other.m_Index;
}

void Sibling::Reset()
{
    m_Gamer.Release();
    m_Index = -1;
}

Sibling& Sibling::operator=(int32_t Val)
{
    QELASSERT(Val == 0);
    if (Val == 0) Reset();
    return *this;
}
