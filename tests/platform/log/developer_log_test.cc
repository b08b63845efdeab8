/*
 * Collects log records through a ScopedSink and compares the text that format() makes of them. A
 * line is headed by its level and a source, which is either given as text or derived from the type
 * of an object. Each vector is declared before the sink that fills it, so it outlives the sink.
 */
#include "log/developer_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace outer::inner {
struct SomeController {};
template <typename T>
struct Holder {};
}  // namespace outer::inner

namespace {

TEST(DeveloperLog, ErrorLinesAreHeadedWithLevelAndClassName) {
  std::vector<std::string> lines;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { lines.push_back(devlog::format(record)); });

  devlog::error(outer::inner::SomeController{}, "getAllDraftImages - error: disk full");

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Error: SomeController: getAllDraftImages - error: disk full");
}

TEST(DeveloperLog, InformationalLinesOnlyWhenSwitchedOn) {
  std::vector<devlog::Record> records;
  devlog::ScopedSink sink([&](const devlog::Record& record) { records.push_back(record); });

  ASSERT_FALSE(devlog::infoEnabled()) << "the delivered build logs no informational lines";
  devlog::info("Feed", "page 2 of 3");
  EXPECT_TRUE(records.empty());

  devlog::setInfoEnabled(true);
  devlog::info("Feed", "page 2 of 3");
  // Switched off before the assertions, so that a failing one cannot leave informational lines on
  // for later tests.
  devlog::setInfoEnabled(false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(devlog::format(records[0]), "Info: Feed: page 2 of 3");
}

TEST(DeveloperLog, ClassNamesDropNamespacesAndTemplateArguments) {
  EXPECT_EQ(devlog::classNameOf(outer::inner::SomeController{}), "SomeController");
  EXPECT_EQ(devlog::classNameOf(outer::inner::Holder<int>{}), "Holder");
}

}  // namespace
