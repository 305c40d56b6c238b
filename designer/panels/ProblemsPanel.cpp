#include "designer/panels/ProblemsPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

#include "designer/DesignerText.h"
#include "host/CheckCommand.h"
#include "host/HostMessages.h"

namespace labelplu::designer {

namespace {

enum Column { kItemColumn, kMessageColumn, kLineColumn, kColumnCount };

// The item index a row stands for, kept in its item cell (-1: none).
constexpr int kIndexRole = Qt::UserRole;

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

ProblemsPanel::ProblemsPanel(QWidget* parent)
    : QWidget(parent), m_list(new QTreeWidget(this)), m_summary(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_summary);
  layout->addWidget(m_list, 1);
  m_list->setColumnCount(kColumnCount);
  m_list->setHeaderLabels({Tr("Item", "Элемент"), Tr("Problem", "Проблема"), Tr("Line", "Строка")});
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setWordWrap(true);
  m_list->header()->setStretchLastSection(false);
  m_list->header()->setSectionResizeMode(kMessageColumn, QHeaderView::Stretch);
  m_list->header()->setSectionResizeMode(kItemColumn, QHeaderView::ResizeToContents);
  m_list->header()->setSectionResizeMode(kLineColumn, QHeaderView::ResizeToContents);
  connect(m_list, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* row, int) { Activate(row); });
  connect(m_list, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* row, int) { Activate(row); });
  Clear();
}

void ProblemsPanel::Clear() {
  m_list->clear();
  m_items.clear();
  m_summary->setText(Tr("No problems found", "Проблем не найдено"));
}

void ProblemsPanel::ShowReport(const CheckReport& report, int32_t dpi) {
  m_list->clear();
  m_items.clear();
  const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  const auto iconOf = [&](CheckKind kind) {
    return SeverityOf(kind) == CheckSeverity::Error ? errorIcon : warningIcon;
  };
  // The note on problems not listed follows the last listed one of its kind,
  // as labelhost check writes it.
  std::array<size_t, static_cast<size_t>(CheckKind::Count)> last{};
  for (size_t i = 0; i < report.Problems.size(); ++i)
    last[static_cast<size_t>(report.Problems[i].Kind)] = i;
  for (size_t i = 0; i < report.Problems.size(); ++i) {
    const CheckProblem& problem = report.Problems[i];
    auto* row = new QTreeWidgetItem(m_list);
    const int32_t index = problem.Item.Number > 0 ? problem.Item.Number - 1 : -1;
    row->setIcon(kItemColumn, iconOf(problem.Kind));
    row->setText(kItemColumn, FromStd(host::CheckItemText(problem.Item)));
    row->setData(kItemColumn, kIndexRole, index);
    row->setText(kMessageColumn, FromStd(host::CheckProblemText(problem, dpi)));
    row->setToolTip(kMessageColumn, row->text(kMessageColumn));
    row->setToolTip(kItemColumn, FromStd(host::CheckSeverityText(problem.Kind)));
    if (problem.Line > 0) row->setText(kLineColumn, QString::number(problem.Line));
    if (index >= 0) m_items.insert(index);
    const auto kind = static_cast<size_t>(problem.Kind);
    if (last[kind] == i && report.Unlisted[kind] > 0) {
      auto* note = new QTreeWidgetItem(m_list);
      note->setIcon(kItemColumn, iconOf(problem.Kind));
      note->setData(kItemColumn, kIndexRole, -1);
      note->setText(kMessageColumn, FromStd(host::CheckUnlistedText(report.Unlisted[kind])));
    }
  }
  m_summary->setText(
      FromStd(host::Say(host::HostMessage::CheckSummary, report.Errors, report.Warnings)));
}

QString ProblemsPanel::Summary() const {
  return m_summary->text();
}

void ProblemsPanel::Activate(QTreeWidgetItem* row) {
  if (row == nullptr) return;
  const int index = row->data(kItemColumn, kIndexRole).toInt();
  if (index >= 0) emit ItemActivated(index);
}

}  // namespace labelplu::designer
