#include "designer/app/ProblemsCheck.h"

#include <QCoreApplication>

#include "designer/app/SampleData.h"
#include "designer/panels/LabelCheck.h"

namespace labelplu::designer {

ProblemsCheck::ProblemsCheck(std::function<const Label&()> label, const SampleData* data,
                             QObject* parent)
    : QObject(parent), m_label(std::move(label)), m_data(data) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  connect(&m_timer, &QTimer::timeout, this, &ProblemsCheck::RunNow);
  m_pictureFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
}

void ProblemsCheck::Schedule() {
  m_timer.start();
}

void ProblemsCheck::RunNow() {
  m_timer.stop();
  CheckInput input;
  input.Dpi = m_dpi;
  input.PictureFolder = m_pictureFolder;
  CheckData data;
  if (m_data != nullptr && m_data->IsOpen()) {
    data.FieldNames = m_data->Tables().FieldNames;
    data.Records = &m_data->Tables().Records;
    input.Data = &data;
  }
  m_report = CheckDesignedLabel(m_label(), input, {});
  emit Checked(m_report);
}

}  // namespace labelplu::designer
