// labelplu: the print object's implementation: CUPS queues through Qt
// PrintSupport, the built-in PDF and raster printers, device modes and
// documents.
#ifndef LABELPLU_PLATFORM_SPOOL_SPOOLPRINTOBJECT_H
#define LABELPLU_PLATFORM_SPOOL_SPOOLPRINTOBJECT_H

#include <QPrinterInfo>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/spool/CupsDocument.h"
#include "platform/spool/PdfJob.h"
#include "platform/spool/PrintObject.h"
#include "platform/spool/RasterJob.h"
#include "platform/spool/SpoolTypes.h"

namespace labelplu::spool {

class SpoolPrintObject final : public PrintObject {
 public:
  // Asks CUPS nothing yet: the printer list is read when something needs
  // all printers or an index, and a printer chosen by name is looked up by
  // that name alone. Until a printer is chosen, index 0 counts as selected.
  SpoolPrintObject();
  ~SpoolPrintObject() override;

  const std::vector<std::string>& Printers() const override;
  void RefreshPrinters() override;
  int32_t IndexOfPrinter(std::string_view name) const override;
  int32_t PrinterIndex() const override;
  void SetPrinterIndex(int32_t index) override;
  int32_t SelectPrinterByName(std::string_view name) override;
  std::string PrinterName() const override;
  bool IsBuiltin(int32_t index) const override;
  void SetBuiltinOptions(std::string_view printerName, const BuiltinOptions& options) override;

  void ResetDeviceMode() override;
  PageSettings DeviceMode() const override;
  void SetDeviceMode(const PageSettings& mode) override;
  std::vector<PaperInfo> Papers(std::string_view printerName) const override;
  int32_t GetDeviceCaps(int32_t index) const override;
  bool SupportsCopies() const override;

  void SetTitle(std::string_view title) override { m_title = std::string(title); }
  std::string Title() const override { return m_title; }
  void SetCopies(int32_t copies) override { m_copies = copies < 1 ? 1 : copies; }
  int32_t Copies() const override { return m_copies; }
  void BeginJob() override;
  void EndJob() override;
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return m_open != OpenKind::None; }
  gdi::Canvas* Canvas() override;
  std::vector<std::string> OutputFiles() const override { return m_outputFiles; }

 private:
  enum class OpenKind { None, Cups, Pdf, Raster };
  static constexpr size_t kBuiltinCount = 2;

  // The lazily read parts (the list, the first printer as the selection)
  // are filled in by const readers too.
  SpoolPrintObject& Self() const { return const_cast<SpoolPrintObject&>(*this); }
  // Reads the list unless it is read already; a silent scheduler leaves
  // the built-in printers alone in it.
  void EnsureList() const;
  // Reads the list now (throws SchedulerSilent).
  void ReadList();
  // Selects index 0 when nothing was chosen yet.
  void EnsureSelection() const;
  // Selects an entry of the list, resetting its device mode unless keepMode.
  void SelectListed(int32_t index, bool keepMode = false);
  void SelectBuiltin(int32_t slot);
  void SelectQueue(const QPrinterInfo& queue);
  // The queue of that name (CUPS compares names case-insensitively), as
  // CUPS spells it, or nullopt when there is none; asks CUPS for it alone.
  std::optional<QPrinterInfo> FindQueue(std::string_view name) const;
  // Built-in slot of a name (options ignored), or -1.
  static int32_t BuiltinSlotOfName(std::string_view name);
  // Built-in slot of a list index, or -1 (the list must be read).
  int32_t BuiltinSlot(int32_t index) const;
  PageSettings DefaultMode() const;
  PageSetup SetupOf(const PageSettings& mode) const;
  void RequireNotPrinting(const char* what) const;
  void FinishPdfJob();
  void FinishRasterJob();
  std::string PdfPath() const;
  std::string RasterBase() const;

  // The list: CUPS queue names in CUPS's order, then the built-ins; valid
  // while m_listed.
  bool m_listed = false;
  std::vector<std::string> m_printers;
  size_t m_queueCount = 0;
  // The selection: a built-in slot, or a queue (m_slot < 0) with its
  // details; m_index is its place in the list (-1 when the list is not
  // read, or no longer holds the queue).
  bool m_chosen = false;
  int32_t m_slot = 0;
  QPrinterInfo m_queue;
  std::string m_name;
  int32_t m_index = -1;
  std::array<BuiltinOptions, kBuiltinCount> m_builtinOptions;
  PageSettings m_mode;
  mutable std::optional<DeviceCaps> m_caps;  // of the selected printer, not printing
  std::string m_title;
  int32_t m_copies = 1;
  bool m_inJob = false;
  OpenKind m_open = OpenKind::None;
  std::unique_ptr<CupsDocument> m_cupsDocument;
  std::unique_ptr<PdfJob> m_pdfJob;
  std::unique_ptr<RasterJob> m_rasterJob;
  size_t m_rasterFilesReported = 0;
  std::vector<std::string> m_outputFiles;
};

}  // namespace labelplu::spool

#endif  // LABELPLU_PLATFORM_SPOOL_SPOOLPRINTOBJECT_H
