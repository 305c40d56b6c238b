// A main window for a test: scripted questions, settings in a folder of
// the test, and a copy of a sample template to edit.
#ifndef LABELPLU_TESTS_DESIGNER_APP_MAINWINDOWFIXTURE_H
#define LABELPLU_TESTS_DESIGNER_APP_MAINWINDOWFIXTURE_H

#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <memory>

#include "designer/app/MainWindow.h"
#include "designer/canvas/LabelCanvas.h"
#include "designer/model/LabelDocument.h"
#include "tests/designer/app/AppTestSupport.h"
#include "tests/designer/app/ScriptedQuestions.h"
#include "tests/support/TempDir.h"

namespace labelplu::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWidgets();
    auto questions = std::make_unique<ScriptedQuestions>();
    m_questions = questions.get();
    m_window = std::make_unique<designer::MainWindow>(
        std::move(questions),
        std::make_unique<QSettings>(QString::fromStdString(m_dir.File("designer.ini")),
                                    QSettings::IniFormat));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void TearDown() override {
    // Nothing a test left unsaved may ask on the way out.
    m_window->Document().UndoStack().setClean();
    m_window.reset();
  }

  // A copy of a sample template in the test's folder.
  QString Sample(const std::string& name) const {
    const std::string copy = m_dir.File(name);
    std::filesystem::copy_file(SourceFile("samples/templates/" + name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return QString::fromStdString(copy);
  }
  std::string Bytes(const QString& file) const {
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  designer::MainWindow& Window() { return *m_window; }
  designer::LabelDocument& Document() { return m_window->Document(); }
  designer::LabelCanvas& Canvas() { return m_window->Canvas(); }
  const designer::MainWindow::ActionSet& Actions() { return m_window->Actions(); }

  TempDir m_dir;
  ScriptedQuestions* m_questions = nullptr;
  std::unique_ptr<designer::MainWindow> m_window;
};

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_APP_MAINWINDOWFIXTURE_H
