// Helpers of the document tests: the GUI application fonts need, the
// sample templates, and reading files whole.
#ifndef LABELPLU_TESTS_DESIGNER_MODEL_DOCUMENTTESTSUPPORT_H
#define LABELPLU_TESTS_DESIGNER_MODEL_DOCUMENTTESTSUPPORT_H

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "designer/model/LabelDocument.h"
#include "label/EmbeddedImages.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "tests/support/TempDir.h"

namespace labelplu::test {

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "designer_model_test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QGuiApplication(argc, argv);
}

inline std::string SampleTemplate(const std::string& name) {
  return std::string(std::getenv("LABELPLU_SOURCE")) + "/samples/templates/" + name;
}

inline std::string ReadBytes(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A BMP file of w × h pixels of one colour, written into the folder.
inline std::string WriteBitmap(const TempDir& dir, const std::string& name, int w, int h,
                               QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  const std::vector<uint8_t> bytes = EncodeBitmapFile(image);
  return dir.Write(name, std::string(bytes.begin(), bytes.end())).string();
}

// The document's template text as a save would write it.
inline std::string TemplateText(const designer::LabelDocument& doc) {
  return doc.DesignedLabel().SaveToXml();
}

}  // namespace labelplu::test

#endif  // LABELPLU_TESTS_DESIGNER_MODEL_DOCUMENTTESTSUPPORT_H
