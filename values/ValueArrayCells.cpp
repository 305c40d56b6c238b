#include "values/ValueArrayCells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "values/ByteStream.h"
#include "values/VariantStream.h"

namespace labelplu {
namespace {

enum Kind : uint8_t {
  kInline = 0,     // vt and the 8 value bytes
  kShortText = 1,  // up to 8 UTF-8 bytes in bits
  kText = 2,       // chunk << 32 | offset
  kSide = 3,       // index into the side table
};

constexpr uint32_t kShortTextBytes = sizeof(uint64_t);
constexpr uint32_t kMinChunk = 1024;
constexpr uint32_t kMaxChunk = 1u << 20;
// Below this much garbage a table is not worth compacting.
constexpr size_t kMinGarbage = 16 * 1024;
constexpr size_t kNoUtf8 = std::numeric_limits<size_t>::max();

// Types whose whole value is the variant's 8 value bytes.
bool IsInline(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// Values that hold or point to other values.
bool IsContainer(VARTYPE vt) {
  return (vt & (VT_ARRAY | VT_BYREF)) != 0 || vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// Encodes s as UTF-8 into out (room for 3 bytes a unit): the bytes
// written, or kNoUtf8 when s holds an unpaired surrogate.
size_t EncodeUtf8(const char16_t* s, size_t n, char* out) {
  auto* o = reinterpret_cast<unsigned char*>(out);
  const auto* start = o;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
      *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      return kNoUtf8;
    }
  }
  return static_cast<size_t>(o - start);
}

// The UTF-16 length of well-formed UTF-8 (as EncodeUtf8 writes it).
size_t Utf16Length(const char* s, size_t n) {
  size_t units = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    units += (b & 0xC0) != 0x80 ? 1 : 0;
    units += b >= 0xF0 ? 1 : 0;
  }
  return units;
}

// Decodes well-formed UTF-8 into out; returns the units written.
size_t DecodeUtf8(const char* s, size_t n, char16_t* out) {
  char16_t* const start = out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = p + n;
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      *out++ = b;
      ++p;
    } else if (b < 0xE0) {
      *out++ = static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (b < 0xF0) {
      *out++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else {
      const char32_t c =
          ((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      p += 4;
    }
  }
  return static_cast<size_t>(out - start);
}

BSTR NewString(const char* utf8, size_t bytes) {
  // A text of a label field decodes on the stack in one pass.
  constexpr size_t kLocalUnits = 256;
  if (bytes <= kLocalUnits) {
    char16_t local[kLocalUnits];
    const size_t units = DecodeUtf8(utf8, bytes, local);
    BSTR s =
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(local), static_cast<uint32_t>(units));
    if (!s) throw std::bad_alloc();
    return s;
  }
  const size_t units = Utf16Length(utf8, bytes);
  BSTR s = SysAllocStringLen(nullptr, static_cast<uint32_t>(units));
  if (!s) throw std::bad_alloc();
  DecodeUtf8(utf8, bytes, reinterpret_cast<char16_t*>(s));
  return s;
}

}  // namespace

ValueArrayCells::ValueArrayCells(uint32_t rows, uint32_t cols)
    : m_rows(rows), m_cols(cols), m_cells(size_t{rows} * cols) {}

ValueArrayCells::~ValueArrayCells() {
  for (Cell& cell : m_cells) {
    if (cell.kind == kSide) VariantClear(&m_side[cell.bits]);
  }
}

ValueArrayCells::ValueArrayCells(ValueArrayCells&& other) noexcept
    : m_rows(other.m_rows),
      m_cols(other.m_cols),
      m_cells(std::move(other.m_cells)),
      m_chunks(std::move(other.m_chunks)),
      m_side(std::move(other.m_side)),
      m_freeSide(std::move(other.m_freeSide)),
      m_live(std::exchange(other.m_live, 0)),
      m_garbage(std::exchange(other.m_garbage, 0)),
      m_containers(std::exchange(other.m_containers, 0)) {
  other.m_cells.clear();
}

ValueArrayCells& ValueArrayCells::operator=(ValueArrayCells&& other) noexcept {
  if (this != &other) {
    ValueArrayCells old(std::move(*this));
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    m_cells = std::move(other.m_cells);
    m_chunks = std::move(other.m_chunks);
    m_side = std::move(other.m_side);
    m_freeSide = std::move(other.m_freeSide);
    m_live = std::exchange(other.m_live, 0);
    m_garbage = std::exchange(other.m_garbage, 0);
    m_containers = std::exchange(other.m_containers, 0);
    other.m_cells.clear();
  }
  return *this;
}

const char* ValueArrayCells::TextOf(const Cell& cell) const {
  if (cell.kind == kShortText) return reinterpret_cast<const char*>(&cell.bits);
  return m_chunks[cell.bits >> 32].bytes.get() + (cell.bits & 0xFFFFFFFFu);
}

char* ValueArrayCells::Reserve(uint32_t bytes, uint64_t& place) {
  if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < bytes) {
    // Chunks grow with the table, so that a small table holds little and a
    // large one few chunks.
    const size_t held = TextBytesHeld();
    const auto size = static_cast<uint32_t>(
        std::max<size_t>(bytes, std::clamp<size_t>(held / 2, kMinChunk, kMaxChunk)));
    Chunk chunk;
    chunk.bytes.reset(new char[size]);
    chunk.size = size;
    m_chunks.push_back(std::move(chunk));
  }
  Chunk& chunk = m_chunks.back();
  place = (uint64_t{m_chunks.size() - 1} << 32) | chunk.used;
  char* at = chunk.bytes.get() + chunk.used;
  chunk.used += bytes;
  return at;
}

void ValueArrayCells::Release(Cell& cell) {
  if (cell.kind == kText) {
    m_live -= cell.length;
    m_garbage += cell.length;
  } else if (cell.kind == kSide) {
    VARIANT& value = m_side[cell.bits];
    if (IsContainer(value.vt)) --m_containers;
    VariantClear(&value);
    m_freeSide.push_back(static_cast<uint32_t>(cell.bits));  // capacity reserved in Put
  }
  cell = Cell{};
}

bool ValueArrayCells::Encode(const VARIANT& value, Cell& fresh) {
  fresh = Cell{};
  if (IsInline(value.vt)) {
    fresh.vt = value.vt;
    std::memcpy(&fresh.bits, &value.llVal, sizeof fresh.bits);
    return true;
  }
  // A null string, or one of an odd byte length, is kept as it is.
  if (value.vt != VT_BSTR || !value.bstrVal || SysStringByteLen(value.bstrVal) % 2 != 0) {
    return false;
  }
  const auto* text = reinterpret_cast<const char16_t*>(value.bstrVal);
  const size_t units = SysStringLen(value.bstrVal);
  if (units > (std::numeric_limits<uint32_t>::max() - 2) / 3) return false;
  size_t bytes = 0;
  if (units <= kShortTextBytes) {
    char local[3 * kShortTextBytes];
    bytes = EncodeUtf8(text, units, local);
    if (bytes == kNoUtf8) return false;
    if (bytes <= kShortTextBytes) {
      fresh.kind = kShortText;
      std::memcpy(&fresh.bits, local, bytes);
    } else {
      fresh.kind = kText;
      std::memcpy(Reserve(static_cast<uint32_t>(bytes), fresh.bits), local, bytes);
    }
  } else {
    // Room for the longest encoding; what the text does not use goes back.
    const auto room = static_cast<uint32_t>(3 * units);
    bytes = EncodeUtf8(text, units, Reserve(room, fresh.bits));
    if (bytes == kNoUtf8) {
      Unreserve(room);
      return false;
    }
    Unreserve(room - static_cast<uint32_t>(bytes));
    fresh.kind = kText;
  }
  fresh.vt = VT_BSTR;
  fresh.length = static_cast<uint32_t>(bytes);
  if (fresh.kind == kText) m_live += bytes;
  return true;
}

void ValueArrayCells::Commit(size_t index, const Cell& fresh) {
  Release(m_cells[index]);
  m_cells[index] = fresh;
  CompactIfWasteful();
}

bool ValueArrayCells::PutCopy(size_t index, const VARIANT& value) {
  Cell fresh;
  if (!Encode(value, fresh)) return false;
  Commit(index, fresh);
  return true;
}

void ValueArrayCells::Put(size_t index, VARIANT& value) {
  Cell fresh;
  if (Encode(value, fresh)) {
    if (value.vt == VT_BSTR) SysFreeString(value.bstrVal);
  } else {
    if (m_freeSide.empty()) {
      m_side.emplace_back();
      m_freeSide.reserve(m_side.size());
      m_freeSide.push_back(static_cast<uint32_t>(m_side.size() - 1));
    }
    fresh.kind = kSide;
    fresh.vt = value.vt;
    fresh.bits = m_freeSide.back();
    m_freeSide.pop_back();
    std::memcpy(&m_side[fresh.bits], &value, sizeof value);
    if (IsContainer(value.vt)) ++m_containers;
  }
  value.vt = VT_EMPTY;
  Commit(index, fresh);
}

HRESULT ValueArrayCells::Get(size_t index, VARIANT& out) const {
  VariantInit(&out);
  const Cell& cell = m_cells[index];
  switch (cell.kind) {
    case kInline:
      out.vt = cell.vt;
      std::memcpy(&out.llVal, &cell.bits, sizeof cell.bits);
      return S_OK;
    case kSide:
      return VariantCopy(&out, &m_side[cell.bits]);
    default:
      out.bstrVal = NewString(TextOf(cell), cell.length);
      out.vt = VT_BSTR;
      return S_OK;
  }
}

void ValueArrayCells::Reshape(uint32_t rows, uint32_t cols, uint32_t keepRows, uint32_t keepCols) {
  std::vector<Cell> cells(size_t{rows} * cols);
  for (uint32_t j = 0; j < m_cols; ++j) {
    for (uint32_t i = 0; i < m_rows; ++i) {
      Cell& cell = m_cells[IndexOf(i, j)];
      if (i < keepRows && j < keepCols) {
        cells[size_t{j} * rows + i] = cell;
      } else {
        Release(cell);
      }
    }
  }
  m_cells = std::move(cells);
  m_rows = rows;
  m_cols = cols;
  CompactIfWasteful();
}

void ValueArrayCells::MoveInto(VARIANT* cells) {
  for (size_t k = 0; k < m_cells.size(); ++k) {
    const Cell& cell = m_cells[k];
    if (cell.kind == kSide) continue;
    const HRESULT hr = Get(k, cells[k]);  // only strings can fail, for memory
    if (FAILED(hr)) throw std::bad_alloc();
  }
  for (size_t k = 0; k < m_cells.size(); ++k) {
    if (m_cells[k].kind == kSide) std::memcpy(&cells[k], &m_side[m_cells[k].bits], sizeof(VARIANT));
    m_cells[k] = Cell{};
  }
  m_chunks.clear();
  m_side.clear();
  m_freeSide.clear();
  m_live = m_garbage = m_containers = 0;
}

void ValueArrayCells::WriteTo(ByteStream& stream) const {
  const auto put = [&stream](uint32_t word) { stream.Write(&word, 4); };
  put(VT_ARRAY | VT_VARIANT);
  put(2);
  put(0);
  put(0);
  put(m_rows - 1);
  put(m_cols - 1);
  // Elements in the stream's order: the last index varies fastest.
  for (uint32_t i = 0; i < m_rows; ++i) {
    for (uint32_t j = 0; j < m_cols; ++j) {
      const Cell& cell = m_cells[IndexOf(i, j)];
      if (cell.kind == kSide) {
        WriteVariant(stream, m_side[cell.bits]);
        continue;
      }
      VARIANT value;
      if (FAILED(Get(IndexOf(i, j), value))) throw std::bad_alloc();
      try {
        WriteVariant(stream, value);
      } catch (...) {
        VariantClear(&value);
        throw;
      }
      VariantClear(&value);
    }
  }
}

size_t ValueArrayCells::TextBytesHeld() const {
  size_t held = 0;
  for (const Chunk& chunk : m_chunks) held += chunk.size;
  return held;
}

void ValueArrayCells::CompactIfWasteful() {
  if (m_garbage < kMinGarbage || m_garbage <= m_live) return;
  try {
    Compact();
  } catch (const std::bad_alloc&) {
    // Compacting only saves memory; the table stays as it was.
  }
}

// The live texts move into new chunks appended after the old ones; the old
// chunks go once every text has moved. Should memory run out on the way, the
// cells moved so far point into the new chunks and the others into the old
// ones, which both stay.
void ValueArrayCells::Compact() {
  const size_t oldCount = m_chunks.size();
  size_t left = m_live;
  size_t moved = 0;
  try {
    for (Cell& cell : m_cells) {
      if (cell.kind != kText) continue;
      if (m_chunks.size() == oldCount ||
          m_chunks.back().size - m_chunks.back().used < cell.length) {
        const auto size = static_cast<uint32_t>(
            std::max<size_t>(cell.length, std::min<size_t>(left, size_t{1} << 30)));
        Chunk chunk;
        chunk.bytes.reset(new char[size]);
        chunk.size = size;
        m_chunks.push_back(std::move(chunk));
      }
      Chunk& chunk = m_chunks.back();
      std::memcpy(chunk.bytes.get() + chunk.used, TextOf(cell), cell.length);
      cell.bits = (uint64_t{m_chunks.size() - 1} << 32) | chunk.used;
      chunk.used += cell.length;
      left -= cell.length;
      moved += cell.length;
    }
  } catch (const std::bad_alloc&) {
    m_garbage += moved;  // the old copies of what moved
    throw;
  }
  m_chunks.erase(m_chunks.begin(), m_chunks.begin() + static_cast<std::ptrdiff_t>(oldCount));
  for (Cell& cell : m_cells) {
    if (cell.kind == kText) cell.bits -= uint64_t{oldCount} << 32;
  }
  m_garbage = 0;
}

}  // namespace labelplu
