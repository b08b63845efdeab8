// The catalogue's rules on their own: page numbers and slices, search forms, request paths,
// request targets with their queries, names from clip art files, quotas, ids and dates, and what
// makes an index unusable.
#include "catalogue_index.h"
#include "clip_art_names.h"
#include "page_query.h"
#include "quotas.h"
#include "request_path.h"
#include "request_target.h"
#include "search_text.h"
#include "stable_ids.h"
#include "vietnamese_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace crayonia::catalogue;
using nlohmann::json;

// Pages count from 1, which leaves 0 free to mark the texts that must be refused.
TEST(CatalogueRules, PageNumbers) {
  struct Case {
    // nullopt stands for a parameter that is absent, which means page 1. An empty text is a
    // parameter that is present without a number, and is refused.
    std::optional<std::string_view> text;
    std::int64_t page;  // 0: refused
  };
  // Only digits pass: a sign, space, point or exponent is refused, while leading zeros are
  // accepted, so "007" is 7. The last two rows lie on either side of the largest std::int64_t.
  const Case cases[] = {
      {std::nullopt, 1},
      {"1", 1},
      {"42", 42},
      {"007", 7},
      {"0", 0},
      {"-1", 0},
      {"+1", 0},
      {"", 0},
      {"1.0", 0},
      {" 1", 0},
      {"1e3", 0},
      {"x", 0},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", 0},
  };
  for (const Case& c : cases) {
    const PageNumber parsed = parsePage(c.text);
    EXPECT_EQ(parsed.ok(), c.page != 0) << (c.text ? *c.text : "(none)");
    if (c.page != 0) EXPECT_EQ(parsed.page, c.page) << *c.text;
  }
}

// A slice is the half-open range from `begin` to `end`, and the number of pages is rounded up: 13
// records at 5 a page make 3 pages, the third running from 10 to 13.
TEST(CatalogueRules, PageSlices) {
  struct Case {
    std::size_t total;
    std::int64_t page;
    std::int64_t perPage;
    std::int64_t totalPages;
    std::size_t begin;
    std::size_t end;
  };
  // A page past the last is an empty slice at the end of the list, not an error. With page
  // INT64_MAX the product of page and page size does not fit in 64 bits, so the clamped result
  // must be reached without it. An empty list has 0 pages.
  const Case cases[] = {
      {13, 1, 5, 3, 0, 5},           {13, 3, 5, 3, 10, 13}, {13, 4, 5, 3, 13, 13},
      {10, 2, 5, 2, 5, 10},          {0, 1, 24, 0, 0, 0},   {1, 1, 24, 1, 0, 1},
      {13, INT64_MAX, 5, 3, 13, 13},
  };
  for (const Case& c : cases) {
    const PageSlice slice = slicePage(c.total, c.page, c.perPage);
    EXPECT_EQ(slice.totalPages, c.totalPages) << c.total << " " << c.page;
    EXPECT_EQ(slice.begin, c.begin) << c.total << " " << c.page;
    EXPECT_EQ(slice.end, c.end) << c.total << " " << c.page;
  }
}

TEST(CatalogueRules, SearchForms) {
  // The forms are lower case without diacritics, with runs of spaces, underscores and hyphens
  // turned into single spaces and the ends trimmed. A byte that is not UTF-8 becomes U+FFFD. The
  // last literals are split because "abc" right after a hexadecimal escape would be read as more
  // of its digits.
  const std::pair<const char*, const char*> cases[] = {
      {"Động vật", "dong vat"},
      {"  ĐÀ   NẴNG ", "da nang"},
      {"Hình vuông đỏ", "hinh vuong do"},
      {"Rubik's cube", "rubik's cube"},
      {"snake_case-name", "snake case name"},
      {"\xff"
       "abc",
       "\xef\xbf\xbd"
       "abc"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(searchForm(text), folded) << text;
  // "cay" is found in "cay tao" and an empty text matches anything, but "tao cay" is not found:
  // the order of the words counts.
  EXPECT_TRUE(searchMatches(searchForm("Cây táo"), searchForm("CAY")));
  EXPECT_TRUE(searchMatches(searchForm("Cây táo"), searchForm("")));
  EXPECT_FALSE(searchMatches(searchForm("Cây táo"), searchForm("táo cây")));
}

TEST(CatalogueRules, RequestPaths) {
  using Segments = std::vector<std::string>;
  // nullopt is a refusal, unlike the empty list that "/" gives. Encoded dots are refused like
  // plain ones, and an encoded slash or backslash is refused rather than kept in a segment. An
  // empty segment is refused in the middle, yet one trailing slash is allowed.
  const std::pair<const char*, std::optional<Segments>> cases[] = {
      {"/", Segments{}},
      {"/api/v1/coloring_books/", Segments{"api", "v1", "coloring_books"}},
      {"/previews/12.png", Segments{"previews", "12.png"}},
      {"/static/a%20b.png", Segments{"static", "a b.png"}},
      {"previews/12.png", std::nullopt},
      {"/previews/../x", std::nullopt},
      {"/previews/./x", std::nullopt},
      {"/previews/%2e%2e/x", std::nullopt},
      {"/previews/%2E%2e/x", std::nullopt},
      {"/previews/..%2fx", std::nullopt},
      {"/previews%2f..%2fx", std::nullopt},
      {"/previews//x", std::nullopt},
      {"/previews/%00.png", std::nullopt},
      {"/previews/a%5c..%5cx", std::nullopt},
      {"/previews/%zz", std::nullopt},
  };
  for (const auto& [raw, segments] : cases) EXPECT_EQ(decodePathSegments(raw), segments) << raw;
}

TEST(CatalogueRules, RequestTargets) {
  using Segments = std::vector<std::string>;
  // `refused` is both the switch and the expected status: 0 means the target parses. A bad path
  // gives 404, and a bad query 400.
  struct Case {
    std::string target;
    Segments segments;
    Query query;
    unsigned refused = 0;  // the status of a refusal
  };
  // The query is split before it is decoded, so "q=a%2Bb%26c%3Dd" stays one value, "a+b&c=d". Only
  // the first "=" divides a pair, a piece without one is dropped, and the last of repeated keys
  // wins. The row built with a length holds a raw NUL, where a plain literal would be cut short.
  const Case cases[] = {
      {"/api/v1/coloring_images", {"api", "v1", "coloring_images"}, {}},
      {"/api/v1/coloring_images?", {"api", "v1", "coloring_images"}, {}},
      {"/x?page=2&q=red+sq%C3%BAare",
       {"x"},
       {{"page", "2"},
        {"q",
         "red sq\xc3\xba"
         "are"}}},
      {"/x?q=a%2Bb%26c%3Dd", {"x"}, {{"q", "a+b&c=d"}}},
      {"/x?q=", {"x"}, {{"q", ""}}},
      {"/x?q&page=3&&=v", {"x"}, {{"page", "3"}, {"", "v"}}},
      {"/x?page=1&page=2", {"x"}, {{"page", "2"}}},
      {"/x?q=a=b", {"x"}, {{"q", "a=b"}}},
      {"/x/%2e%2e?q=cat", {}, {}, 404},
      {"x?q=cat", {}, {}, 404},
      {"?q=cat", {}, {}, 404},
      {"/x?q=%00cat", {}, {}, 400},
      {"/x?q=cat%00", {}, {}, 400},
      {"/x?q%00=cat", {}, {}, 400},
      {std::string("/x?q=c\0at", 10), {}, {}, 400},
      {"/x?q=%zz", {}, {}, 400},
      {"/x?q=%4", {}, {}, 400},
      {"/x?q=%", {}, {}, 400},
      {"/x?%=1", {}, {}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::variant<RequestTarget, TargetError> parsed = parseRequestTarget(c.target);
    if (c.refused) {
      // An assertion, because std::get on the other alternative would throw.
      ASSERT_TRUE(std::holds_alternative<TargetError>(parsed));
      EXPECT_EQ(std::get<TargetError>(parsed).status, c.refused);
      EXPECT_FALSE(std::get<TargetError>(parsed).message.empty());
    } else {
      ASSERT_TRUE(std::holds_alternative<RequestTarget>(parsed));
      EXPECT_EQ(std::get<RequestTarget>(parsed).segments, c.segments);
      EXPECT_EQ(std::get<RequestTarget>(parsed).query, c.query);
    }
  }
}

TEST(CatalogueRules, NamesFromClipArtFiles) {
  struct Case {
    const char* stem;
    ClipArtMetadata metadata;
    const char* name;
  };
  // Words of the creator are dropped from the end of the stem even when the file name cuts them
  // short: "lumen_design_st" goes as the start of "Lumen Design Studio", leaving "Old book". A
  // trailing "_01" goes too, but the 8 of "bordered_h_8" stays.
  const Case cases[] = {
      {"acquila_architetto_franc_01", {"Acquila", "Architetto Francesco Rollandin"}, "Acquila"},
      {"arki_arrow_down_jean_vic_", {"", "Jean-Victor Balin"}, "Arki arrow down"},
      {"old_book_lumen_design_st_01", {"", "Lumen Design Studio"}, "Old book"},
      // A title the file name cut short comes whole from the metadata.
      {"cigno_di_notte_nella_pa_01",
       {"Cigno di notte nella palude", ""},
       "Cigno di notte nella palude"},
      {"crow_01", {}, "Crow"},
      {"bordered_h_8", {}, "Bordered h 8"},
      {"arrow1", {}, "Arrow 1"},
      {"rubik_s_cube", {}, "Rubik's cube"},
      {"CD_Player", {}, "CD player"},
      {"baby-tux_alex_kuehne_01", {"", "Alex Kuehne"}, "Baby tux"},
      // An author who is also the only word keeps it.
      {"mo_01", {"", "mo"}, "Mo"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFromFile(c.stem, c.metadata), c.name) << c.stem;

  // Three dc:title elements compete here. Only the one directly in the work is the title, the one
  // inside dc:creator is the author, and the publisher's must be taken for neither. The entity
  // must come out decoded.
  const std::string svg = R"(<svg><metadata><rdf:RDF><cc:Work rdf:about="">
      <dc:title>Salt &amp; pepper</dc:title>
      <dc:publisher><cc:Agent><dc:title>Open Clip Art Library</dc:title></cc:Agent></dc:publisher>
      <dc:creator><cc:Agent><dc:title>Ann Example</dc:title></cc:Agent></dc:creator>
      </cc:Work></rdf:RDF></metadata></svg>)";
  const ClipArtMetadata metadata = readMetadata(svg);
  EXPECT_EQ(metadata.title, "Salt & pepper");
  EXPECT_EQ(metadata.creator, "Ann Example");
  EXPECT_EQ(readMetadata("<svg/>").title, "");
}

TEST(CatalogueRules, VietnameseNames) {
  // Vietnamese puts adjectives after the noun, so "Big red apples" becomes apple, red, big.
  // Articles are dropped and numbers kept, and a name the rules cannot translate comes back
  // unchanged.
  const std::pair<const char*, const char*> pictures[] = {
      {"Red apple", "Táo đỏ"},
      {"Apple tree", "Cây táo"},
      {"Big red apples", "Táo đỏ to"},
      {"The cat", "Mèo"},
      {"Ice cream", "Kem"},
      {"Star 2", "Ngôi sao 2"},
      {"Duck yellow ii", "Duck yellow ii"},
  };
  for (const auto& [english, vietnamese] : pictures) {
    EXPECT_EQ(vietnamesePictureName(english), vietnamese) << english;
  }
  EXPECT_EQ(folderNames("animals").vietnamese, "Động vật");
  EXPECT_EQ(folderNames("signs_and_symbols").english, "Signs and symbols");
  EXPECT_EQ(folderNames("roadsigns").english, "Road signs");
  // A folder without a translation falls back to the words of its own name, in Vietnamese too.
  EXPECT_EQ(folderNames("no_such_folder").vietnamese, "No such folder");
  EXPECT_EQ(morePicturesNames(folderNames("animals")).english, "More animals");
  EXPECT_EQ(morePicturesNames(folderNames("animals")).vietnamese, "Động vật khác");
}

TEST(CatalogueRules, BookQuotas) {
  using Counts = std::vector<std::size_t>;
  struct Case {
    Counts available;
    std::size_t perBook;
    std::size_t limit;
    Counts quotas;
  };
  // Each book is first capped at `perBook` and at what it has, giving 40, 10 and 40. A limit of 60
  // leaves 50 for the two large books once the small one has its 10, so 25 each, and with 61 the
  // odd one goes to the first. In the last row, 1 is left after two books, less than the least of
  // 4, so the third gets nothing.
  const Case cases[] = {
      {{100, 10, 50}, 40, 1000, {40, 10, 40}},
      {{100, 10, 50}, 40, 60, {25, 10, 25}},
      {{100, 10, 50}, 40, 61, {26, 10, 25}},
      // Too small a limit for every book to have its least: the first books get it.
      {{100, 10, 50}, 40, 9, {4, 4, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bookQuotas(c.available, c.perBook, c.limit, 4), c.quotas) << c.limit;
  }
}

TEST(CatalogueRules, IdsAndDatesDependOnlyOnTheKey) {
  std::set<std::int64_t> ids;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t id = stableId("picture:folder/file_" + std::to_string(i) + ".svg");
    EXPECT_GT(id, 0);
    EXPECT_LE(id, kMaxId);
    ids.insert(id);
    const Timestamps times = stableTimestamps(id);
    // The dates have one fixed-width form in UTC, 20 characters long, so comparing them as text
    // compares them in time.
    EXPECT_GE(times.createdAt, "2024-01-01T00:00:00Z");
    EXPECT_LT(times.updatedAt, "2026-01-01T00:00:00Z");
    EXPECT_GE(times.updatedAt, times.createdAt);
    ASSERT_EQ(times.createdAt.size(), 20u) << times.createdAt;
  }
  // The set drops repeats, so a smaller size would mean that two keys share an id.
  EXPECT_EQ(ids.size(), 2000u);
  EXPECT_EQ(stableId("book:animals"), stableId(std::string("book:") + "animals"));
  EXPECT_EQ(stableTimestamps(42).createdAt, stableTimestamps(42).createdAt);
}

TEST(CatalogueRules, IndexesThatCannotBeServedAreRefused) {
  const json good = json::parse(R"({
    "format": "crayonia-catalogue/1", "top_books": [10],
    "books": [{"id": 10, "name": "B", "name_vi": "B", "created_at": "2024-01-01T00:00:00Z",
               "updated_at": "2024-01-01T00:00:00Z", "cover": 1, "books": [], "pictures": [1],
               "source": "b"}],
    "pictures": [{"id": 1, "name": "P", "name_vi": "P", "created_at": "2024-01-01T00:00:00Z",
                  "updated_at": "2024-01-02T00:00:00Z", "popularity": 1, "source": "b/p.svg"}]})");
  // Shows that the unbroken index is accepted, so that each refusal below is due to the one value
  // changed.
  EXPECT_NO_THROW(indexFromJson(good));
  struct Case {
    const char* pointer;
    json value;
  };
  // Ids must be positive, below 2 to the power of 53 and unique across books and pictures
  // together. A cover must be a picture, a book must not be empty or contain itself, and listed
  // ids must exist.
  const Case cases[] = {
      {"/format", "other/1"},
      {"/pictures/0/id", 10},  // an id a book has too
      {"/pictures/0/id", 0},
      {"/pictures/0/id", json(std::int64_t{1} << 53)},
      {"/pictures/0/created_at", "yesterday"},
      {"/pictures/0/name", nullptr},
      {"/books/0/cover", 10},
      {"/books/0/pictures", json::array()},
      {"/books/0/pictures", {1, 2}},
      {"/books/0/books", {10}},
      {"/top_books", {11}},
  };
  for (const Case& c : cases) {
    // Each case breaks a fresh copy, so changes do not add up.
    json broken = good;
    broken[json::json_pointer(c.pointer)] = c.value;
    EXPECT_THROW(indexFromJson(broken), IndexError) << c.pointer << " = " << c.value.dump();
  }
}

}  // namespace
