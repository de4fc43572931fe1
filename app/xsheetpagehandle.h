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

  // A step that may have taken the current page's scene out has the window that shows the page
  // move off it at once, so that the step records where the window was left.
  void requestFollow() { emit followRequested(); }

signals:
  void pageSwitched();
  void followRequested();

private:
  XSheetPage *m_page = nullptr; // not owned
};
