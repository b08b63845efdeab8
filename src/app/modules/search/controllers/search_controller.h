#pragma once

#include "app/common/paged_feed_controller.h"

#include <gtkmm/entrybuffer.h>

namespace crayonia {

// Pictures found by text, page by page; every change of the text starts a new search.
class SearchController : public PagedFeedController {
 public:
  SearchController();

  // The search field's text: each request reads it when it builds its query.
  Glib::RefPtr<Gtk::EntryBuffer> searchInput = Gtk::EntryBuffer::create();
  // True while the catalogue's answer to the current text holds no picture.
  state::Observable<bool> foundNothing{false};

  // Listens to the scroll position at once; nothing is searched until the text changes.
  void onInit() override;
  // The field's change handler: starts over with a first page for the current text. The
  // list and the paging state start over at once; the request is made once the edit that
  // changed the text is done, so an edit that changes the text twice searches once.
  void onSearchChanged();
  async::Task<void> getSearchImages() { return loadFirstPage("getSearchImages"); }

 protected:
  async::Task<void> firstPage() override { return getSearchImages(); }
  std::string pageAddress() const override;
  net::Query pageQuery() const override;
  void firstPageAnswered() override;

 private:
  async::Task<void> searchOnceTheEditEnds();
};

}  // namespace crayonia
