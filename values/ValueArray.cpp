#include "values/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "base/Errors.h"
#include "base/VariantUtils.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/ErrorInfo.h"

namespace labelplu {
namespace {

// The largest element memory the runtime gives a SAFEARRAY.
constexpr uint64_t kMaxVariantArrayBytes = uint64_t{256} << 20;

constexpr const char* kOutOfBounds = "Номер элемента массива за пределами границ.";

template <class T>
void CheckOut(T* pointer) {
  if (!pointer) throw ole::OleException(E_POINTER, ole::HResultText(E_POINTER));
}

// The rows or columns in use for an adopted dimension: its upper bound + 1.
int32_t CountFromUpper(const SAFEARRAY* psa, uint32_t dim) {
  int32_t upper = -1;
  SafeArrayGetUBound(psa, dim, &upper);
  return static_cast<int32_t>(std::max<int64_t>(int64_t{upper} + 1, 0));
}

void CopyOrThrow(VARIANT* dest, const VARIANT& src, bool indirect) {
  const HRESULT hr = indirect ? VariantCopyInd(dest, &src) : VariantCopy(dest, &src);
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) throw ole::VariantError("Invalid variant type conversion");
}

}  // namespace

ValueArray::ValueArray() : m_cells(std::make_unique<ValueArrayCells>(1, 1)) {}

ValueArray::~ValueArray() = default;

ole::ComPtr<ValueArray> ValueArray::Create() {
  auto table = ole::ComPtr<ValueArray>::Attach(new ValueArray());
  table->Initialize();
  return table;
}

void* ValueArray::CellAt(int32_t row, int32_t col) const {
  if (!m_data) return nullptr;
  const int32_t at[2] = {row, col};
  void* cell = nullptr;
  return SUCCEEDED(SafeArrayPtrOfIndex(m_data.get(), at, &cell)) ? cell : nullptr;
}

SAFEARRAY* ValueArray::Materialise() const {
  if (m_cells) {
    const SAFEARRAYBOUND bounds[2] = {{m_cells->Rows(), 0}, {m_cells->Cols(), 0}};
    ArrayPtr psa(SafeArrayCreate(VT_VARIANT, 2, bounds));
    if (!psa) throw std::bad_alloc();
    // On failure the new array goes with the strings already made in it.
    m_cells->MoveInto(static_cast<VARIANT*>(psa->pvData));
    m_data = std::move(psa);
    m_cells.reset();
  }
  return m_data.get();
}

void ValueArray::Resize(int32_t rows, int32_t cols) {
  if (rows < 0 || cols < 0 || (rows == m_rowCount && cols == m_colCount)) return;
  const auto tableRows = static_cast<uint32_t>(std::max(rows, 1));
  const auto tableCols = static_cast<uint32_t>(std::max(cols, 1));
  const auto noMemory = [&] {
    return std::runtime_error(Format("Недостаточно памяти для массива %d x %d.", rows, cols));
  };
  // The table must always fit the SAFEARRAY GetPSA would make of it.
  if (uint64_t{tableRows} * tableCols > kMaxVariantArrayBytes / sizeof(VARIANT)) throw noMemory();
  // The cells kept are those in use in both shapes; a row or column kept
  // only to give the array a dimension (no rows or columns in use) goes.
  const int32_t keepRows = std::min(rows, m_rowCount);
  const int32_t keepCols = std::min(cols, m_colCount);
  if (m_cells) {
    try {
      m_cells->Reshape(tableRows, tableCols, static_cast<uint32_t>(keepRows),
                       static_cast<uint32_t>(keepCols));
    } catch (const std::bad_alloc&) {
      throw noMemory();
    }
  } else {
    std::unique_ptr<ValueArrayCells> fresh;
    try {
      fresh = std::make_unique<ValueArrayCells>(tableRows, tableCols);
    } catch (const std::bad_alloc&) {
      throw noMemory();
    }
    // The cells are copied, not moved: should memory run out on the way, the
    // array keeps every value.
    for (int32_t j = 0; j < keepCols; ++j) {
      for (int32_t i = 0; i < keepRows; ++i) {
        void* old = CellAt(i, j);
        if (!old) continue;  // an adopted array may start above index 0
        VARIANT value;
        VariantInit(&value);
        if (m_elementType == VT_VARIANT) {
          CopyOrThrow(&value, *static_cast<const VARIANT*>(old), false);
        } else {
          const int32_t at[2] = {i, j};
          if (FAILED(GetArrayElement(m_data.get(), at, &value))) throw std::bad_alloc();
        }
        try {
          fresh->Put(fresh->IndexOf(static_cast<uint32_t>(i), static_cast<uint32_t>(j)), value);
        } catch (...) {
          VariantClear(&value);
          throw;
        }
      }
    }
    m_cells = std::move(fresh);
    m_data.reset();
  }
  m_elementType = VT_VARIANT;
  m_rowCount = rows;
  m_colCount = cols;
}

ole::OleVariant ValueArray::ValueAt(int32_t row, int32_t col) const {
  const bool inside = row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount;
  if (inside && m_cells) {
    ole::OleVariant value;
    const HRESULT hr = m_cells->Get(
        m_cells->IndexOf(static_cast<uint32_t>(row), static_cast<uint32_t>(col)), *value.put());
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(hr)) throw ole::VariantError("Invalid variant type conversion");
    return value;
  }
  void* cell = inside ? CellAt(row, col) : nullptr;
  if (!cell) throw std::runtime_error(kOutOfBounds);
  ole::OleVariant value;
  if (m_elementType == VT_VARIANT) {
    CopyOrThrow(value.put(), *static_cast<const VARIANT*>(cell), false);
  } else {
    const int32_t at[2] = {row, col};
    const HRESULT hr = GetArrayElement(m_data.get(), at, value.put());
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    ole::OleCheck(hr);
  }
  return value;
}

void ValueArray::StoreValue(int32_t row, int32_t col, const VARIANT& value) {
  const bool inside = row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount;
  void* cell = inside ? CellAt(row, col) : nullptr;
  if (!cell && !(inside && m_cells)) {
    throw std::runtime_error(Format("%s X:%d Y:%d CountX:%d CountY:%d\r\n%s", kOutOfBounds, row,
                                    col, m_rowCount, m_colCount, ValueText(value)));
  }
  // Texts and plain values go into compact cells without a copy on the way.
  if (m_cells && !(value.vt & VT_BYREF) &&
      m_cells->PutCopy(m_cells->IndexOf(static_cast<uint32_t>(row), static_cast<uint32_t>(col)),
                       value)) {
    return;
  }
  ole::OleVariant copy;
  if (value.vt & VT_BYREF) {
    switch (ole::WithoutByRef(value.vt)) {
      case VT_I4:
      case VT_R8:
      case VT_DATE:
      case VT_BSTR:
      case VT_DISPATCH:
      case VT_VARIANT:
        if (value.byref) break;
        [[fallthrough]];
      default:
        throw std::runtime_error("Ошибка типа параметра. " + std::to_string(value.vt));
    }
    CopyOrThrow(copy.put(), value, true);
  } else {
    CopyOrThrow(copy.put(), value, false);
  }
  if (m_cells) {
    VARIANT taken = copy.release();
    try {
      m_cells->Put(m_cells->IndexOf(static_cast<uint32_t>(row), static_cast<uint32_t>(col)), taken);
    } catch (...) {
      VariantClear(&taken);
      throw;
    }
    return;
  }
  if (m_elementType == VT_VARIANT) {
    auto* target = static_cast<VARIANT*>(cell);
    VariantClear(target);
    *target = copy.release();
    return;
  }
  const ole::OleVariant converted = ole::VarAsType(copy, m_elementType);
  const int32_t at[2] = {row, col};
  const HRESULT hr = PutArrayElement(m_data.get(), at, converted);
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  ole::OleCheck(hr);
}

void ValueArray::Adopt(SAFEARRAY* psa, int32_t elementType) {
  if (!psa) return;
  const uint32_t dims = SafeArrayGetDim(psa);
  if (dims != 2) {
    throw std::runtime_error(
        Format("Массив значений принимает только двумерные массивы. Число измерений: %d", dims));
  }
  const int32_t wanted = elementType & ~VT_ARRAY;
  VARTYPE actual = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(psa, &actual)) || actual != wanted) {
    throw std::runtime_error(
        Format("Тип элементов массива (%d) не совпадает с указанным (%d).", actual, wanted));
  }
  if (psa != m_data.get()) m_data.reset(psa);
  m_cells.reset();
  m_elementType = static_cast<VARTYPE>(wanted);
  m_rowCount = CountFromUpper(psa, 1);
  m_colCount = CountFromUpper(psa, 2);
}

// ---- ISafeArray ----

HRESULT ValueArray::SetBounds(int32_t rows, int32_t cols) {
  return ole::Safecall([&] { Resize(rows, cols); });
}

HRESULT ValueArray::SetValue(int32_t row, int32_t col, const VARIANT* value) {
  return ole::Safecall([&] {
    CheckOut(value);
    StoreValue(row, col, *value);
  });
}

HRESULT ValueArray::GetPSA(SAFEARRAY** out) {
  return ole::Safecall([&] {
    CheckOut(out);
    *out = Materialise();
  });
}

HRESULT ValueArray::GetVarType(int32_t* out) {
  return ole::Safecall([&] {
    CheckOut(out);
    *out = m_elementType;
  });
}

HRESULT ValueArray::Empty(int32_t* out) {
  return ole::Safecall([&] {
    CheckOut(out);
    *out = m_rowCount <= 0 || m_colCount <= 0 ? 1 : 0;
  });
}

HRESULT ValueArray::SetPSA(SAFEARRAY* psa) {
  return ole::Safecall([&] { Adopt(psa, VT_VARIANT); });
}

HRESULT ValueArray::SetPSAType(SAFEARRAY* psa, int32_t elementType) {
  return ole::Safecall([&] { Adopt(psa, elementType); });
}

HRESULT ValueArray::GetBounds(int32_t* rows, int32_t* cols) {
  return ole::Safecall([&] {
    CheckOut(rows);
    CheckOut(cols);
    *rows = m_rowCount;
    *cols = m_colCount;
  });
}

HRESULT ValueArray::SaveToFile(BSTR fileName, VARIANT_BOOL* ok) {
  return ole::Safecall([&] {
    if (ok) *ok = VARIANT_FALSE;
    SaveFile(ole::BstrToUtf8(fileName));
    if (ok) *ok = VARIANT_TRUE;
  });
}

HRESULT ValueArray::LoadFromFile(BSTR fileName, VARIANT_BOOL* ok) {
  return ole::Safecall([&] {
    if (ok) *ok = VARIANT_FALSE;
    const bool loaded = LoadFile(ole::BstrToUtf8(fileName));
    if (ok) *ok = loaded ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

HRESULT ValueArray::LoadFromFileAsStream(BSTR fileName, VARIANT_BOOL* ok) {
  return ole::Safecall([&] {
    if (ok) *ok = VARIANT_FALSE;
    const bool loaded = LoadRawFile(ole::BstrToUtf8(fileName));
    if (ok) *ok = loaded ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

HRESULT ValueArray::SaveToFileAsStream(BSTR fileName, VARIANT_BOOL* ok) {
  return ole::Safecall([&] {
    if (ok) *ok = VARIANT_FALSE;
    const bool saved = SaveRawFile(ole::BstrToUtf8(fileName));
    if (ok) *ok = saved ? VARIANT_TRUE : VARIANT_FALSE;
  });
}

HRESULT ValueArray::GetValue(int32_t row, int32_t col, VARIANT* out) {
  if (out) VariantInit(out);
  return ole::Safecall([&] {
    CheckOut(out);
    *out = ValueAt(row, col).release();
  });
}

}  // namespace labelplu
