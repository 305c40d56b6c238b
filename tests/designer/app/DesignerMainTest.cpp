// labelplu-designer's command line, run as a program: help and version
// without a display, and a refusal, never a hang, when there is none.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/designer/app/AppTestSupport.h"

namespace labelplu::test {
namespace {

struct DesignerRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the designer with args, without any display variable, in lang.
DesignerRun RunDesigner(const QStringList& args, const QString& lang) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("LANG"), lang);
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QString::fromStdString(BinFile("labelplu-designer")), args);
  DesignerRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(DesignerMainTest, AnswersOnTheCommandLineAndRefusesToStartWithoutADisplay) {
  struct Case {
    const char* name;
    QStringList args;
    QString lang;
    int exitCode;
    QString out;  // a part of standard output
    QString err;  // a part of standard error
  };
  const QString sample = QString::fromStdString(SourceFile("samples/templates/price_tag.lb3"));
  const Case cases[] = {
      {"help",
       {QStringLiteral("--help")},
       QStringLiteral("C.UTF-8"),
       0,
       QStringLiteral("Usage: labelplu-designer [TEMPLATE.lb3]"),
       {}},
      {"version",
       {QStringLiteral("--version")},
       QStringLiteral("C.UTF-8"),
       0,
       QStringLiteral("labelplu-designer 1."),
       {}},
      {"no display",
       {sample},
       QStringLiteral("C.UTF-8"),
       2,
       {},
       QStringLiteral("no display: none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set")},
      {"no display, in Russian",
       {},
       QStringLiteral("ru_RU.UTF-8"),
       2,
       {},
       QString::fromUtf8("нет дисплея")},
      {"an unknown option",
       {QStringLiteral("--frobnicate")},
       QStringLiteral("C.UTF-8"),
       2,
       {},
       QStringLiteral("unexpected argument \"--frobnicate\"")},
      {"two templates",
       {sample, sample},
       QStringLiteral("C.UTF-8"),
       2,
       {},
       QStringLiteral("unexpected argument")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignerRun run = RunDesigner(c.args, c.lang);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace labelplu::test
