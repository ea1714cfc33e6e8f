/*
 * Supplies the out-of-line singleton class definitions that pair with the header's declaration.
 */
#include "XBase/XBrowseManager.h"

QEL_IMPLEMENT_SINGLETON_CLASS(XBrowseManager, XBrowseManager, &CLSID_XBrowseManager);
