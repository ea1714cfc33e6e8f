#include "XBase/QelAutoObject.h"

#include "XBase/QelAssert.h"

QelAutoObject::~QelAutoObject()
{
    QELASSERT(m_Refs == 0);
}
