// labelplu: the compact cell store behind a value array.
//
// A rows x cols table of variant values, laid out as a SAFEARRAY lays out its
// elements (the first index varies fastest), without a VARIANT and a string
// allocation per cell. Each cell is 16 bytes:
//   - numbers, dates, Booleans, currency, error codes, empty and null sit in
//     the cell itself;
//   - texts of up to 8 UTF-8 bytes sit in the cell, longer ones once in a
//     chunk of the text buffer (the cell holds where and how long);
//   - everything else — objects, arrays, decimals, texts that UTF-8 cannot
//     carry exactly (an unpaired surrogate, an odd byte length, a null
//     string) — is a variant in a side table.
// Texts become automation strings only when a cell is read (Get) or the
// table is turned into a SAFEARRAY (MoveInto).
//
// A replaced or dropped text stays in its chunk as garbage until the garbage
// outgrows the live texts; the live texts are then copied into new chunks,
// so a table overwritten in a loop does not grow without bound.
//
// Threads: one thread at a time.
#ifndef LABELPLU_VALUES_VALUEARRAYCELLS_H
#define LABELPLU_VALUES_VALUEARRAYCELLS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "labelplu/oleauto.h"

namespace labelplu {

class ByteStream;

class ValueArrayCells {
 public:
  // A rows x cols table of empty cells. Raises std::bad_alloc.
  ValueArrayCells(uint32_t rows, uint32_t cols);
  ~ValueArrayCells();
  ValueArrayCells(const ValueArrayCells&) = delete;
  ValueArrayCells& operator=(const ValueArrayCells&) = delete;
  ValueArrayCells(ValueArrayCells&& other) noexcept;
  ValueArrayCells& operator=(ValueArrayCells&& other) noexcept;

  uint32_t Rows() const { return m_rows; }
  uint32_t Cols() const { return m_cols; }
  size_t Count() const { return m_cells.size(); }
  // The index of cell (row, col): the element's position in a SAFEARRAY of
  // the same shape.
  size_t IndexOf(uint32_t row, uint32_t col) const { return size_t{col} * m_rows + row; }

  // Stores a copy of value into the cell when the cell can hold it without
  // a side variant (an inline value or a text): true. False, with nothing
  // changed, for a value that needs the side table (Put takes it). Raises
  // std::bad_alloc with nothing changed.
  bool PutCopy(size_t index, const VARIANT& value);
  // Takes value into the cell, replacing what it held: on success value is
  // left VT_EMPTY (its string freed, its object or array owned by the
  // table); when std::bad_alloc is raised, value and the cell are unchanged.
  // value must not be by reference.
  void Put(size_t index, VARIANT& value);
  // A copy of the cell into out (which holds nothing that needs clearing):
  // S_OK, or the failure of copying a side variant (out then VT_EMPTY).
  // Raises std::bad_alloc when a string cannot be made.
  HRESULT Get(size_t index, VARIANT& out) const;

  // Makes the table rows x cols, keeping the cells of the first keepRows
  // rows and keepCols columns (both no larger than either shape) and
  // dropping the others.
  void Reshape(uint32_t rows, uint32_t cols, uint32_t keepRows, uint32_t keepCols);

  // Moves every cell into cells (Count() uninitialised variants), emptying
  // this table (the shape stays). Raises std::bad_alloc with nothing moved;
  // the variants already written into cells are then the caller's to clear.
  void MoveInto(VARIANT* cells);

  // Whether a cell holds an object, an array or a reference (a value that
  // may nest other values).
  bool HoldsContainers() const { return m_containers > 0; }

  // Appends the variant stream of the table as a two-dimensional array of
  // variants, byte for byte what WriteArray writes for the SAFEARRAY
  // MoveInto would build. Only for a table that holds no containers.
  void WriteTo(ByteStream& stream) const;

  // The bytes of the text buffer: held (chunk capacity), live (texts the
  // cells refer to) and garbage (texts replaced or dropped, not yet
  // compacted away).
  size_t TextBytesHeld() const;
  size_t LiveTextBytes() const { return m_live; }
  size_t GarbageTextBytes() const { return m_garbage; }

 private:
  struct Cell {
    uint64_t bits = 0;    // the inline value or text, the text's place, or the side index
    uint32_t length = 0;  // text bytes
    uint16_t vt = VT_EMPTY;
    uint8_t kind = 0;
    uint8_t spare = 0;
  };
  static_assert(sizeof(Cell) == 16);
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    uint32_t size = 0;
    uint32_t used = 0;
  };

  const char* TextOf(const Cell& cell) const;
  // Room for bytes of text at the end of the last chunk; place receives
  // where it is. Unreserve gives back the last bytes of it.
  char* Reserve(uint32_t bytes, uint64_t& place);
  void Unreserve(uint32_t bytes) { m_chunks.back().used -= bytes; }
  // The cell for value when it needs no side variant (fresh then holds the
  // text, counted live); false otherwise, with nothing changed.
  bool Encode(const VARIANT& value, Cell& fresh);
  void Commit(size_t index, const Cell& fresh);
  void Release(Cell& cell);
  void CompactIfWasteful();
  void Compact();
  // The cell as a variant: a view of an inline value, or a new string for a
  // text (the caller frees it), or a shallow copy of a side variant.
  void ViewOf(const Cell& cell, VARIANT& out, bool& ownsString) const;

  uint32_t m_rows = 0;
  uint32_t m_cols = 0;
  std::vector<Cell> m_cells;
  std::vector<Chunk> m_chunks;
  std::vector<VARIANT> m_side;
  std::vector<uint32_t> m_freeSide;
  size_t m_live = 0;
  size_t m_garbage = 0;
  size_t m_containers = 0;
};

}  // namespace labelplu

#endif  // LABELPLU_VALUES_VALUEARRAYCELLS_H
