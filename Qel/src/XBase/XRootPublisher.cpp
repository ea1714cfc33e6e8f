/*
 * Defines the singleton's class registration and obtains the browse manager reference during
 * construction.
 */
#include "XBase/XRootPublisher.h"

#include "XBase/XBrowseManager.h"

QEL_IMPLEMENT_SINGLETON_CLASS(XRootPublisher, XRootPublisher, &CLSID_XRootPublisher);

XRootPublisher::XRootPublisher() : m_pBrowseManager(Qelmo::Get()->GetInstance(CLSID_XBrowseManager)) {}
