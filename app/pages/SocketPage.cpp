/*
 * Builds a property page from its dialog resource, nothing more.
 */
#include "app/pages/SocketPage.h"

#include "res/ResourceIds.h"

CSocketPage::CSocketPage() : CPropertyPage(res::IDD_SOCKET_PAGE) {}
