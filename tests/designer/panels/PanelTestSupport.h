// What the panel tests share: the application object, the user's language
// for one test, and a label with items of chosen classes.
#ifndef LABELPLU_TESTS_DESIGNER_PANELS_PANELTESTSUPPORT_H
#define LABELPLU_TESTS_DESIGNER_PANELS_PANELTESTSUPPORT_H

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "label/ItemClasses.h"
#include "label/Label.h"
#include "label/LabelItem.h"

namespace labelplu::test {

// The process's application (offscreen: tests/support/TestMain.cpp). It
// goes when the tests end, before the program's static objects do (an
// application destroyed among them crashes on the way out).
inline void EnsureWidgetsApplication() {
  class ApplicationEnvironment : public ::testing::Environment {
   public:
    void TearDown() override { delete QApplication::instance(); }
  };
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "designer_panels_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}

// LANGUAGE, the first variable the user's language is read from, set for
// the life of the object.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const char* language) {
    if (const char* old = std::getenv("LANGUAGE")) m_old = old;
    setenv("LANGUAGE", language, 1);
  }
  ~ScopedLanguage() {
    if (m_old)
      setenv("LANGUAGE", m_old->c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  std::optional<std::string> m_old;
};

// Adds an item of the registered class to label and returns it.
inline LabelItem& AddItemOf(Label& label, std::string_view className) {
  return label.AddItem(*FindItemClass(className));
}

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_PANELS_PANELTESTSUPPORT_H
