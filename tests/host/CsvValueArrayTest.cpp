// A value array straight from a CSV file: the same table, and the same
// messages in the same order, as reading every row first and copying them.
#include <gtest/gtest.h>

#include "host/CsvReader.h"
#include "host/HostError.h"
#include "host/ValueArrays.h"
#include "tests/host/HostTestObjects.h"
#include "tests/support/TempDir.h"

namespace labelplu::host {
namespace {

// The table as text: its bounds, then every cell's type and text.
std::string Dump(ISafeArray* table) {
  int32_t rows = 0, cols = 0;
  GetBounds(table, &rows, &cols);
  std::string out = std::to_string(rows) + "x" + std::to_string(cols) + ":";
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < cols; ++j) {
      const ole::OleVariant cell = GetCell(table, i, j);
      out += " [" + std::to_string(cell.Type()) + "]" + ole::VarToText(cell.get());
    }
    out += " |";
  }
  return out;
}

// The table, or the message it was refused with.
template <class F>
std::string Outcome(F&& make) {
  try {
    return Dump(make().get());
  } catch (const HostError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(CsvValueArray, StraightFromTheFileAsFromItsRows) {
  const test::TableClass tables;
  const test::TempDir dir;
  std::string many = "Name;Price\n";
  for (int i = 0; i < 300; ++i)
    many += "Товар " + std::to_string(i) + ";" + std::to_string(i) + "\n";
  // One 3000-cell row in 3000 rows: too large, however the table is built.
  std::string wide(2999, ',');
  wide += std::string(2999, '\n') + "x";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"ragged.csv", "a,b,c\n1\n\n\"x\ny\",2\n"},
      {"empty.csv", ""},
      {"bom.csv", "\xEF\xBB\xBFИмя\tЦена\r\nЧай\t12,50\r\n"},
      {"cp1251.csv", "\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5; \xD6\xE5\xED\xE0\r\n"},
      {"many.csv", many},
      {"malformed.csv", "a,b\nc\"d\n"},
      {"wide.csv", wide},
      {"wide-then-malformed.csv", wide + "\n\"never closed"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.text).string();
    const std::string expected = Outcome([&] { return ValueArrayFromTextRows(ReadCsvFile(path)); });
    EXPECT_EQ(Outcome([&] { return ValueArrayFromCsvFile(path); }), expected) << c.name;
  }
}

}  // namespace
}  // namespace labelplu::host
