// labelplu: the print object: printers, selection and documents.
#include "platform/spool/SpoolPrintObject.h"

#include <QFileInfo>
#include <QPrinter>

#include <cups/cups.h>

#include "platform/spool/BuiltinOutput.h"
#include "platform/spool/CupsScheduler.h"

namespace labelplu::spool {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SameName(std::string_view a, std::string_view b) {
  return FromUtf8(a).compare(FromUtf8(b), Qt::CaseInsensitive) == 0;
}

// A printer name without its options, trimmed.
QString BareName(std::string_view name) {
  return FromUtf8(name.substr(0, name.find(';'))).trimmed();
}

bool Exists(const std::string& path) {
  return QFileInfo::exists(QString::fromStdString(path));
}

constexpr std::array<const char*, 2> kBuiltinNames = {kPdfPrinterName, kRasterPrinterName};

}  // namespace

SpoolPrintObject::SpoolPrintObject() = default;

SpoolPrintObject::~SpoolPrintObject() {
  Abort();
}

// ---- printers -------------------------------------------------------------

void SpoolPrintObject::ReadList() {
  // Qt asks CUPS on a connection that would wait for ever.
  RequireAnsweringScheduler();
  const QStringList queues = QPrinterInfo::availablePrinterNames();
  m_printers.clear();
  for (const QString& queue : queues) m_printers.push_back(queue.toStdString());
  m_queueCount = m_printers.size();
  for (const char* name : kBuiltinNames) m_printers.emplace_back(name);
  m_listed = true;
  m_index = -1;
  if (!m_chosen) return;
  if (m_slot >= 0) {
    m_index = static_cast<int32_t>(m_queueCount) + m_slot;
    return;
  }
  for (size_t i = 0; i < m_queueCount; ++i) {
    if (SameName(m_printers[i], m_name)) m_index = static_cast<int32_t>(i);
  }
}

void SpoolPrintObject::EnsureList() const {
  if (m_listed) return;
  SpoolPrintObject& self = Self();
  try {
    self.ReadList();
  } catch (const SchedulerSilent&) {
    // The built-in printers only, until the scheduler answers again.
    self.m_printers.assign(kBuiltinNames.begin(), kBuiltinNames.end());
    self.m_queueCount = 0;
    self.m_listed = true;
    self.m_index = m_chosen && m_slot >= 0 ? m_slot : -1;
  }
}

void SpoolPrintObject::EnsureSelection() const {
  if (m_chosen) return;
  EnsureList();
  Self().SelectListed(0);
}

const std::vector<std::string>& SpoolPrintObject::Printers() const {
  EnsureList();
  return m_printers;
}

void SpoolPrintObject::RefreshPrinters() {
  m_caps.reset();
  if (!m_chosen || m_slot >= 0) {
    // Nothing of CUPS is held: the list is read afresh when it is needed.
    m_listed = false;
    m_index = -1;
    return;
  }
  // Throws SchedulerSilent keeping all there is.
  const std::optional<QPrinterInfo> queue = FindQueue(m_name);
  m_listed = false;
  m_index = -1;
  if (queue) {
    m_queue = *queue;
    return;
  }
  ReadList();
  // An open document keeps its own printer; its mode resets after it.
  SelectListed(0, Printing());
}

int32_t SpoolPrintObject::IndexOfPrinter(std::string_view name) const {
  EnsureList();
  const QString wanted = BareName(name);
  for (size_t i = 0; i < m_printers.size(); ++i) {
    if (QString::fromStdString(m_printers[i]).compare(wanted, Qt::CaseInsensitive) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t SpoolPrintObject::PrinterIndex() const {
  EnsureSelection();
  EnsureList();
  return m_index;
}

void SpoolPrintObject::RequireNotPrinting(const char* what) const {
  if (Printing()) {
    throw SpoolError(std::string("cannot ") + what + " while a document is open on \"" +
                     PrinterName() + "\"");
  }
}

void SpoolPrintObject::SelectListed(int32_t index, bool keepMode) {
  if (index < 0 || static_cast<size_t>(index) >= m_printers.size()) index = 0;
  const int32_t slot = BuiltinSlot(index);
  QPrinterInfo queue;
  if (slot < 0) {
    RequireAnsweringScheduler();
    queue =
        QPrinterInfo::printerInfo(QString::fromStdString(m_printers[static_cast<size_t>(index)]));
  }
  m_chosen = true;
  m_slot = slot;
  m_queue = queue;
  m_name = m_printers[static_cast<size_t>(index)];
  m_index = index;
  m_caps.reset();
  if (!keepMode) ResetDeviceMode();
}

void SpoolPrintObject::SelectBuiltin(int32_t slot) {
  m_chosen = true;
  m_slot = slot;
  m_queue = QPrinterInfo();
  m_name = kBuiltinNames.at(static_cast<size_t>(slot));
  m_index = m_listed ? static_cast<int32_t>(m_queueCount) + slot : -1;
  ResetDeviceMode();
}

void SpoolPrintObject::SelectQueue(const QPrinterInfo& queue) {
  m_chosen = true;
  m_slot = -1;
  m_queue = queue;
  m_name = queue.printerName().toStdString();
  m_index = -1;
  for (size_t i = 0; m_listed && i < m_queueCount; ++i) {
    if (SameName(m_printers[i], m_name)) m_index = static_cast<int32_t>(i);
  }
  ResetDeviceMode();
}

std::optional<QPrinterInfo> SpoolPrintObject::FindQueue(std::string_view name) const {
  const std::string text = BareName(name).toStdString();
  if (text.empty()) return std::nullopt;
  RequireAnsweringScheduler();
  // CUPS's own spelling, as its list has it: "queue" or "queue/instance".
  const size_t slash = text.find('/');
  const std::string queueName = text.substr(0, slash);
  const std::string instance = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (dest == nullptr) return std::nullopt;
  QString spelled = QString::fromLocal8Bit(dest->name);
  if (dest->instance != nullptr)
    spelled += QLatin1Char('/') + QString::fromLocal8Bit(dest->instance);
  cupsFreeDests(1, dest);
  QPrinterInfo queue = QPrinterInfo::printerInfo(spelled);
  if (queue.isNull()) return std::nullopt;
  return queue;
}

void SpoolPrintObject::SetPrinterIndex(int32_t index) {
  RequireNotPrinting("change the printer");
  EnsureList();
  SelectListed(index);
}

int32_t SpoolPrintObject::SelectPrinterByName(std::string_view name) {
  RequireNotPrinting("change the printer");
  const ParsedPrinterName parsed = ParsePrinterName(name);
  const int32_t slot = BuiltinSlotOfName(parsed.Name);
  if (slot >= 0) {
    if (parsed.Options) m_builtinOptions[static_cast<size_t>(slot)] = *parsed.Options;
    SelectBuiltin(slot);
    return m_index;
  }
  if (parsed.Name.empty()) {
    // The first printer of the list as it is now.
    ReadList();
    const int32_t first = BuiltinSlot(0);
    if (parsed.Options && first >= 0)
      m_builtinOptions[static_cast<size_t>(first)] = *parsed.Options;
    SelectListed(0);
    return m_index;
  }
  const std::optional<QPrinterInfo> queue = FindQueue(parsed.Name);
  // Another printer in its place would print the labels where nobody
  // expects them, and report success.
  if (!queue) {
    ReadList();
    throw PrinterNotFound(parsed.Name, m_printers);
  }
  SelectQueue(*queue);
  return m_index;
}

std::string SpoolPrintObject::PrinterName() const {
  EnsureSelection();
  return m_name;
}

int32_t SpoolPrintObject::BuiltinSlotOfName(std::string_view name) {
  const QString bare = BareName(name);
  for (size_t i = 0; i < kBuiltinNames.size(); ++i) {
    if (bare.compare(QLatin1String(kBuiltinNames[i]), Qt::CaseInsensitive) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t SpoolPrintObject::BuiltinSlot(int32_t index) const {
  const int64_t slot = static_cast<int64_t>(index) - static_cast<int64_t>(m_queueCount);
  return slot >= 0 && slot < static_cast<int64_t>(kBuiltinCount) ? static_cast<int32_t>(slot) : -1;
}

bool SpoolPrintObject::IsBuiltin(int32_t index) const {
  EnsureList();
  return BuiltinSlot(index) >= 0;
}

void SpoolPrintObject::SetBuiltinOptions(std::string_view printerName,
                                         const BuiltinOptions& options) {
  const int32_t slot = BuiltinSlotOfName(printerName);
  if (slot < 0) {
    throw SpoolError("\"" + std::string(printerName) + "\" is not a built-in printer");
  }
  const bool paper = options.PaperWidthMm != 0 || options.PaperHeightMm != 0;
  if (paper && !(options.PaperWidthMm >= 1 && options.PaperWidthMm <= kMaxPaperMm &&
                 options.PaperHeightMm >= 1 && options.PaperHeightMm <= kMaxPaperMm)) {
    throw SpoolError("printer \"" + std::string(printerName) + "\": paper " +
                     CustomPaperName(options.PaperWidthMm, options.PaperHeightMm) +
                     " is outside 1..5000 mm");
  }
  if (options.Dpi < 0 || options.Dpi > kMaxDpi) {
    throw SpoolError("printer \"" + std::string(printerName) + "\": resolution " +
                     std::to_string(options.Dpi) + " is outside 1..4800 dpi");
  }
  m_builtinOptions[static_cast<size_t>(slot)] = options;
  if (m_chosen && m_slot == slot && !Printing()) ResetDeviceMode();
}

// ---- documents ------------------------------------------------------------

std::string SpoolPrintObject::PdfPath() const {
  const std::string& given = m_builtinOptions[0].OutputPath;
  if (!given.empty()) return ResolveOutputPath(given);
  return UniqueName(DefaultOutputFolder(), SafeFileName(m_title), ".pdf", Exists);
}

std::string SpoolPrintObject::RasterBase() const {
  std::string given = m_builtinOptions[1].OutputPath;
  if (!given.empty()) {
    if (given.size() > 4 && SameName(given.substr(given.size() - 4), ".png")) {
      given.resize(given.size() - 4);
    }
    return ResolveOutputPath(given);
  }
  return UniqueName(DefaultOutputFolder(), SafeFileName(m_title), "",
                    [](const std::string& base) { return Exists(base + "-0001-0001.png"); });
}

void SpoolPrintObject::BeginJob() {
  if (m_inJob) EndJob();
  m_inJob = true;
  m_outputFiles.clear();
}

void SpoolPrintObject::FinishPdfJob() {
  if (!m_pdfJob) return;
  std::unique_ptr<PdfJob> job = std::move(m_pdfJob);
  if (job->Empty()) return;  // nothing finished: no file
  job->Finish();
  m_outputFiles.push_back(job->Path());
}

void SpoolPrintObject::FinishRasterJob() {
  m_rasterJob.reset();
  m_rasterFilesReported = 0;
}

void SpoolPrintObject::EndJob() {
  std::exception_ptr failure;
  try {
    if (Printing()) EndDoc();
  } catch (...) {
    failure = std::current_exception();
  }
  m_inJob = false;
  try {
    FinishPdfJob();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  FinishRasterJob();
  if (failure) std::rethrow_exception(failure);
}

void SpoolPrintObject::BeginDoc() {
  RequireNotPrinting("begin a document");
  if (!m_inJob) {
    m_outputFiles.clear();
    m_pdfJob.reset();
    FinishRasterJob();
  }
  EnsureSelection();
  const PageSetup setup = SetupOf(m_mode);
  switch (m_slot) {
    case 0: {
      if (!m_pdfJob) m_pdfJob = std::make_unique<PdfJob>(kPdfPrinterName, PdfPath(), m_title);
      try {
        m_pdfJob->BeginDoc(setup, m_copies);
      } catch (...) {
        if (!m_pdfJob->AbortDoc()) m_pdfJob.reset();
        throw;
      }
      m_open = OpenKind::Pdf;
      break;
    }
    case 1: {
      if (!m_rasterJob) m_rasterJob = std::make_unique<RasterJob>(kRasterPrinterName, RasterBase());
      m_rasterJob->BeginDoc(setup, m_copies);
      m_open = OpenKind::Raster;
      break;
    }
    default:
      RequireAnsweringScheduler();
      m_cupsDocument = std::make_unique<CupsDocument>(m_queue, setup, m_title, m_copies);
      m_open = OpenKind::Cups;
      break;
  }
}

gdi::Canvas* SpoolPrintObject::Canvas() {
  switch (m_open) {
    case OpenKind::Cups:
      return m_cupsDocument->Canvas();
    case OpenKind::Pdf:
      return m_pdfJob->Canvas();
    case OpenKind::Raster:
      return m_rasterJob->Canvas();
    case OpenKind::None:
      break;
  }
  return nullptr;
}

void SpoolPrintObject::NewPage() {
  if (!Printing()) throw SpoolError("no document is open for a new page");
  switch (m_open) {
    case OpenKind::Cups:
      m_cupsDocument->NewPage();
      break;
    case OpenKind::Pdf:
      m_pdfJob->NewPage();
      break;
    case OpenKind::Raster:
      m_rasterJob->NewPage();
      break;
    case OpenKind::None:
      break;
  }
}

void SpoolPrintObject::EndDoc() {
  if (!Printing()) throw SpoolError("no document is open to end");
  try {
    switch (m_open) {
      case OpenKind::Cups: {
        std::unique_ptr<CupsDocument> document = std::move(m_cupsDocument);
        m_open = OpenKind::None;
        document->EndDoc();
        break;
      }
      case OpenKind::Pdf:
        m_pdfJob->EndDoc();
        m_open = OpenKind::None;
        if (!m_inJob) FinishPdfJob();
        break;
      case OpenKind::Raster: {
        m_rasterJob->EndDoc();
        m_open = OpenKind::None;
        const std::vector<std::string>& files = m_rasterJob->Files();
        m_outputFiles.insert(m_outputFiles.end(),
                             files.begin() + static_cast<std::ptrdiff_t>(m_rasterFilesReported),
                             files.end());
        m_rasterFilesReported = files.size();
        if (!m_inJob) FinishRasterJob();
        break;
      }
      case OpenKind::None:
        break;
    }
  } catch (...) {
    // What could not be completed is dropped, so that no half output stays.
    Abort();
    if (!m_inJob) m_pdfJob.reset();
    throw;
  }
}

void SpoolPrintObject::Abort() {
  switch (m_open) {
    case OpenKind::Cups:
      if (m_cupsDocument) m_cupsDocument->Abort();
      m_cupsDocument.reset();
      break;
    case OpenKind::Pdf:
      if (m_pdfJob && !m_pdfJob->AbortDoc()) m_pdfJob.reset();
      break;
    case OpenKind::Raster:
      if (m_rasterJob) m_rasterJob->AbortDoc();
      break;
    case OpenKind::None:
      break;
  }
  m_open = OpenKind::None;
}

}  // namespace labelplu::spool
