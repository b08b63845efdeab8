/*
 * Exercises `db::Database` on real SQLite files: binding of values, creation, version checks, the
 * order of jobs and upgrades. Work is passed as a job that receives the `Connection`; the `finish`
 * helper wraps it in a task and waits for its result. A database is constructed without touching
 * the schema version, and the creation, upgrade or refusal shows up when a job is run. The tests
 * therefore look for failures at the job, not at the constructor.
 */
#include "db/database.h"
#include "async/spawn.h"
#include "finish.h"
#include "main_loop.h"
#include "temp_home.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using testing_support::makeTemporaryDirectory;

// Runs `job` on the database's lane and waits for its result on the main loop.
template <typename Job>
auto finish(db::Database& database, Job job) {
  using Result = std::invoke_result_t<Job&, db::Connection&>;
  // The job is moved into the coroutine frame and from there into `run`, so it outlives this
  // call's arguments. `database` is only referenced and must live until the wait ends.
  return testing_support::finish([](db::Database& database, Job job) -> async::Task<Result> {
    co_return co_await database.run(std::move(job));
  }(database, std::move(job)));
}

class DatabaseTest : public ::testing::Test {
 protected:
  // The "nested" folder is not made here, so opening the database has to make it.
  std::string path = makeTemporaryDirectory("db") + "/nested/store.db";
  int creations = 0;
  // Counts its runs and insists on version 3, so it fits only databases opened with that version
  // whenever the file is new.
  db::CreateStep create = [this](db::Connection& connection, int version) {
    ++creations;
    EXPECT_EQ(version, 3);
    connection.execute("CREATE TABLE things (a, b, c, d, e)");
  };
};

TEST_F(DatabaseTest, ValuesGoInAsBoundParametersAndComeBackAsTheyWere) {
  db::Database database(path, 3, create);
  // Pasted into the SQL text, the quote and parenthesis would close the value and start a second
  // statement. As a bound parameter it stays plain text.
  const std::string hostile = "it's'); DROP TABLE things; --";
  const db::Row row = finish(database, [&](db::Connection& connection) {
    // One value for each kind a column can hold: null, integer, real, text and blob. The blob
    // starts with a zero byte, which would cut it short if it were handled as a C string.
    connection.execute(
        "INSERT INTO things VALUES (?, ?, ?, ?, ?)",
        db::parametersOf(nullptr, std::int64_t{-7}, 0.5, hostile, db::Blob{{0, 1, 255}}));
    return connection.query("SELECT * FROM things WHERE d = ?", {hostile}).at(0);
  });
  EXPECT_EQ(row, (db::Row{{"a", nullptr},
                          {"b", std::int64_t{-7}},
                          {"c", 0.5},
                          {"d", hostile},
                          {"e", db::Blob{{0, 1, 255}}}}));
}

TEST_F(DatabaseTest, TheCreationStepRunsForANewFileOnlyAndTheVersionIsKept) {
  auto versionOf = [](db::Database& database) {
    return finish(database, [](db::Connection& connection) { return connection.version(); });
  };
  {
    // The inner scope closes this database before the same file is opened again.
    db::Database database(path, 3, create);
    EXPECT_EQ(versionOf(database), 3);
    EXPECT_EQ(creations, 1);
  }
  db::Database reopened(path, 3, create);
  EXPECT_EQ(versionOf(reopened), 3);
  EXPECT_EQ(creations, 1) << "an existing file is opened as it is";

  finish(reopened, [](db::Connection& connection) { connection.setVersion(9); });
  // Stands outside the `try`: the version mismatch has to surface from the first job, not from
  // construction.
  db::Database newer(path, 3, create);
  try {
    versionOf(newer);
    ADD_FAILURE() << "a file of another version opened";
  } catch (const db::DatabaseError& failure) {
    EXPECT_NE(std::string(failure.what()).find("schema version 9"), std::string::npos)
        << failure.what();
  }
}

TEST_F(DatabaseTest, JobsRunOneAtATimeOffTheMainThreadInTheOrderTheyStart) {
  db::Database database(path, 3, create);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;      // touched by the jobs only, one at a time
  std::vector<int> resumed;  // on the main loop
  bool offMain = true;
  for (int i = 0; i < 40; ++i) {
    // `spawn` runs each task up to its first suspension at once, so the calls to `run` are made in
    // the order 0 to 39.
    async::spawn([](db::Database& database, int i, std::vector<int>& ran, std::vector<int>& resumed,
                    bool& offMain, std::thread::id main) -> async::Task<void> {
      // The references captured here point into the suspended coroutine's frame or to the test's
      // locals, and both outlive the job.
      co_await database.run([&, i](db::Connection& connection) {
        offMain = offMain && std::this_thread::get_id() != main;
        connection.execute("INSERT INTO things (a) VALUES (?)", {std::int64_t{i}});
        ran.push_back(i);
      });
      resumed.push_back(i);
    }(database, i, ran, resumed, offMain, main));
  }
  // Once all 40 tasks have resumed, no job is left that could still write to `ran` or `offMain`.
  ASSERT_TRUE(testing_support::runUntil([&] { return resumed.size() == 40; }));
  std::vector<int> expected(40);
  for (int i = 0; i < 40; ++i) expected[i] = i;
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(resumed, expected);
  EXPECT_TRUE(offMain);
}

// A file of an earlier version gets the upgrade step once, in one transaction with its new
// version: a step that fails leaves the file as it was, and the next job tries again.
TEST_F(DatabaseTest, AnEarlierFileIsUpgradedWholeOrNotAtAll) {
  {
    db::Database earlier(path, 2, [](db::Connection& connection, int) {
      connection.execute("CREATE TABLE things (a)");
    });
    finish(earlier, [](db::Connection& connection) {
      connection.execute("INSERT INTO things VALUES ('kept')");
    });
  }
  const auto tables = [this] {
    // A separate read-only connection sees only what was committed to the file, whatever `later`
    // holds in memory.
    SQLite::Database file(path, SQLite::OPEN_READONLY);
    SQLite::Statement names(file,
                            "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'");
    names.executeStep();
    return names.getColumn(0).getString();
  };
  int upgrades = 0;
  bool fails = true;
  db::Database later(path, 3, create, [&](db::Connection& connection, int from, int to) {
    ++upgrades;
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    connection.execute("CREATE TABLE more (b)");
    // Throws after the table was created, so there is something to roll back.
    if (fails) throw std::runtime_error("no room");
  });
  const auto read = [&] {
    return finish(later, [](db::Connection& connection) {
      return std::pair{
          connection.version(),
          std::get<std::string>(connection.query("SELECT a FROM things").at(0).at("a"))};
    });
  };
  // The step's own exception type comes through to the caller of the job.
  EXPECT_THROW(read(), std::runtime_error);
  EXPECT_EQ(tables(), "things") << "nothing of the failed step is left";

  fails = false;
  // The second job runs the step again, now with success, which brings `upgrades` to 2. The old
  // row is still there beside the new version.
  EXPECT_EQ(read(), (std::pair<int, std::string>{3, "kept"}));
  EXPECT_EQ(tables(), "things,more");
  // The file existed already, so the creation step had no part in this.
  EXPECT_EQ(creations, 0);
  db::Database again(path, 3, create, [&](db::Connection&, int, int) { ++upgrades; });
  finish(again, [](db::Connection& connection) { return connection.version(); });
  EXPECT_EQ(upgrades, 2) << "an upgraded file is not upgraded again";

  // The file is at version 3 and no upgrade step is given for version 4, so the job is refused.
  db::Database withoutAStep(path, 4, create);
  EXPECT_THROW(
      finish(withoutAStep, [](db::Connection& connection) { return connection.version(); }),
      db::DatabaseError);
}

}  // namespace
