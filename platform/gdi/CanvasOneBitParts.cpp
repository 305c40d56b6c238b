// labelplu: one-bit pictures on a printer, as few and as small images of
// the document as they can go (the canvas's DrawOneBitBands and its kept
// parts).
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/gdi/CanvasInternal.h"

namespace labelplu::gdi {
namespace {

// The bits of a one-bit line's last byte that belong to a line of `width`
// pixels (the first pixel in the highest bit).
uchar LastByteMask(int width) {
  return static_cast<uchar>(0xFF00 >> (((width - 1) & 7) + 1));
}

// The colour table's index of white in a one-bit picture, or -1.
int WhiteIndex(const QImage& mono) {
  const QList<QRgb> table = mono.colorTable();
  for (int i = 0; i < table.size() && i < 2; ++i) {
    if (table[i] == qRgb(255, 255, 255)) return i;
  }
  return -1;
}

// The smallest box of the lines [first, first + lines) of a one-bit picture
// that holds every dot not white, its left and right edges on whole bytes
// (or the picture's right edge), rows counted from `first`; empty when the
// lines are all white, and all of them when the picture has no white.
QRect InkBox(const QImage& mono, int white, int first, int lines) {
  if (white < 0) return QRect(0, 0, mono.width(), lines);
  const auto lineBytes = static_cast<size_t>((mono.width() + 7) / 8);
  // Ink bits are those that differ from white; the last byte's bits past
  // the picture's width are not the picture's.
  const uchar flip = white == 1 ? 0xFF : 0x00;
  const uchar lastMask = LastByteMask(mono.width());
  std::vector<uchar> columns(lineBytes, 0);
  const uint64_t flipWord = white == 1 ? ~uint64_t{0} : 0;
  const size_t last = lineBytes - 1;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < lines; ++y) {
    const uchar* line = mono.constScanLine(first + y);
    // Eight bytes at a time, then the rest; the last byte masked.
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= last; i += 8) {
      uint64_t ink, seen;
      std::memcpy(&ink, line + i, 8);
      std::memcpy(&seen, columns.data() + i, 8);
      ink ^= flipWord;
      seen |= ink;
      any |= ink;
      std::memcpy(columns.data() + i, &seen, 8);
    }
    for (; i < last; ++i) {
      const auto ink = static_cast<uchar>(line[i] ^ flip);
      columns[i] |= ink;
      any |= ink;
    }
    const auto ink = static_cast<uchar>((line[last] ^ flip) & lastMask);
    columns[last] |= ink;
    any |= ink;
    if (any != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  if (top < 0) return QRect();
  const auto isInk = [](uchar c) { return c != 0; };
  const auto left =
      static_cast<int>(std::find_if(columns.begin(), columns.end(), isInk) - columns.begin());
  const auto right =
      static_cast<int>(std::find_if(columns.rbegin(), columns.rend(), isInk) - columns.rbegin());
  const int x0 = 8 * left;
  const int x1 = std::min(mono.width(), 8 * (static_cast<int>(lineBytes) - right));
  return QRect(x0, top, x1 - x0, bottom - top + 1);
}

}  // namespace

// A one-bit picture at one dot per pixel, on a printer. A barcode's bars
// repeat one line over most of its height, and the document compresses
// every line it is given: the longest run of equal lines, when it is long,
// goes as one line stretched over the run's height, and the lines above and
// below it go as they are. Of each part only the box of whole bytes across
// that holds its black goes in, over one white dot stretched under the whole
// picture: the digits under a barcode fill a small box of a wide part. Every
// part starts and ends on a whole dot where the picture's lines did, so the
// part covers the rows they covered.
void Canvas::DrawOneBitBands(QPointF topLeft, const QImage& mono) {
  // Runs shorter than this (a 2D symbol's rows of modules) stay in one
  // picture: each further picture costs an object of the document.
  constexpr int kMinRun = 32;
  const int height = mono.height();
  const auto lineBytes = static_cast<size_t>((mono.width() + 7) / 8);
  int runStart = 0;
  int runLength = 0;
  for (int row = 0; row < height;) {
    int end = row + 1;
    while (end < height &&
           std::memcmp(mono.constScanLine(row), mono.constScanLine(end), lineBytes) == 0) {
      ++end;
    }
    if (end - row > runLength) {
      runStart = row;
      runLength = end - row;
    }
    row = end;
  }
  // Parts as first row, rows covered and lines of their own (one for a run).
  struct Part {
    int first, rows, lines;
    QRect ink;
  };
  std::vector<Part> parts;
  parts.reserve(3);
  if (runLength < kMinRun || runLength < height / 3) {
    parts.push_back({0, height, height, {}});
  } else {
    parts.push_back({0, runStart, runStart, {}});
    parts.push_back({runStart, runLength, 1, {}});
    parts.push_back(
        {runStart + runLength, height - runStart - runLength, height - runStart - runLength, {}});
  }
  const int white = WhiteIndex(mono);
  bool underlay = false;
  for (Part& part : parts) {
    if (part.rows <= 0) continue;
    part.ink = InkBox(mono, white, part.first, part.lines);
    underlay |= part.ink.size() != QSize(mono.width(), part.lines);
  }
  if (underlay) {
    QImage dot(1, 1, QImage::Format_Mono);
    dot.setColorTable(mono.colorTable());
    dot.fill(static_cast<uint>(white));
    m_painter->drawImage(QRectF(topLeft, QSizeF(mono.size())), KeptOneBitPart(dot, dot.rect()));
  }
  for (const Part& part : parts) {
    if (part.rows <= 0 || part.ink.isEmpty()) continue;
    const bool stretched = part.lines != part.rows;
    const QRectF target(topLeft.x() + part.ink.left(), topLeft.y() + part.first + part.ink.top(),
                        part.ink.width(), stretched ? part.rows : part.ink.height());
    m_painter->drawImage(target, KeptOneBitPart(mono, part.ink.translated(0, part.first)));
  }
}

const QImage& Canvas::KeptOneBitPart(const QImage& picture, const QRect& box) {
  // The box's own lines, whole bytes from its left edge (a multiple of
  // eight), the bits past its right edge and the lines' padding cleared, so
  // that equal parts have equal bytes.
  QImage part(box.size(), QImage::Format_Mono);
  if (part.isNull()) throw GdiError("out of memory drawing a picture");
  part.setColorTable(picture.colorTable());
  const auto partBytes = static_cast<size_t>(part.bytesPerLine());
  const auto usedBytes = static_cast<size_t>((box.width() + 7) / 8);
  const uchar lastMask = LastByteMask(box.width());
  for (int y = 0; y < box.height(); ++y) {
    uchar* line = part.scanLine(y);
    std::memcpy(line, picture.constScanLine(box.top() + y) + box.left() / 8, usedBytes);
    line[usedBytes - 1] &= lastMask;
    std::memset(line + usedBytes, 0, partBytes - usedBytes);
  }
  const std::string_view data(reinterpret_cast<const char*>(part.constBits()),
                              static_cast<size_t>(part.sizeInBytes()));
  const size_t hash = std::hash<std::string_view>{}(data);
  ++m_partUses;
  for (KeptPart& kept : m_keptParts) {
    if (kept.Hash == hash && kept.Image.size() == part.size() &&
        kept.Image.colorTable() == part.colorTable() &&
        std::memcmp(kept.Image.constBits(), data.data(), data.size()) == 0) {
      kept.LastUse = m_partUses;
      return kept.Image;
    }
  }
  KeptPart kept{hash, m_partUses, std::move(part)};
  if (m_keptParts.size() < kKeptParts) {
    m_keptParts.push_back(std::move(kept));
    return m_keptParts.back().Image;
  }
  // The part used longest ago makes room: one that every label repeats stays.
  KeptPart& oldest =
      *std::min_element(m_keptParts.begin(), m_keptParts.end(),
                        [](const KeptPart& a, const KeptPart& b) { return a.LastUse < b.LastUse; });
  oldest = std::move(kept);
  return oldest.Image;
}

}  // namespace labelplu::gdi
