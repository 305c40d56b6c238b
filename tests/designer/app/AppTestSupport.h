// What the tests of the designer's main window share: one application
// object for the test program, labels made in code, and the paths of the
// build and of the samples.
#ifndef LABELPLU_TESTS_DESIGNER_APP_APPTESTSUPPORT_H
#define LABELPLU_TESTS_DESIGNER_APP_APPTESTSUPPORT_H

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "label/ItemClasses.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"

namespace labelplu::test {

// The QApplication of the test program (made on first use; the test main
// chose the offscreen platform).
inline void EnsureWidgets() {
  static int argc = 1;
  static char name[] = "designer_app_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// A file of the source tree / of the build's bin folder.
inline std::string SourceFile(const std::string& relative) {
  return std::string(std::getenv("LABELPLU_SOURCE")) + "/" + relative;
}
inline std::string BinFile(const std::string& name) {
  return std::string(std::getenv("LABELPLU_BIN")) + "/" + name;
}

// Adds an item of the class with the settings (path, text) to label.
inline LabelItem& AddItemWith(Label& label, const char* className,
                              const std::vector<std::pair<std::string, std::string>>& settings) {
  LabelItem& item = label.AddItem(*FindItemClass(className));
  for (const auto& [path, text] : settings) SetPropText(&item, path, text);
  return item;
}

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_APP_APPTESTSUPPORT_H
