/*
 * Switches the current page, resetting the old page's thumbnail pixmaps before updating the new
 * one's.
 */
#include "app/xsheetpagehandle.h"

#include "model/xsheetpage.h"

void XSheetPageHandle::setPage(XSheetPage *page) {
  if (page == m_page) return;
  if (m_page) m_page->resetThumbnailPixmaps();
  m_page = page;
  if (m_page) m_page->updateThumbnailPixmaps();
  emit pageSwitched();
}
