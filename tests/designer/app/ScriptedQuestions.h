// Answers to the main window's questions, given by the test in advance; a
// question the test did not expect fails it instead of waiting for a person.
#ifndef LABELPLU_TESTS_DESIGNER_APP_SCRIPTEDQUESTIONS_H
#define LABELPLU_TESTS_DESIGNER_APP_SCRIPTEDQUESTIONS_H

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

#include "designer/app/DesignerQuestions.h"

namespace labelplu::test {

class ScriptedQuestions : public designer::DesignerQuestions {
 public:
  std::deque<designer::UnsavedAnswer> Unsaved;
  std::deque<QString> Files;
  std::deque<std::optional<QSizeF>> Sizes;
  std::deque<std::optional<int>> Dpis;
  std::deque<bool> LossySave;
  // What was asked and shown, in order.
  int UnsavedAsked = 0;
  QStringList Errors;
  QStringList LossAsked;

  designer::UnsavedAnswer AskUnsaved(QWidget*, const QString&) override {
    ++UnsavedAsked;
    if (Unsaved.empty()) {
      ADD_FAILURE() << "unexpected unsaved-changes question";
      return designer::UnsavedAnswer::Cancel;
    }
    return Take(Unsaved);
  }
  QString ChooseFile(QWidget*, designer::FileRole, const QString&) override {
    if (Files.empty()) ADD_FAILURE() << "unexpected file question";
    return Files.empty() ? QString() : Take(Files);
  }
  std::optional<QSizeF> AskLabelSize(QWidget*, QSizeF) override {
    if (Sizes.empty()) ADD_FAILURE() << "unexpected label size question";
    return Sizes.empty() ? std::nullopt : Take(Sizes);
  }
  std::optional<int> AskDpi(QWidget*, int) override {
    if (Dpis.empty()) ADD_FAILURE() << "unexpected resolution question";
    return Dpis.empty() ? std::nullopt : Take(Dpis);
  }
  bool ConfirmLossySave(QWidget*, const QString&, const QStringList& lost) override {
    LossAsked << lost;
    if (LossySave.empty()) ADD_FAILURE() << "unexpected question about saving over lost parts";
    return !LossySave.empty() && Take(LossySave);
  }
  void ShowError(QWidget*, const QString& message) override { Errors << message; }

 private:
  template <typename T>
  static T Take(std::deque<T>& answers) {
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_APP_SCRIPTEDQUESTIONS_H
