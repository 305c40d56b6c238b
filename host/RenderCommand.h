// labelplu host: `labelhost render`, one label rendered into a PNG or PDF
// file exactly as it prints, for scripts and for looking at a template
// without a printer.
//
//   labelhost render --template FILE [--data FILE.csv] [--record N]
//                    [--dpi N] [--set NAME=VALUE]...
//                    [--encoding auto|utf-8|cp1251] --output FILE.png|FILE.pdf
//
// The template is loaded as a print job loads it and filled as the job
// fills a label (label/RecordFill.h): the common values ("Шаблон", the
// template's absolute path, then the --set values in order), then the
// fields of record N of the CSV file (counted from 1; 1 when --data is
// given without --record), read as print reads it (host/CsvReader.h).
// Without --data the label shows the template's own values. The label is
// painted by the label's own code in printer mode (print/LabelRendering.h):
// the PNG equals the page the built-in raster printer prints at that dpi
// on a paper of the label's size with margins 0.
//
// --dpi: the printer's resolution, 50..4800; without it the built-in
// printer's that writes such a file: 203 for a PNG (the raster printer, a
// common thermal label printer), 300 for a PDF (the PDF printer).
//
// The template and the data are checked first (CheckCommand.h) at that
// dpi, and the problems are written to standard error, but unlike print
// render does not stop at errors: it is also the way to see what a faulty
// template prints (what print --force would print).
//
// Exit: 0 written; 1 the template does not load, the record cannot be
// filled or the file cannot be written; 2 a wrong command line (an unknown
// option, a missing value, --record beyond the records, an output that is
// neither .png nor .pdf) or a template or CSV file that cannot be read.
#ifndef LABELPLU_HOST_RENDERCOMMAND_H
#define LABELPLU_HOST_RENDERCOMMAND_H

#include <span>
#include <string>

#include "host/HostSession.h"

namespace labelplu::host {

int RenderCommand(const HostOptions& options, std::span<const std::string> args);

}  // namespace labelplu::host

#endif  // LABELPLU_HOST_RENDERCOMMAND_H
