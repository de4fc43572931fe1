#pragma once

#include <QObject>

class XSheetPage;

// The current exposure-sheet page. Only the current page keeps its thumbnails' pictures.
class XSheetPageHandle : public QObject {
  Q_OBJECT
public:
  XSheetPageHandle() = default;

  XSheetPage *getPage() const { return m_page; }
  void setPage(XSheetPage *page);
  // Forgets the page without a signal and without touching any page.
  void resetPage() { m_page = nullptr; }
  // The same, only when that page is being destroyed.
  void forgetPage(const XSheetPage *page) {
    if (m_page == page) m_page = nullptr;
  }

signals:
  void pageSwitched();

private:
  XSheetPage *m_page = nullptr; // not owned
};
