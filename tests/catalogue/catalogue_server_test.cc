// The real server over a catalogue the real builder made from fixtures/clip_art, asked over
// HTTP on 127.0.0.1 the way the app asks.
#include "catalogue_harness.h"
#include "catalogue_index.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace crayonia::catalogue;
using catalogue_testing::Reply;
using catalogue_testing::RunningServer;
using nlohmann::json;
using nlohmann::ordered_json;

namespace fs = std::filesystem;

// Small enough for the fixtures to fill several pages: 14 pictures make pages of 5, 5 and 4.
constexpr int kPageSize = 5;
// How many pictures the catalogue built from the fixtures must hold. Adding or removing one there
// changes this number and the page counts in the tests.
constexpr std::size_t kPictures = 14;
constexpr const char* kJson = "application/json; charset=utf-8";

// ordered_json keeps the keys as they stood in the answer, so comparing the result also checks
// their order. Plain json would sort them.
std::vector<std::string> keysOf(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

std::vector<std::string> namesIn(const ordered_json& list) {
  std::vector<std::string> names;
  for (const ordered_json& record : list) names.push_back(record["name"].get<std::string>());
  return names;
}

std::vector<std::int64_t> idsIn(const ordered_json& list) {
  std::vector<std::int64_t> ids;
  for (const ordered_json& record : list) ids.push_back(record["id"].get<std::int64_t>());
  return ids;
}

// The catalogue is built once for the whole suite, while each test gets a server of its own. The
// index, loaded in the test process from the same directory, supplies the expected ids and orders.
// A test that changes the directory must undo it, since later tests use it too.
class CatalogueServer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    catalogue_ = new std::string(catalogue_testing::buildFixtureCatalogue());
    // Needs the finished catalogue, so it comes after the build.
    index_ = new CatalogueIndex(loadCatalogue(*catalogue_));
  }
  static void TearDownTestSuite() {
    delete index_;
    delete catalogue_;
  }

  void SetUp() override {
    server_ = std::make_unique<RunningServer>(
        *catalogue_, std::vector<std::string>{"--page-size", std::to_string(kPageSize)});
  }

  // The body of a 200 JSON answer.
  ordered_json getJson(const std::string& target) {
    const Reply reply = server_->get(target);
    // Expectations rather than assertions, because gtest's ASSERT macros cannot be used in a
    // function that returns a value. A body that is not JSON then makes the parse throw, which
    // fails the test.
    EXPECT_EQ(reply.status, 200u) << target << ": " << reply.body;
    EXPECT_EQ(reply.contentType(), kJson) << target;
    return ordered_json::parse(reply.body);
  }

  // Every page of a list, in order.
  ordered_json allPages(const std::string& target, const char* list) {
    ordered_json all = ordered_json::array();
    // A target that already has a query, such as a search, takes the page as a further parameter.
    const char* join = target.find('?') == std::string::npos ? "?" : "&";
    // An empty page ends the walk, so all 14 pictures take four requests. The bound of 10 stops it
    // if the server never gives an empty page.
    for (int page = 1; page <= 10; ++page) {
      const ordered_json body = getJson(target + join + "page=" + std::to_string(page));
      if (body[list].empty()) break;
      for (const auto& record : body[list]) all.push_back(record);
    }
    return all;
  }

  // `name` is the English name and must be in the index, since the result of the search is
  // dereferenced directly. The reference stays valid until the suite is torn down.
  const Picture& pictureNamed(const std::string& name) const {
    return *std::find_if(index_->pictures.begin(), index_->pictures.end(),
                         [&](const Picture& p) { return p.name == name; });
  }
  const Book& bookNamed(const std::string& name) const {
    return *std::find_if(index_->books.begin(), index_->books.end(),
                         [&](const Book& b) { return b.name == name; });
  }

  static inline std::string* catalogue_ = nullptr;
  static inline CatalogueIndex* index_ = nullptr;
  std::unique_ptr<RunningServer> server_;
};

TEST_F(CatalogueServer, RecordsHaveTheKeysTheAppReadsInItsOrder) {
  const std::vector<std::string> recordKeys{"id",           "name",       "image_url",
                                            "coloring_url", "created_at", "updated_at"};
  const ordered_json newest = getJson("/api/v1/coloring_images");
  EXPECT_EQ(keysOf(newest), (std::vector<std::string>{"pagination", "coloring_images"}));
  EXPECT_EQ(keysOf(newest["pagination"]),
            (std::vector<std::string>{"page", "per_page", "total", "total_pages"}));
  // Without a record the loop below would check nothing and still pass.
  ASSERT_FALSE(newest["coloring_images"].empty());
  for (const ordered_json& record : newest["coloring_images"]) {
    EXPECT_EQ(keysOf(record), recordKeys);
    const std::string id = std::to_string(record["id"].get<std::int64_t>());
    // Image addresses are absolute, made of the server's root and the record's own id, so they
    // carry the port this server was given.
    EXPECT_EQ(record["image_url"], server_->root() + "previews/" + id + ".png");
    EXPECT_EQ(record["coloring_url"], server_->root() + "lines/" + id + ".png");
  }

  const ordered_json books = getJson("/api/v1/coloring_books");
  EXPECT_EQ(books["pagination"]["total_pages"], 1);
  ASSERT_EQ(books["coloring_books"].size(), 2u);
  for (const ordered_json& record : books["coloring_books"]) {
    EXPECT_EQ(keysOf(record), recordKeys);
    // The key must still be there, with null as its value: keysOf has just required the same six
    // keys as for a picture.
    EXPECT_TRUE(record["coloring_url"].is_null()) << "a book has no line art";
    const Book& book = bookNamed(record["name"]);
    // A book has no image of its own and shows the preview of its cover picture.
    EXPECT_EQ(record["image_url"], server_->root() + previewFile(book.cover));
  }
}

TEST_F(CatalogueServer, PagesSplitTheListAndPagesPastTheLastAreEmpty) {
  struct Case {
    const char* query;
    std::int64_t page;
    std::size_t records;
  };
  // A page past the last is a normal answer that repeats the number asked for. 9000000000000000000
  // still fits in a std::int64_t, so it is such a page, while the 20-digit number in the refusal
  // test does not fit and gets 400.
  const Case cases[] = {{"", 1, 5},        {"?page=1", 1, 5},
                        {"?page=2", 2, 5}, {"?page=3", 3, 4},
                        {"?page=4", 4, 0}, {"?page=9000000000000000000", 9000000000000000000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const ordered_json body = getJson(std::string("/api/v1/coloring_images") + c.query);
    EXPECT_EQ(
        body["pagination"],
        (ordered_json{
            {"page", c.page}, {"per_page", kPageSize}, {"total", kPictures}, {"total_pages", 3}}));
    EXPECT_EQ(body["coloring_images"].size(), c.records);
  }
  const ordered_json all = allPages("/api/v1/coloring_images", "coloring_images");
  const std::vector<std::int64_t> ids = idsIn(all);
  // As many distinct ids as there are pictures means that none is repeated or lost where one page
  // ends and the next begins.
  EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), kPictures)
      << "every picture once";
}

TEST_F(CatalogueServer, NewestAndPopularFollowTheIndex) {
  // The expected orders are worked out from the index, so they need no change when the fixtures
  // do. std::sort leaves equal elements in no fixed order, so the pictures need dates and
  // popularities that differ.
  std::vector<const Picture*> byDate;
  std::vector<const Picture*> byPopularity;
  for (const Picture& picture : index_->pictures) {
    byDate.push_back(&picture);
    byPopularity.push_back(&picture);
  }
  // All dates are written alike, in UTC, so their text sorts as they do.
  std::sort(byDate.begin(), byDate.end(),
            [](const Picture* a, const Picture* b) { return a->createdAt > b->createdAt; });
  // Popularity is a rank, the lowest number first, while the dates above run from latest to
  // earliest.
  std::sort(byPopularity.begin(), byPopularity.end(),
            [](const Picture* a, const Picture* b) { return a->popularity < b->popularity; });
  std::vector<std::int64_t> newest;
  std::vector<std::int64_t> popular;
  for (const Picture* picture : byDate) newest.push_back(picture->id);
  for (const Picture* picture : byPopularity) popular.push_back(picture->id);

  EXPECT_EQ(idsIn(allPages("/api/v1/coloring_images", "coloring_images")), newest);
  EXPECT_EQ(idsIn(allPages("/api/v1/coloring_images/popular", "coloring_images")), popular);
  // If both orders were the same, a server giving one list for both requests would pass the checks
  // above.
  EXPECT_NE(newest, popular);
}

TEST_F(CatalogueServer, SearchMatchesEitherNameWithoutCaseOrDiacritics) {
  struct Case {
    const char* target;
    std::set<std::string> names;
  };
  // Either name is searched whatever the prefix, which only chooses the name shown: "hình vuông"
  // without /vi finds "Red square", and "hinh vuong" with it finds the same picture under its
  // Vietnamese name. "C%C3%82Y" is "CÂY", which folds to "cay" and finds the four trees.
  const Case cases[] = {
      {"/api/v1/coloring_images/search?q=square", {"Red square"}},
      {"/api/v1/coloring_images/search?q=RED%20SQ", {"Red square"}},
      {"/api/v1/coloring_images/search?q=h%C3%ACnh%20vu%C3%B4ng", {"Red square"}},
      {"/vi/api/v1/coloring_images/search?q=hinh%20vuong", {"Hình vuông đỏ"}},
      {"/vi/api/v1/coloring_images/search?q=C%C3%82Y",
       {"Cây táo", "Cây thông", "Cây cọ", "Cây xanh lá"}},
      {"/api/v1/coloring_images/search?q=tree",
       {"Apple tree", "Pine tree", "Palm tree", "Green tree"}},
      {"/api/v1/coloring_images/search?q=zebra", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const ordered_json found = allPages(c.target, "coloring_images");
    const std::vector<std::string> names = namesIn(found);
    // Compared as sets, since this test is about what is found and not in which order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.names);
  }
  // Here `q` is present but empty. A search without `q` is refused with 400, as the test of bad
  // requests shows.
  const ordered_json everything = getJson("/api/v1/coloring_images/search?q=");
  EXPECT_EQ(everything["pagination"]["total"], kPictures) << "an empty text matches all";
}

TEST_F(CatalogueServer, TheVietnamesePrefixNamesBooksInVietnamese) {
  const ordered_json english = getJson("/api/v1/coloring_books");
  const ordered_json vietnamese = getJson("/vi/api/v1/coloring_books");
  EXPECT_EQ(namesIn(english["coloring_books"]), (std::vector<std::string>{"Plants", "Shapes"}));
  EXPECT_EQ(namesIn(vietnamese["coloring_books"]),
            (std::vector<std::string>{"Thực vật", "Hình khối"}));
  // The same books in the same order: the Vietnamese list is not sorted anew by its own names, or
  // "Hình khối" would come before "Thực vật".
  EXPECT_EQ(idsIn(english["coloring_books"]), idsIn(vietnamese["coloring_books"]));

  const std::string plants = std::to_string(bookNamed("Plants").id);
  EXPECT_EQ(namesIn(getJson("/vi/api/v1/coloring_books/" + plants)["coloring_books"]),
            (std::vector<std::string>{"Hoa", "Cây"}));
}

TEST_F(CatalogueServer, ABookShowsItsSubBooksOrItsPictures) {
  // One route serves books with sub-books, books with pictures and single pictures, which works
  // only because no book shares an id with a picture.
  const auto target = [](std::int64_t id) {
    return "/api/v1/coloring_books/" + std::to_string(id);
  };

  const ordered_json plants = getJson(target(bookNamed("Plants").id));
  // The key of the list tells the two kinds of book apart: "coloring_books" for sub-books,
  // "coloring_images" for pictures.
  EXPECT_EQ(keysOf(plants), (std::vector<std::string>{"pagination", "coloring_books"}));
  EXPECT_EQ(namesIn(plants["coloring_books"]), (std::vector<std::string>{"Flowers", "Trees"}));

  const Book& shapes = bookNamed("Shapes");
  const ordered_json firstPage = getJson(target(shapes.id));
  EXPECT_EQ(keysOf(firstPage), (std::vector<std::string>{"pagination", "coloring_images"}));
  EXPECT_EQ(firstPage["pagination"]["total"], 6);
  // Six pictures need two pages of five, so the pages are joined before their order is compared
  // with the index.
  EXPECT_EQ(idsIn(allPages(target(shapes.id), "coloring_images")), shapes.pictures);

  // A picture's id on the book route gives a list holding just that picture.
  const Picture& square = pictureNamed("Red square");
  const ordered_json single = getJson(target(square.id));
  EXPECT_EQ(idsIn(single["coloring_images"]), (std::vector<std::int64_t>{square.id}));
  EXPECT_EQ(single["pagination"]["total"], 1);

  // An id that no record has, one with trailing letters, a negative one and one too large for 64
  // bits all get the same 404, unlike a bad page number, which gets 400.
  for (const std::string unknown : {"1", "12abc", "-5", "99999999999999999999999"}) {
    const Reply reply = server_->get("/api/v1/coloring_books/" + unknown);
    EXPECT_EQ(reply.status, 404u) << unknown;
    EXPECT_EQ(reply.contentType(), kJson) << unknown;
  }
}

TEST_F(CatalogueServer, RefusesBadRequestsWithAJsonError) {
  // A file outside the catalogue, and links to it and to a picture inside.
  const std::string outside = testing_support::makeTemporaryDirectory("outside") + "/secret.png";
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // the server is asked for it.
  std::ofstream(outside) << "secret";
  const Picture& square = pictureNamed("Red square");
  const fs::path previews = fs::path(*catalogue_) / kPreviewsDir;
  // The link is made while the server is already running, so the refusal has to come from looking
  // at the path when the request arrives.
  fs::create_symlink(outside, previews / "escape.png");
  fs::create_symlink(previews / (std::to_string(square.id) + ".png"), previews / "inside.png");

  struct Case {
    std::string method;
    std::string target;
    unsigned status;
  };
  const std::string search = "/api/v1/coloring_images/search";
  // A known route with a bad page or query gives 400, a wrong method 405, and any other path 404.
  // Attempts to leave the directory get the same 404 as a file that does not exist. The /vi prefix
  // belongs to the API routes, so previews are not found under it.
  const Case cases[] = {
      {"GET", "/api/v1/coloring_images?page=0", 400},
      {"GET", "/api/v1/coloring_images?page=-1", 400},
      {"GET", "/api/v1/coloring_images?page=two", 400},
      {"GET", "/api/v1/coloring_images?page=1.5", 400},
      {"GET", "/api/v1/coloring_images?page=", 400},
      {"GET", "/api/v1/coloring_images/popular?page=99999999999999999999", 400},
      {"GET", "/vi/api/v1/coloring_books?page=x", 400},
      {"GET", search, 400},
      {"GET", search + "?page=1", 400},
      {"GET", search + "?q=%00cat", 400},
      {"GET", search + "?q=cat%00", 400},
      {"GET", search + "?q%00=cat", 400},
      {"GET", "/api/v1/coloring_images?page=1%00", 400},
      {"POST", "/api/v1/coloring_images", 405},
      {"DELETE", "/api/v1/coloring_books", 405},
      {"GET", "/", 404},
      {"GET", "/api/v2/coloring_images", 404},
      {"GET", "/api/v1/coloring_images/oldest", 404},
      {"GET", "/vi/previews/" + std::to_string(square.id) + ".png", 404},
      {"GET", "/previews/none.png", 404},
      {"GET", "/catalogue.json", 404},
      {"GET", "/previews/../../etc/passwd", 404},
      {"GET", "/previews/../catalogue.json", 404},
      {"GET", "/previews/%2e%2e/%2e%2e/etc/passwd", 404},
      {"GET", "/previews/%2e%2e%2f%2e%2e%2fetc%2fpasswd", 404},
      {"GET", "/previews/..%2fcatalogue.json", 404},
      {"GET", "/previews/%2E%2E/catalogue.json", 404},
      {"GET", "/static/%2fetc%2fpasswd", 404},
      {"GET", "/previews//etc/passwd", 404},
      {"GET", "/previews/escape.png", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    // The target goes out exactly as written. A client that tidied up paths would resolve the dots
    // itself, and the server would never see them.
    const Reply reply = catalogue_testing::request(server_->port(), c.target, c.method);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.contentType(), kJson);
    // With exceptions turned off, a body that is not JSON parses to a discarded value, so the
    // check below fails and prints the body instead of ending the loop with a throw.
    const json body = json::parse(reply.body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error")) << reply.body;
  }
  // Links are followed as long as they stay inside.
  EXPECT_EQ(server_->get("/previews/inside.png").status, 200u);
  // The directory is shared with the other tests of the suite, so the links must not outlive this
  // one.
  fs::remove(previews / "escape.png");
  fs::remove(previews / "inside.png");
}

TEST_F(CatalogueServer, ServesPicturesTheBackgroundAndThePrivacyPage) {
  const Picture& square = pictureNamed("Red square");
  const std::string id = std::to_string(square.id);
  struct Case {
    std::string target;
    const char* type;
    std::string file;  // the body must be this file of the catalogue
  };
  const Case cases[] = {
      {"/previews/" + id + ".png", "image/png", previewFile(square.id)},
      {"/lines/" + id + ".png", "image/png", linesFile(square.id)},
      {"/static/paint-background.png", "image/png", kBackgroundFile},
      {"/privacy-policy", "text/html; charset=utf-8", kPrivacyFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Reply reply = server_->get(c.target);
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.contentType(), c.type);
    // Binary mode, so that the bytes compared are exactly those on disk.
    std::ifstream in(fs::path(*catalogue_) / c.file, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // Rules out an empty answer matching a file that is empty or could not be opened.
    EXPECT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole images, as EXPECT_EQ
    // would.
    EXPECT_TRUE(reply.body == expected);
  }
  // The drawing area takes the background's shape: 1600 by 1000, from the PNG header.
  const std::string background = server_->get("/static/paint-background.png").body;
  // A PNG begins with an 8-byte signature and the 8 bytes of length and type of its header chunk,
  // so the width is at 16 and the height at 20, and 24 bytes cover both.
  ASSERT_GE(background.size(), 24u);
  // PNG numbers have their highest byte first: 1000 is 00 00 03 E8, that is 3 * 256 + 232. The
  // casts matter for bytes such as E8, which a signed char would turn into a negative number and
  // spoil the sum.
  const auto bigEndian = [&](std::size_t at) {
    return (static_cast<unsigned char>(background[at]) << 24) |
           (static_cast<unsigned char>(background[at + 1]) << 16) |
           (static_cast<unsigned char>(background[at + 2]) << 8) |
           static_cast<unsigned char>(background[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), 1600);
  EXPECT_EQ(bigEndian(20), 1000);
}

TEST_F(CatalogueServer, StopsCleanlyOnSigtermAndSigint) {
  for (int number : {SIGTERM, SIGINT}) {
    // Each signal needs a server of its own, as the first one ends it. The constructor returns
    // only when connections are taken, so the signal reaches a server that is already serving.
    RunningServer server(*catalogue_);
    server.process().signal(number);
    ASSERT_TRUE(server.process().waitForExit());
    // Status 0 means the server caught the signal and ended by itself.
    EXPECT_EQ(server.process().exitStatus(), 0) << number;
  }
}

TEST_F(CatalogueServer, RefusesABusyPortAndAnUnfinishedCatalogue) {
  // The fixture's own server holds this port, so the second one has to give up, and its message
  // must name the port.
  testing_support::Process busy(
      {CATALOGUE_SERVER, "--catalogue", *catalogue_, "--port", std::to_string(server_->port())});
  ASSERT_TRUE(busy.waitForExit());
  EXPECT_EQ(busy.exitStatus(), 1);
  EXPECT_NE(busy.errorOutput().find("port " + std::to_string(server_->port())), std::string::npos)
      << busy.errorOutput();

  const std::string unfinished = testing_support::makeTemporaryDirectory("unfinished");
  // A previews directory without the rest of the catalogue looks like a build that was
  // interrupted.
  fs::create_directories(fs::path(unfinished) / kPreviewsDir);
  // The port is a free one, so the unfinished catalogue is the reason left for the refusal, which
  // the text of the error confirms.
  testing_support::Process refused({CATALOGUE_SERVER, "--catalogue", unfinished, "--port",
                                    std::to_string(catalogue_testing::freePort())});
  ASSERT_TRUE(refused.waitForExit());
  EXPECT_EQ(refused.exitStatus(), 1);
  EXPECT_NE(refused.errorOutput().find("did not finish"), std::string::npos)
      << refused.errorOutput();
}

}  // namespace
