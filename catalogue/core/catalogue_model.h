// A loaded catalogue arranged for answering: lookups by id, the orders the feeds use, and the
// search forms of every picture's names.
#pragma once

#include "catalogue_index.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace crayonia::catalogue {

class CatalogueModel {
 public:
  explicit CatalogueModel(CatalogueIndex index);
  CatalogueModel(const CatalogueModel&) = delete;
  CatalogueModel& operator=(const CatalogueModel&) = delete;

  const Picture* picture(std::int64_t id) const;
  const Book* book(std::int64_t id) const;

  // Newest first: by creation, latest first; equal moments by id.
  const std::vector<const Picture*>& newest() const { return newest_; }
  // Most popular first.
  const std::vector<const Picture*>& popular() const { return popular_; }
  // Pictures whose English or Vietnamese name contains `query`, in the newest order.
  std::vector<const Picture*> search(std::string_view query) const;

  const std::vector<const Book*>& topBooks() const { return topBooks_; }
  std::vector<const Book*> subBooks(const Book& book) const;
  std::vector<const Picture*> pictures(const Book& book) const;

  std::size_t pictureCount() const { return index_.pictures.size(); }
  std::size_t bookCount() const { return index_.books.size(); }

 private:
  struct SearchForms {
    std::string english;
    std::string vietnamese;
  };

  const CatalogueIndex index_;
  std::unordered_map<std::int64_t, const Picture*> pictureById_;
  std::unordered_map<std::int64_t, const Book*> bookById_;
  std::unordered_map<const Picture*, SearchForms> searchForms_;
  std::vector<const Picture*> newest_;
  std::vector<const Picture*> popular_;
  std::vector<const Book*> topBooks_;
};

}  // namespace crayonia::catalogue
