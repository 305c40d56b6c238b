#include "host/RenderCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "host/CheckCommand.h"
#include "host/CommandSupport.h"
#include "host/CsvReader.h"
#include "host/FileText.h"
#include "host/HostCommands.h"
#include "host/HostError.h"
#include "host/HostGuiApplication.h"
#include "host/HostMessages.h"
#include "host/JobLayout.h"
#include "label/Label.h"
#include "label/RecordFill.h"
#include "label/TemplateError.h"
#include "print/LabelRendering.h"

namespace labelplu::host {

namespace {

// The built-in printers' default resolutions: the raster printer writes
// PNG pages, the PDF printer PDF files.
constexpr int32_t kPngDefaultDpi = 203;
constexpr int32_t kPdfDefaultDpi = 300;

struct RenderArgs {
  std::string Template;
  std::optional<std::string> Data;
  std::optional<int64_t> Record;
  std::optional<int32_t> Dpi;
  std::vector<std::pair<std::string, std::string>> Sets;
  CsvEncoding Encoding = CsvEncoding::Auto;
  std::string Output;
  LabelFileKind Kind = LabelFileKind::Png;
};

template <class T>
std::optional<T> WholeNumber(const std::string& text, T low, T high) {
  T value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

int ParseRenderArgs(std::span<const std::string> args, RenderArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    OptionArg option = SplitOption(arg);
    const std::string& name = option.Name;
    std::optional<std::string>& value = option.Value;
    static const char* const kNames[] = {"--template", "--data",     "--record", "--dpi",
                                         "--set",      "--encoding", "--output"};
    if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames))
      return UsageError(Say(HostMessage::PrintUnknownArgument, "render", arg));
    if (!value && i + 1 < args.size()) value = args[++i];
    if (name == "--encoding") {
      const auto encoding = value ? CsvEncodingFromName(*value) : std::nullopt;
      if (!encoding) return UsageError(Say(HostMessage::EncodingValues));
      out.Encoding = *encoding;
      continue;
    }
    if (!value || value->empty()) return UsageError(Say(HostMessage::CheckUsageValue, name));
    if (name == "--template") out.Template = *value;
    if (name == "--data") out.Data = *value;
    if (name == "--output") out.Output = *value;
    if (name == "--record") {
      out.Record = WholeNumber<int64_t>(*value, 1, INT32_MAX);
      if (!out.Record) return UsageError(Say(HostMessage::RenderRecordUsage));
    }
    if (name == "--dpi") {
      out.Dpi = WholeNumber<int32_t>(*value, kMinRenderDpi, kMaxRenderDpi);
      if (!out.Dpi) return UsageError(Say(HostMessage::CheckUsageDpi));
    }
    if (name == "--set") {
      const size_t eq = value->find('=');
      if (eq == std::string::npos || eq == 0) return UsageError(Say(HostMessage::CheckUsageSet));
      out.Sets.emplace_back(value->substr(0, eq), value->substr(eq + 1));
    }
  }
  if (out.Template.empty()) return UsageError(Say(HostMessage::PrintNeedsTemplate, "render"));
  if (out.Output.empty()) return UsageError(Say(HostMessage::RenderNeedsOutput));
  const std::optional<LabelFileKind> kind = LabelFileKindOf(out.Output);
  if (!kind) return UsageError(Say(HostMessage::RenderOutputKind, out.Output));
  out.Kind = *kind;
  if (out.Record && !out.Data) return UsageError(Say(HostMessage::RenderRecordNeedsData));
  return kExitOk;
}

// The check's lines on standard error, with a closing line when it found
// anything: render goes on whatever the check finds.
void ReportCheck(const JobCheck& job) {
  std::ostringstream lines;
  const CheckReport report = CheckJob(job, lines, false);
  if (report.Errors == 0 && report.Warnings == 0) return;
  std::cerr << lines.str();
  Report(Say(HostMessage::RenderChecked, job.TemplatePath, report.Errors, report.Warnings));
}

std::string RenderFailureText(const RenderError& e, const Label& label, int32_t dpi) {
  switch (e.Why()) {
    case RenderError::Reason::CannotWrite:
      return Say(HostMessage::RenderCannotWrite, e.Path(), e.Detail());
    case RenderError::Reason::TooLarge:
      return Say(HostMessage::RenderTooLarge, MmText(label.Width()), MmText(label.Height()), dpi,
                 e.Detail());
    default:
      return e.what();
  }
}

int Render(const HostOptions& options, const RenderArgs& args) {
  std::optional<PrintTables> tables;
  if (args.Data) {
    CsvEncoding chosen = args.Encoding;
    tables = TablesFromCsv(ReadFileBytes(*args.Data), *args.Data, args.Encoding, &chosen);
    if (args.Encoding == CsvEncoding::Auto && chosen == CsvEncoding::Cp1251)
      Report(Say(HostMessage::CsvReadAsCp1251, *args.Data));
    const int64_t record = args.Record.value_or(1);
    const auto count = static_cast<int64_t>(tables->Records.size());
    if (record > count)
      return UsageError(Say(HostMessage::RenderNoRecord, record, count, *args.Data));
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(args.Template, ec)) {
    Report(Say(HostMessage::TemplateNotReadable, args.Template));
    return kExitUsage;
  }
  const std::string templateValue = std::filesystem::absolute(args.Template, ec).string();
  const int32_t dpi =
      args.Dpi.value_or(args.Kind == LabelFileKind::Pdf ? kPdfDefaultDpi : kPngDefaultDpi);

  const HostGuiApplication app;
  Label label;
  label.SetPictureFolder(PluginPictureFolder(options.PluginPath));
  try {
    label.LoadFromFile(templateValue);
  } catch (const TemplateError& e) {
    Report(Say(HostMessage::RenderNotLoaded, args.Template, e.Reason()));
    return kExitFailed;
  }

  JobCheck job;
  job.TemplatePath = args.Template;
  job.TemplateValue = templateValue;
  job.Tables = tables ? &*tables : nullptr;
  job.Sets = args.Sets;
  job.Dpi = dpi;
  job.PluginPath = options.PluginPath;
  ReportCheck(job);

  JobValues values;
  values.Common.emplace_back(std::string(kTemplateValue), templateValue);
  values.Common.insert(values.Common.end(), args.Sets.begin(), args.Sets.end());
  size_t record = 0;
  if (tables) {
    values.FieldNames = tables->FieldNames;
    values.Records = &tables->Records;
    record = static_cast<size_t>(args.Record.value_or(1) - 1);
  }
  try {
    FillRecord(label, values, record);
  } catch (const std::exception& e) {
    Report(Say(HostMessage::RenderFillFailed, static_cast<int64_t>(record) + 1, e.what()));
    return kExitFailed;
  }
  try {
    WriteLabelFile(label, dpi, args.Output);
  } catch (const RenderError& e) {
    Report(RenderFailureText(e, label, dpi));
    return kExitFailed;
  } catch (const std::exception& e) {
    // What stops an item's painting stops the print job as well.
    Report(Say(HostMessage::RenderFailed, e.what()));
    return kExitFailed;
  }
  const std::string width = MmText(label.Width());
  const std::string height = MmText(label.Height());
  if (args.Kind == LabelFileKind::Pdf) {
    std::cout << Say(HostMessage::RenderWrotePdf, args.Output, width, height, dpi) << '\n';
  } else {
    const QSize pixels = LabelPixelSize(label, dpi);
    std::cout << Say(HostMessage::RenderWrotePng, args.Output, width, height, pixels.width(),
                     pixels.height(), dpi)
              << '\n';
  }
  return kExitOk;
}

}  // namespace

int RenderCommand(const HostOptions& options, std::span<const std::string> args) {
  RenderArgs parsed;
  if (const int status = ParseRenderArgs(args, parsed); status != kExitOk) return status;
  try {
    return Render(options, parsed);
  } catch (const HostError& e) {
    // A CSV or template file that cannot be read, or a malformed CSV.
    Report(e.what());
    return kExitUsage;
  }
}

}  // namespace labelplu::host
