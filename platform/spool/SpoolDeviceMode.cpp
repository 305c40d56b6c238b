// labelplu: the print object's device modes, papers and capabilities.
#include <QPageSize>
#include <QPrinter>

#include <cmath>

#include "platform/spool/CupsScheduler.h"
#include "platform/spool/SpoolPrintObject.h"

namespace labelplu::spool {
namespace {

int32_t CodeOf(const QPageSize& size) {
  const int id = size.windowsId();
  return id > 0 && id != kCustomPaperCode ? id : kCustomPaperCode;
}

PaperInfo PaperOf(const QPageSize& size) {
  const QSizeF mm = size.size(QPageSize::Millimeter);
  return PaperInfo{size.name().toStdString(), CodeOf(size), mm.width(), mm.height()};
}

// A printer name (options after ';' ignored, spaces trimmed) against a
// queue's, compared as CUPS compares them.
bool SameQueueName(std::string_view name, const std::string& queue) {
  const std::string_view bare = name.substr(0, name.find(';'));
  return QString::fromUtf8(bare.data(), static_cast<qsizetype>(bare.size()))
             .trimmed()
             .compare(QString::fromStdString(queue), Qt::CaseInsensitive) == 0;
}

}  // namespace

PageSettings SpoolPrintObject::DefaultMode() const {
  PageSettings mode;
  const int32_t slot = m_slot;
  if (slot >= 0) {
    const BuiltinOptions& options = m_builtinOptions[static_cast<size_t>(slot)];
    if (options.PaperWidthMm > 0 && options.PaperHeightMm > 0) {
      mode.PaperCode = kCustomPaperCode;
      mode.PaperWidthMm = options.PaperWidthMm;
      mode.PaperHeightMm = options.PaperHeightMm;
    } else {
      mode.PaperCode = QPageSize(QPageSize::A4).windowsId();
    }
    const int32_t dpi = options.Dpi > 0 ? options.Dpi
                        : slot == 0     ? kPdfDefaultDpi
                                        : kRasterDefaultDpi;
    mode.ResolutionX = mode.ResolutionY = dpi;
    return mode;
  }
  const QPrinterInfo& queue = m_queue;
  const QPageSize size = queue.defaultPageSize();
  mode.PaperCode = CodeOf(size);
  if (mode.PaperCode == kCustomPaperCode) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    mode.PaperWidthMm = mm.width();
    mode.PaperHeightMm = mm.height();
  }
  const QList<int> resolutions = queue.supportedResolutions();
  const int32_t dpi = resolutions.isEmpty() ? kPdfDefaultDpi : resolutions.front();
  mode.ResolutionX = mode.ResolutionY = dpi;
  return mode;
}

void SpoolPrintObject::ResetDeviceMode() {
  EnsureSelection();
  m_mode = DefaultMode();
  m_caps.reset();
}

PageSettings SpoolPrintObject::DeviceMode() const {
  EnsureSelection();
  return m_mode;
}

void SpoolPrintObject::SetDeviceMode(const PageSettings& mode) {
  RequireNotPrinting("change the device mode");
  EnsureSelection();
  const auto bad = [&](const std::string& what) {
    throw SpoolError("printer \"" + PrinterName() + "\": " + what);
  };
  if (mode.ResolutionX < 1 || mode.ResolutionX > kMaxDpi || mode.ResolutionY < 1 ||
      mode.ResolutionY > kMaxDpi) {
    bad("resolution " + std::to_string(mode.ResolutionX) + " x " +
        std::to_string(mode.ResolutionY) + " is outside 1..4800 dpi");
  }
  const bool sized = mode.PaperWidthMm > 0 || mode.PaperHeightMm > 0;
  if (sized && !(mode.PaperWidthMm >= 1 && mode.PaperWidthMm <= kMaxPaperMm &&
                 mode.PaperHeightMm >= 1 && mode.PaperHeightMm <= kMaxPaperMm)) {
    bad("paper " + CustomPaperName(mode.PaperWidthMm, mode.PaperHeightMm) +
        " is outside 1..5000 mm");
  }
  if (!sized && !QPageSize(QPageSize::id(mode.PaperCode)).isValid()) {
    bad("paper code " + std::to_string(mode.PaperCode) + " is unknown and no size is given");
  }
  m_mode = mode;
  m_caps.reset();
}

PageSetup SpoolPrintObject::SetupOf(const PageSettings& mode) const {
  QPageSize size;
  if (mode.PaperWidthMm > 0 && mode.PaperHeightMm > 0) {
    const QSizeF mm(mode.PaperWidthMm, mode.PaperHeightMm);
    // A queue's own size of those dimensions keeps its name (the PPD's key).
    if (m_slot < 0) {
      for (const QPageSize& s : m_queue.supportedPageSizes()) {
        const QSizeF q = s.size(QPageSize::Millimeter);
        if (std::abs(q.width() - mm.width()) < 0.5 && std::abs(q.height() - mm.height()) < 0.5) {
          size = s;
          break;
        }
      }
    }
    if (!size.isValid()) {
      size = QPageSize(mm, QPageSize::Millimeter,
                       QString::fromStdString(CustomPaperName(mm.width(), mm.height())),
                       QPageSize::ExactMatch);
    }
  } else {
    size = QPageSize(QPageSize::id(mode.PaperCode));
  }
  PageSetup setup;
  setup.Layout =
      QPageLayout(size, mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                  QMarginsF(0, 0, 0, 0));
  setup.DpiX = mode.ResolutionX;
  setup.DpiY = mode.ResolutionY;
  return setup;
}

std::vector<PaperInfo> SpoolPrintObject::Papers(std::string_view printerName) const {
  std::vector<PaperInfo> papers;
  EnsureSelection();
  const int32_t slot = BuiltinSlotOfName(printerName);
  const bool selected =
      slot >= 0 ? slot == m_slot : m_slot < 0 && SameQueueName(printerName, m_name);
  if (slot < 0) {
    // The selected queue as it was looked up; another one is asked for.
    std::optional<QPrinterInfo> other;
    try {
      if (!selected) other = FindQueue(printerName);
    } catch (const SchedulerSilent&) {
      return papers;
    }
    if (!selected && !other) return papers;
    for (const QPageSize& size : (selected ? m_queue : *other).supportedPageSizes()) {
      papers.push_back(PaperOf(size));
    }
    return papers;
  }
  for (const auto& [id, name] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::A5, "A5"},
                                 std::pair{QPageSize::Letter, "Letter"}}) {
    PaperInfo paper = PaperOf(QPageSize(id));
    paper.Name = name;  // Qt's own names are longer ("Letter / ANSI A")
    papers.push_back(paper);
  }
  // The custom size in force: the selected built-in's device mode, else the
  // built-in's options.
  const BuiltinOptions& options = m_builtinOptions[static_cast<size_t>(slot)];
  double w = options.PaperWidthMm;
  double h = options.PaperHeightMm;
  if (selected && m_mode.PaperWidthMm > 0 && m_mode.PaperHeightMm > 0) {
    w = m_mode.PaperWidthMm;
    h = m_mode.PaperHeightMm;
  }
  if (w > 0 && h > 0) papers.push_back(PaperInfo{CustomPaperName(w, h), kCustomPaperCode, w, h});
  return papers;
}

int32_t SpoolPrintObject::GetDeviceCaps(int32_t index) const {
  if (m_open != OpenKind::None) {
    const gdi::Canvas* canvas = const_cast<SpoolPrintObject*>(this)->Canvas();
    if (canvas != nullptr) return CapsOfCanvas(*canvas).Get(index);
  }
  if (!m_caps) {
    EnsureSelection();
    const PageSetup setup = SetupOf(m_mode);
    const int32_t slot = m_slot;
    if (slot == 0) {
      m_caps = PdfJob::Caps(setup);
    } else if (slot == 1) {
      m_caps = CapsOfRaster(setup);
    } else {
      RequireAnsweringScheduler();
      QPrinter printer(m_queue, QPrinter::HighResolution);
      ConfigureQueuePrinter(printer, setup);
      m_caps = CapsOfDevice(printer, PageSetup{printer.pageLayout(), setup.DpiX, setup.DpiY});
    }
  }
  return m_caps->Get(index);
}

bool SpoolPrintObject::SupportsCopies() const {
  EnsureSelection();
  return m_slot < 0;
}

}  // namespace labelplu::spool
