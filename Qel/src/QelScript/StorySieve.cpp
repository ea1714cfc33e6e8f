/*
 * Fixes a sieve's atom at the first non-null one it is given.
 */
#include "QelScript/StorySieve.h"

#include "XBase/QelAssert.h"

void StorySieve::SetAtom(const StoryAtom* Atom)
{
    QELASSERT((m_Atom == 0) || (m_Atom == Atom));
    if (!m_Atom) m_Atom = Atom;
}
