#include "designer/app/DesignerMain.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "designer/DesignerText.h"
#include "designer/app/MainWindow.h"

namespace labelplu::designer {

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), stream);
}

QString HelpText() {
  return Tr(
      "Usage: labelplu-designer [TEMPLATE.lb3]\n"
      "       labelplu-designer --help | --version\n"
      "\n"
      "Designs label templates on the label model the labelplu driver prints with.\n"
      "Opens TEMPLATE.lb3 when given, else a new label. Needs a display\n"
      "(DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).\n",
      "Использование: labelplu-designer [ШАБЛОН.lb3]\n"
      "               labelplu-designer --help | --version\n"
      "\n"
      "Редактор шаблонов этикеток на той же модели этикетки, которой печатает драйвер labelplu.\n"
      "Открывает ШАБЛОН.lb3, если он указан, иначе новую этикетку. Нужен дисплей\n"
      "(DISPLAY, WAYLAND_DISPLAY или QT_QPA_PLATFORM).\n");
}

}  // namespace

std::optional<std::string> MissingDisplayReason(const EnvironmentReader& environment) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = environment(name);
    if (value != nullptr && *value != '\0') return std::nullopt;
  }
  return Tr("labelplu-designer: no display: none of DISPLAY, WAYLAND_DISPLAY and "
            "QT_QPA_PLATFORM is set. The designer is a window program; start it in a "
            "desktop session (or under xvfb-run). To check or render a template "
            "without a display use labelhost check or labelhost render.\n",
            "labelplu-designer: нет дисплея: не задана ни одна из переменных DISPLAY, "
            "WAYLAND_DISPLAY и QT_QPA_PLATFORM. Редактор работает в окне; запустите его "
            "в графическом сеансе (или под xvfb-run). Проверить или отрисовать шаблон без "
            "дисплея можно командами labelhost check и labelhost render.\n")
      .toStdString();
}

int DesignerMain(int argc, char** argv) {
  QString templatePath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Print(stdout, HelpText());
      return 0;
    }
    if (arg == "--version") {
      Print(stdout, QStringLiteral("labelplu-designer " LABELPLU_VERSION_TEXT "\n"));
      return 0;
    }
    if ((arg.size() > 1 && arg.front() == '-') || !templatePath.isEmpty()) {
      Print(stderr, Tr("labelplu-designer: unexpected argument \"%1\"\n",
                       "labelplu-designer: лишний аргумент \"%1\"\n")
                            .arg(QString::fromLocal8Bit(argv[i])) +
                        HelpText());
      return 2;
    }
    templatePath = QString::fromLocal8Bit(argv[i]);
  }
  if (const auto reason =
          MissingDisplayReason([](const char* name) { return std::getenv(name); })) {
    Print(stderr, QString::fromStdString(*reason));
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("labelplu-designer"));
  QApplication::setOrganizationName(QStringLiteral("labelplu"));
  QApplication::setApplicationVersion(QStringLiteral(LABELPLU_VERSION_TEXT));
  MainWindow window;
  window.show();
  if (!templatePath.isEmpty()) window.OpenFile(templatePath);
  return QApplication::exec();
}

}  // namespace labelplu::designer
