/*
 * Turns a method and a raw request target into a finished answer. answer() parses the target and
 * routes on its first segments: API paths go to endpoint(), where a leading vi has chosen
 * Vietnamese names, and paths under a few directories go to file(). endpoint() picks a list from
 * the model, and the list methods cut out one page and wrap it as JSON through pageOf(). Refusals
 * share one shape, a JSON object with an error member. The methods are const and read only the
 * model and the settings given at construction.
 */
#include "catalogue_api.h"

#include "page_query.h"
#include "request_path.h"
#include "request_target.h"

#include <charconv>
#include <optional>
#include <variant>

namespace crayonia::catalogue {
namespace {

using nlohmann::ordered_json;

// The replace handler writes U+FFFD where a string holds invalid UTF-8. The default handler would
// throw, so one bad name would cost the whole answer.
std::string dump(const ordered_json& json) {
  return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ApiAnswer json(unsigned status, const ordered_json& body) {
  ApiAnswer answer;
  answer.status = status;
  answer.body = dump(body);
  return answer;
}

ApiAnswer failure(unsigned status, const std::string& message) {
  return json(status, {{"error", message}});
}

ApiAnswer notFound() {
  return failure(404, "not found");
}

// The view points into `query` and is good only as long as that lives. An absent key gives nullopt
// and an empty value an empty view; parsePage() takes the first as page 1 and refuses the second.
std::optional<std::string_view> lookup(const Query& query, const char* key) {
  const auto it = query.find(key);
  if (it == query.end()) return std::nullopt;
  return std::string_view(it->second);
}

// Takes the whole text or nothing: "12" gives 12, while "", "12a", "0", "-3" and a number too
// large for 64 bits give nullopt.
std::optional<std::int64_t> parseId(std::string_view text) {
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id <= 0) {
    return std::nullopt;
  }
  return id;
}

const char* typeOfFile(std::string_view name) {
  if (name.ends_with(".png")) return "image/png";
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  return "application/octet-stream";
}

// `slice` must have been computed from the size of this same list, because its bounds index
// `items` unchecked.
template <typename Item, typename Record>
ordered_json pageOf(const std::vector<const Item*>& items, const PageSlice& slice,
                    const char* listKey, Record record) {
  // Starts as an array so that an empty page is written as []; a default value would be written as
  // null.
  ordered_json list = ordered_json::array();
  for (std::size_t i = slice.begin; i < slice.end; ++i) list.push_back(record(*items[i]));
  return {{"pagination", paginationJson(slice)}, {listKey, std::move(list)}};
}

}  // namespace

// Keeps a reference to the model, not a copy, so the model must outlive this object.
CatalogueApi::CatalogueApi(const CatalogueModel& model, Settings settings)
    : model_(model), settings_(std::move(settings)) {}

ApiAnswer CatalogueApi::answer(std::string_view method, std::string_view target) const {
  if (method != "GET" && method != "HEAD") {
    ApiAnswer refused = failure(405, "only GET is answered here");
    refused.headers.emplace_back("Allow", "GET, HEAD");
    return refused;
  }
  const std::variant<RequestTarget, TargetError> parsed = parseRequestTarget(target);
  if (const auto* error = std::get_if<TargetError>(&parsed)) {
    return failure(error->status, error->message);
  }
  // Both names refer into `parsed`, as does the span made below, so nothing taken from them may
  // outlive this call.
  const auto& [path, query] = std::get<RequestTarget>(parsed);
  if (path.empty()) return notFound();
  const std::string& first = path.front();

  if (first == "api") return endpoint(path, Language::kEnglish, query);
  if (first == "vi" && path.size() > 1 && path[1] == "api") {
    // Drops vi so that endpoint() finds api at route[0] in both languages:
    // vi/api/v1/coloring_books is handled as api/v1/coloring_books.
    return endpoint(std::span(path).subspan(1), Language::kVietnamese, query);
  }
  // Only these directories are served by path, so a request for the index file itself gets 404.
  // The first segment stays in the path because file() starts from the catalogue's directory.
  if ((first == kPreviewsDir || first == kLinesDir || first == kStaticDir) && path.size() > 1) {
    return file(path, typeOfFile(path.back()));
  }
  if (path.size() == 1 && first == "privacy-policy") {
    return file({kStaticDir, "privacy-policy.html"}, typeOfFile(".html"));
  }
  return notFound();
}

ApiAnswer CatalogueApi::endpoint(std::span<const std::string> route, Language language,
                                 const Query& query) const {
  // route[0] is "api".
  if (route.size() < 3 || route[1] != "v1") return notFound();
  const std::span<const std::string> rest = route.subspan(2);
  // Parsed once for both collections but checked inside them, so that an unknown path gets 404
  // even when its page is bad too.
  const PageNumber page = parsePage(lookup(query, "page"));

  if (rest[0] == "coloring_images" && rest.size() <= 2) {
    const std::string kind = rest.size() == 2 ? rest[1] : "";
    if (kind != "" && kind != "popular" && kind != "search") return notFound();
    if (!page.ok()) return failure(400, page.error);
    if (kind.empty()) return pictureFeed(model_.newest(), page.page, language);
    if (kind == "popular") return pictureFeed(model_.popular(), page.page, language);
    const std::optional<std::string_view> text = lookup(query, "q");
    if (!text) return failure(400, "search needs q, the text to look for");
    return pictureFeed(model_.search(*text), page.page, language);
  }
  if (rest[0] == "coloring_books" && rest.size() <= 2) {
    if (!page.ok()) return failure(400, page.error);
    if (rest.size() == 1) return topBooks(page.page, language);
    return bookContent(rest[1], page.page, language);
  }
  return notFound();
}

ApiAnswer CatalogueApi::pictureFeed(const std::vector<const Picture*>& pictures, std::int64_t page,
                                    Language language) const {
  const PageSlice slice = slicePage(pictures.size(), page, settings_.pageSize);
  return json(200, pageOf(pictures, slice, "coloring_images", [&](const Picture& picture) {
                return pictureRecord(picture, settings_.root, language);
              }));
}

ApiAnswer CatalogueApi::topBooks(std::int64_t page, Language language) const {
  const std::vector<const Book*>& books = model_.topBooks();
  // All of them on one page: the app asks for this list once.
  const auto perPage = static_cast<std::int64_t>(std::max<std::size_t>(books.size(), 1));
  // perPage is at least 1 because slicePage() divides by it and an empty catalogue has no top
  // books. Page 2 and later come back empty.
  const PageSlice slice = slicePage(books.size(), page, perPage);
  return json(200, pageOf(books, slice, "coloring_books", [&](const Book& book) {
                return bookRecord(book, settings_.root, language);
              }));
}

// The id may be a picture's or a book's; checkIndex() lets the two share no id, so the order of
// the lookups does not change the answer. A picture comes back as a list of one, a book with
// sub-books as a list of books, and any other book as a list of its pictures. Text that is no id
// gets the same 404 as an unknown id.
ApiAnswer CatalogueApi::bookContent(std::string_view idText, std::int64_t page,
                                    Language language) const {
  const std::optional<std::int64_t> id = parseId(idText);
  if (!id) return failure(404, "no such book");
  const auto pictureRecords = [&](const Picture& picture) {
    return pictureRecord(picture, settings_.root, language);
  };
  if (const Picture* picture = model_.picture(*id)) {
    const std::vector<const Picture*> single{picture};
    return json(200, pageOf(single, slicePage(1, page, settings_.pageSize), "coloring_images",
                            pictureRecords));
  }
  const Book* book = model_.book(*id);
  if (!book) return failure(404, "no such book");
  if (!book->books.empty()) {
    const std::vector<const Book*> books = model_.subBooks(*book);
    return json(200,
                pageOf(books, slicePage(books.size(), page, settings_.pageSize), "coloring_books",
                       [&](const Book& sub) { return bookRecord(sub, settings_.root, language); }));
  }
  const std::vector<const Picture*> pictures = model_.pictures(*book);
  return json(200, pageOf(pictures, slicePage(pictures.size(), page, settings_.pageSize),
                          "coloring_images", pictureRecords));
}

ApiAnswer CatalogueApi::file(const std::vector<std::string>& segments,
                             const char* contentType) const {
  // A missing file, a directory and a path that resolves outside the catalogue all give nullopt,
  // and so the same 404.
  const std::optional<std::string> path = fileInside(settings_.directory, segments);
  if (!path) return notFound();
  ApiAnswer answer;
  answer.contentType = contentType;
  answer.file = *path;
  return answer;
}

}  // namespace crayonia::catalogue
