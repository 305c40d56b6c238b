// labelplu designer: the template check (label/TemplateCheck.h) of the
// label being designed, as its file would be checked.
//
//   const CheckReport report = CheckDesignedLabel(document.DesignedLabel(), input);
//   problems.ShowReport(report, input.Dpi);
//
// The label is written as a saved file is (Windows-1251 bytes, every item
// in order), so an item's Number in the report is its index + 1, which is
// what ProblemsPanel::ItemActivated relies on.
//
// Threads: the label's thread; a QGuiApplication must exist (the check
// measures the barcodes' human-readable lines).
#ifndef LABELPLU_DESIGNER_PANELS_LABELCHECK_H
#define LABELPLU_DESIGNER_PANELS_LABELCHECK_H

#include <string>

#include "label/TemplateCheck.h"

namespace labelplu {
class Label;
}

namespace labelplu::designer {

// Checks label as CheckTemplate checks a file of its saved bytes; fileName
// names it in the label's own error texts (may be empty).
CheckReport CheckDesignedLabel(const Label& label, const CheckInput& input,
                               const std::string& fileName = {});

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_LABELCHECK_H
