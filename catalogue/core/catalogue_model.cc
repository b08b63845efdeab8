/*
 * Arranges an index once, at construction, so that later calls only read. The maps and sorted
 * lists hold pointers into index_, which must therefore never change or be copied away from them.
 * Ids inside the index are followed with at(), which throws on an unknown one, so the index should
 * have passed the checks of indexFromJson().
 */
#include "catalogue_model.h"

#include "search_text.h"

#include <glib.h>

#include <algorithm>

namespace crayonia::catalogue {
namespace {

gint64 unixTime(const std::string& iso) {
  GDateTime* moment = g_date_time_new_from_iso8601(iso.c_str(), nullptr);
  const gint64 seconds = moment ? g_date_time_to_unix(moment) : 0;
  if (moment) g_date_time_unref(moment);
  return seconds;
}

}  // namespace

CatalogueModel::CatalogueModel(CatalogueIndex index) : index_(std::move(index)) {
  std::unordered_map<const Picture*, gint64> created;
  // Pointers are taken only now that the entries have been moved into index_, their final place.
  for (const Picture& picture : index_.pictures) {
    pictureById_.emplace(picture.id, &picture);
    searchForms_.emplace(&picture,
                         SearchForms{searchForm(picture.name), searchForm(picture.nameVi)});
    created.emplace(&picture, unixTime(picture.createdAt));
    newest_.push_back(&picture);
  }
  for (const Book& book : index_.books) bookById_.emplace(book.id, &book);
  for (std::int64_t id : index_.topBooks) topBooks_.push_back(bookById_.at(id));

  popular_ = newest_;
  // Times are worked out once for each picture, not in each comparison. Comparing the texts would
  // go wrong across offsets: 10:00+07:00 is 03:00 UTC, earlier than 05:00Z on the same day. Of
  // equal moments the higher id comes first.
  std::sort(newest_.begin(), newest_.end(), [&created](const Picture* a, const Picture* b) {
    const gint64 first = created.at(a);
    const gint64 second = created.at(b);
    return first != second ? first > second : a->id > b->id;
  });
  std::sort(popular_.begin(), popular_.end(), [](const Picture* a, const Picture* b) {
    return a->popularity != b->popularity ? a->popularity < b->popularity : a->id < b->id;
  });
}

const Picture* CatalogueModel::picture(std::int64_t id) const {
  const auto it = pictureById_.find(id);
  return it == pictureById_.end() ? nullptr : it->second;
}

const Book* CatalogueModel::book(std::int64_t id) const {
  const auto it = bookById_.find(id);
  return it == bookById_.end() ? nullptr : it->second;
}

// The query goes through the same searchForm() as the names, so that like is compared with like.
// Walking newest_ gives the result its order without sorting.
std::vector<const Picture*> CatalogueModel::search(std::string_view query) const {
  const std::string wanted = searchForm(query);
  std::vector<const Picture*> found;
  for (const Picture* picture : newest_) {
    const SearchForms& forms = searchForms_.at(picture);
    if (searchMatches(forms.english, wanted) || searchMatches(forms.vietnamese, wanted)) {
      found.push_back(picture);
    }
  }
  return found;
}

std::vector<const Book*> CatalogueModel::subBooks(const Book& book) const {
  std::vector<const Book*> books;
  for (std::int64_t id : book.books) books.push_back(bookById_.at(id));
  return books;
}

std::vector<const Picture*> CatalogueModel::pictures(const Book& book) const {
  std::vector<const Picture*> pictures;
  for (std::int64_t id : book.pictures) pictures.push_back(pictureById_.at(id));
  return pictures;
}

}  // namespace crayonia::catalogue
