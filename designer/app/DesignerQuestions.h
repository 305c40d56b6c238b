// labelplu designer: every question the main window asks a person (which
// file, keep unsaved changes, the size of a new label, a resolution) and
// every error it shows, behind one interface, so that tests answer them
// without a dialog and no test ever waits for a person.
//
// DialogQuestions asks with the usual Qt dialogs; a test gives the main
// window its own subclass with scripted answers.
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_DESIGNERQUESTIONS_H
#define LABELPLU_DESIGNER_APP_DESIGNERQUESTIONS_H

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace labelplu::designer {

// What to do with changes not saved yet, before they would be lost.
enum class UnsavedAnswer { Save, Discard, Cancel };

// The kinds of files the designer asks for.
enum class FileRole {
  OpenTemplate,  // an existing .lb3 file
  SaveTemplate,  // a .lb3 file to write
  OpenData,      // an existing CSV file
  Export,        // a .png or .pdf file to write
};

class DesignerQuestions {
 public:
  virtual ~DesignerQuestions() = default;

  // documentName: the file name shown in the title ("Untitled" for none).
  virtual UnsavedAnswer AskUnsaved(QWidget* parent, const QString& documentName) = 0;
  // The file chosen, empty when the person cancels. suggested: a file or
  // folder to start from.
  virtual QString ChooseFile(QWidget* parent, FileRole role, const QString& suggested) = 0;
  // The width and height in mm of a new label, nullopt when cancelled.
  virtual std::optional<QSizeF> AskLabelSize(QWidget* parent, QSizeF lastMm) = 0;
  // The resolution of an export, nullopt when cancelled.
  virtual std::optional<int> AskDpi(QWidget* parent, int lastDpi) = 0;
  // Whether to save over a file of which the opening skipped parts (lost:
  // one line per part); saving drops them from the file. False: not saved.
  virtual bool ConfirmLossySave(QWidget* parent, const QString& fileName,
                                const QStringList& lost) = 0;
  // An error the person must see (a file that does not open, an edit that
  // does not apply).
  virtual void ShowError(QWidget* parent, const QString& message) = 0;
};

class DialogQuestions : public DesignerQuestions {
 public:
  UnsavedAnswer AskUnsaved(QWidget* parent, const QString& documentName) override;
  QString ChooseFile(QWidget* parent, FileRole role, const QString& suggested) override;
  std::optional<QSizeF> AskLabelSize(QWidget* parent, QSizeF lastMm) override;
  std::optional<int> AskDpi(QWidget* parent, int lastDpi) override;
  bool ConfirmLossySave(QWidget* parent, const QString& fileName, const QStringList& lost) override;
  void ShowError(QWidget* parent, const QString& message) override;
};

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_DESIGNERQUESTIONS_H
