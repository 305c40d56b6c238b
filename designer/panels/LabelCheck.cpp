#include "designer/panels/LabelCheck.h"

#include "label/Cp1251.h"
#include "label/Label.h"

namespace labelplu::designer {

CheckReport CheckDesignedLabel(const Label& label, const CheckInput& input,
                               const std::string& fileName) {
  // SaveToXml is UTF-8 text that declares windows-1251; checked as it is,
  // every Cyrillic letter would be read wrong.
  return CheckTemplate(Utf8ToCp1251Xml(label.SaveToXml()), fileName, input);
}

}  // namespace labelplu::designer
