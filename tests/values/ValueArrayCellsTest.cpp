// The compact cells of a value array: what a host reads and writes is the
// same whether the table is compact or a SAFEARRAY. The reference in most
// cases is a table turned into its SAFEARRAY before it was filled, so that
// every later call takes the SAFEARRAY's path.
#include <array>
#include <cstring>

#include "tests/values/ValueArrayFixture.h"

namespace labelplu {
namespace {

using namespace test;

// A table that is a SAFEARRAY from the start.
ole::ComPtr<ValueArray> ArrayTable(int32_t rows, int32_t cols) {
  auto table = ValueArray::Create();
  EXPECT_EQ(table->SetBounds(rows, cols), S_OK);
  EXPECT_NE(table->Data(), nullptr);
  EXPECT_EQ(table->CompactCells(), nullptr);
  return table;
}

VARIANT StrUnits(std::u16string_view units) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()),
                                static_cast<uint32_t>(units.size()));
  return v;
}

VARIANT NullStr() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  return v;
}

// Whether two cells read back the same: type, value bytes, and for strings
// null-ness, byte length and every byte.
::testing::AssertionResult SameCell(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return ::testing::AssertionFailure() << "types " << a.vt << " and " << b.vt;
  if (a.vt == VT_BSTR) {
    if ((a.bstrVal == nullptr) != (b.bstrVal == nullptr))
      return ::testing::AssertionFailure() << "one string is null";
    const uint32_t bytes = SysStringByteLen(a.bstrVal);
    if (bytes != SysStringByteLen(b.bstrVal) ||
        (bytes > 0 && std::memcmp(a.bstrVal, b.bstrVal, bytes) != 0)) {
      return ::testing::AssertionFailure() << "strings differ";
    }
    return ::testing::AssertionSuccess();
  }
  if (a.vt == VT_DECIMAL) {  // the value fills the whole variant
    std::array<unsigned char, sizeof(VARIANT)> x{}, y{};
    std::memcpy(x.data(), &a, sizeof a);
    std::memcpy(y.data(), &b, sizeof b);
    return x == y ? ::testing::AssertionSuccess()
                  : ::testing::AssertionFailure() << "decimals differ";
  }
  if (a.llVal != b.llVal) return ::testing::AssertionFailure() << "values differ";
  return ::testing::AssertionSuccess();
}

// Texts a BSTR can carry, UTF-8 or not.
const std::u16string kTexts[] = {
    u"",
    u"a",
    u"12345678",                        // the most kept inside a cell
    u"123456789",                       // the fewest kept in the text buffer
    u"Молоко",                          // 12 bytes of UTF-8
    u"Хлеб ржаной 1 кг, АРТ-000042",    // Cyrillic and ASCII
    std::u16string(u"a\0b\0\0c", 6),    // embedded NULs
    std::u16string(u"\0", 1),           // a NUL alone
    u"\U0001F600 and \U00010348",       // surrogate pairs
    u"\xD800",                          // a lone high surrogate
    u"x\xDC00y",                        // a lone low surrogate
    u"\xDC00\xD800",                    // a pair the wrong way round
    u"ends high \xD83D",                // a high surrogate at the end
    u"\xFFFF\xFFFE\x7F\x80\x7FF\x800",  // code point boundaries
    std::u16string(70000, u'ё'),        // a text larger than a chunk
};

VARIANT TextCell(size_t k) {
  return StrUnits(kTexts[k]);
}

TEST_F(ValueArrayTest, CompactCellsReadBackExactlyAsASafeArrayDoes) {
  std::vector<VARIANT> cells;
  for (size_t k = 0; k < std::size(kTexts); ++k) cells.push_back(TextCell(k));
  cells.push_back(NullStr());
  cells.push_back(I4(-7));
  cells.push_back(R8(2.5));
  double date = 45000.25;
  cells.push_back(Raw(VT_DATE, &date, sizeof date));
  int16_t yes = VARIANT_TRUE;
  cells.push_back(Raw(VT_BOOL, &yes, sizeof yes));
  int64_t big = INT64_MIN + 3;
  cells.push_back(Raw(VT_I8, &big, sizeof big));
  cells.push_back(Raw(VT_CY, &big, sizeof big));
  cells.push_back(Raw(VT_NULL, &big, 0));
  VARIANT decimal;
  std::memset(&decimal, 0x5A, sizeof decimal);
  decimal.vt = VT_DECIMAL;
  cells.push_back(decimal);
  auto inner = Table(1, 1, {I4(5)});
  cells.push_back(Object(inner.get()));

  const auto rows = static_cast<int32_t>(cells.size());
  auto compact = ValueArray::Create();
  auto reference = ArrayTable(rows, 1);
  ASSERT_EQ(compact->SetBounds(rows, 1), S_OK);
  for (int32_t i = 0; i < rows; ++i) {
    ASSERT_EQ(compact->SetValue(i, 0, &cells[static_cast<size_t>(i)]), S_OK) << i;
    ASSERT_EQ(reference->SetValue(i, 0, &cells[static_cast<size_t>(i)]), S_OK) << i;
  }
  ASSERT_NE(compact->CompactCells(), nullptr);
  for (int32_t i = 0; i < rows; ++i) {
    Var a, b;
    ASSERT_EQ(compact->GetValue(i, 0, &a.v), S_OK);
    ASSERT_EQ(reference->GetValue(i, 0, &b.v), S_OK);
    EXPECT_TRUE(SameCell(a, b)) << "row " << i;
    EXPECT_TRUE(SameCell(a, cells[static_cast<size_t>(i)])) << "row " << i;
  }
  // The same cells once the compact table has become its SAFEARRAY.
  SAFEARRAY* psa = nullptr;
  ASSERT_EQ(compact->GetPSA(&psa), S_OK);
  EXPECT_EQ(compact->CompactCells(), nullptr);
  for (int32_t i = 0; i < rows; ++i) {
    const auto* cell = static_cast<const VARIANT*>(psa->pvData) + i;
    EXPECT_TRUE(SameCell(*cell, cells[static_cast<size_t>(i)])) << "row " << i;
  }
  cells.back().vt = VT_EMPTY;  // the inner table's reference is the test's
  for (VARIANT& cell : cells) VariantClear(&cell);
}

TEST_F(ValueArrayTest, TheArrayGetPsaHandsOutIsTheTableFromThenOn) {
  std::vector<VARIANT> init = {Str("один"), I4(2), Str("three, a longer text"), Str("")};
  auto table = Table(2, 2, init);
  for (VARIANT& cell : init) VariantClear(&cell);
  SAFEARRAY* psa = nullptr;
  ASSERT_EQ(table->GetPSA(&psa), S_OK);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(table->Data(), psa);
  Var handle;
  ASSERT_EQ(Call(table.get(), u"__PSA", DISPATCH_METHOD, {}, &handle.v), S_OK);
  EXPECT_EQ(reinterpret_cast<SAFEARRAY*>(handle.v.llVal), psa);

  // Memory order: the row index varies fastest.
  auto* cells = static_cast<VARIANT*>(psa->pvData);
  EXPECT_EQ(Text(cells[0]), "один");
  EXPECT_EQ(Text(cells[1]), "three, a longer text");
  EXPECT_EQ(cells[2].vt, VT_I4);
  EXPECT_EQ(Text(cells[3]), "");

  // A host writes the array directly; the object reads what it wrote.
  VariantClear(&cells[1]);
  cells[1] = Str("written by the host");
  VariantClear(&cells[2]);
  cells[2] = R8(0.5);
  EXPECT_EQ(CellText(table.get(), 1, 0), "written by the host");
  Var number;
  ASSERT_EQ(table->GetValue(0, 1, &number.v), S_OK);
  EXPECT_EQ(number.v.vt, VT_R8);
  EXPECT_EQ(number.v.dblVal, 0.5);
  // Stored through the object, seen in the array.
  Var text(Str("через объект"));
  ASSERT_EQ(table->SetValue(0, 0, &text.v), S_OK);
  EXPECT_EQ(Text(cells[0]), "через объект");

  // A new shape is a new table: compact again, the values kept.
  ASSERT_EQ(table->SetBounds(3, 2), S_OK);
  EXPECT_NE(table->CompactCells(), nullptr);
  EXPECT_EQ(CellText(table.get(), 0, 0), "через объект");
  EXPECT_EQ(CellText(table.get(), 1, 0), "written by the host");
  Var empty;
  ASSERT_EQ(table->GetValue(2, 1, &empty.v), S_OK);
  EXPECT_EQ(empty.v.vt, VT_EMPTY);
}

TEST_F(ValueArrayTest, SetBoundsKeepsCompactTextsThroughGrowingAndShrinking) {
  auto table = ValueArray::Create();
  ASSERT_EQ(table->SetBounds(3, 2), S_OK);
  const auto text = [](int32_t i, int32_t j) {
    return "ячейка " + std::to_string(i) + ":" + std::to_string(j) +
           std::string(static_cast<size_t>(i) * 7, '+');
  };
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      Var cell(Str(text(i, j)));
      ASSERT_EQ(table->SetValue(i, j, &cell.v), S_OK);
    }
  }
  struct Shape {
    int32_t rows, cols;
  };
  // Each shape keeps the cells inside every shape so far.
  const Shape shapes[] = {{5, 4}, {2, 2}, {0, 0}, {9, 1}};
  int32_t keepRows = 3, keepCols = 2;
  for (const Shape& s : shapes) {
    ASSERT_EQ(table->SetBounds(s.rows, s.cols), S_OK);
    keepRows = std::min(keepRows, s.rows);
    keepCols = std::min(keepCols, s.cols);
    for (int32_t i = 0; i < s.rows; ++i) {
      for (int32_t j = 0; j < s.cols; ++j) {
        Var cell;
        ASSERT_EQ(table->GetValue(i, j, &cell.v), S_OK);
        if (i < keepRows && j < keepCols) {
          EXPECT_EQ(Text(cell), text(i, j)) << s.rows << "x" << s.cols;
        } else {
          EXPECT_EQ(cell.v.vt, VT_EMPTY) << i << "," << j << " in " << s.rows << "x" << s.cols;
        }
      }
    }
  }
  // Dropped texts left as garbage are gone once they outweigh the rest.
  EXPECT_EQ(table->CompactCells()->LiveTextBytes(), 0u);
}

TEST_F(ValueArrayTest, OverwritingCellsInALoopKeepsTheTextBufferBounded) {
  auto table = ValueArray::Create();
  ASSERT_EQ(table->SetBounds(10, 3), S_OK);
  for (int round = 0; round < 20000; ++round) {
    Var cell(Str("запись номер " + std::to_string(round) +
                 std::string(static_cast<size_t>(round % 200), 'x')));
    ASSERT_EQ(table->SetValue(round % 10, round % 3, &cell.v), S_OK);
  }
  const ValueArrayCells& cells = *table->CompactCells();
  EXPECT_LE(cells.GarbageTextBytes(), std::max<size_t>(cells.LiveTextBytes(), 16 * 1024));
  // Held: live texts, garbage, and at most one chunk's worth of slack.
  EXPECT_LE(cells.TextBytesHeld(), 2 * (cells.LiveTextBytes() + 16 * 1024) + (1u << 20));
  EXPECT_LT(cells.TextBytesHeld(), 200u * 1024);
  Var last;
  ASSERT_EQ(table->GetValue(19999 % 10, 19999 % 3, &last.v), S_OK);
  EXPECT_EQ(Text(last), "запись номер 19999" + std::string(19999 % 200, 'x'));
  Var earlier;
  ASSERT_EQ(table->GetValue(19990 % 10, 19990 % 3, &earlier.v), S_OK);
  EXPECT_EQ(Text(earlier), "запись номер 19990" + std::string(19990 % 200, 'x'));
}

TEST_F(ValueArrayTest, CompactStorageFilesMatchTheSafeArraysByteForByte) {
  constexpr double kTime = 45000.5;
  struct Case {
    const char* name;
    int32_t rows, cols;
    bool nested;  // a cell holds a value array
  };
  const Case cases[] = {
      {"texts and numbers", 40, 3, false},
      {"one row kept for no rows", 0, 4, false},
      {"with a nested table", 6, 2, true},
  };
  for (const Case& c : cases) {
    auto compact = ValueArray::Create();
    auto reference = ArrayTable(c.rows, c.cols);
    ASSERT_EQ(compact->SetBounds(c.rows, c.cols), S_OK);
    std::vector<VARIANT> init = {Str("внутри"), I4(1)};
    auto inner = Table(2, 1, init);
    VariantClear(&init[0]);
    for (int32_t i = 0; i < c.rows; ++i) {
      for (int32_t j = 0; j < c.cols; ++j) {
        const size_t k = static_cast<size_t>(i * c.cols + j) % (std::size(kTexts) + 2);
        const bool nestedCell = c.nested && i == 1 && j == 1;
        VARIANT cell = nestedCell               ? Object(inner.get())
                       : k < std::size(kTexts)  ? TextCell(k)
                       : k == std::size(kTexts) ? I4(i)
                                                : R8(j);
        ASSERT_EQ(compact->SetValue(i, j, &cell), S_OK);
        ASSERT_EQ(reference->SetValue(i, j, &cell), S_OK);
        if (!nestedCell) VariantClear(&cell);  // the inner table's reference is the test's
      }
    }
    const std::vector<uint8_t> expected = reference->SaveToBytes(kTime);
    EXPECT_EQ(compact->SaveToBytes(kTime), expected) << c.name;
    EXPECT_EQ(compact->CompactCells() != nullptr, !c.nested) << c.name;
    // Loaded back and saved again: the same file.
    auto loaded = ValueArray::Create();
    ASSERT_NO_THROW(loaded->LoadFromBytes(expected)) << c.name;
    EXPECT_EQ(loaded->SaveToBytes(kTime), expected) << c.name;
    // Compact again after a round of SetBounds: still the same file.
    const int32_t rows = loaded->RowCount();
    ASSERT_EQ(loaded->SetBounds(rows + 1, c.cols), S_OK);
    ASSERT_EQ(loaded->SetBounds(rows, c.cols), S_OK);
    EXPECT_NE(loaded->CompactCells(), nullptr);
    EXPECT_EQ(loaded->SaveToBytes(kTime), expected) << c.name;
  }
}

TEST_F(ValueArrayTest, ASafeArrayTurnsCompactWhenResizedWithEveryValue) {
  auto reference = ArrayTable(4, 2);
  std::vector<VARIANT> cells = {Str("короткий"),
                                Str("a text that is longer than eight"),
                                StrUnits(u"\xD801 lone"),
                                NullStr(),
                                I4(3),
                                R8(1.25),
                                Str(""),
                                StrUnits(u"\U00010437")};
  for (size_t k = 0; k < cells.size(); ++k) {
    ASSERT_EQ(
        reference->SetValue(static_cast<int32_t>(k / 2), static_cast<int32_t>(k % 2), &cells[k]),
        S_OK);
  }
  ASSERT_EQ(reference->SetBounds(5, 2), S_OK);
  ASSERT_NE(reference->CompactCells(), nullptr);
  for (size_t k = 0; k < cells.size(); ++k) {
    Var back;
    ASSERT_EQ(
        reference->GetValue(static_cast<int32_t>(k / 2), static_cast<int32_t>(k % 2), &back.v),
        S_OK);
    EXPECT_TRUE(SameCell(back, cells[k])) << k;
  }
  for (VARIANT& cell : cells) VariantClear(&cell);
}

}  // namespace
}  // namespace labelplu
