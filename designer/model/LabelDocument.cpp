// labelplu designer: the document's files, queries and clipboard.
#include "designer/model/LabelDocument.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "designer/DesignerText.h"
#include "designer/model/DocumentCommands.h"
#include "designer/model/ItemSnapshot.h"
#include "label/Label.h"
#include "label/LabelItem.h"
#include "label/PropText.h"
#include "label/TemplateError.h"

namespace labelplu::designer {

namespace {

// Gathers what a load passes over.
class LossRecorder : public TemplateLoadObserver {
 public:
  void UnknownClass(int32_t line, int32_t itemNumber, std::string_view className) override {
    OpenLoss loss;
    loss.Line = line;
    loss.ItemNumber = itemNumber;
    loss.WholeItem = true;
    loss.Name = className;
    m_losses.emplace_back(nullptr, std::move(loss));
  }
  void ItemLoaded(const LabelItem&, int32_t, int32_t itemNumber) override {
    m_itemNumber = itemNumber;
  }
  void SettingSkipped(const LabelItem& item, int32_t line, SkippedSetting why,
                      std::string_view name, std::string_view value,
                      std::string_view detail) override {
    m_losses.push_back({&item,
                        {line, m_itemNumber, false, why, std::string(name), std::string(value),
                         std::string(detail)}});
  }

  // What the load lost, once it is complete. An empty value skipped for a
  // property whose text is empty anyway (the writer's form of an empty set)
  // loses nothing.
  std::vector<OpenLoss> Losses() const {
    std::vector<OpenLoss> losses;
    for (const auto& [item, loss] : m_losses) {
      if (item != nullptr && loss.Why == SkippedSetting::EmptyValue &&
          GetPropText(item, loss.Name).empty())
        continue;
      losses.push_back(loss);
    }
    return losses;
  }

 private:
  int32_t m_itemNumber = 0;
  std::vector<std::pair<const LabelItem*, OpenLoss>> m_losses;
};

void CheckLabelSide(double mm, const char* side) {
  if (!(mm > 0 && mm <= kMaxLabelSideMm))
    throw std::invalid_argument(std::string("the label's ") + side + " " + FormatRealText(mm) +
                                " mm is outside 0.." + FormatRealText(kMaxLabelSideMm) + " mm");
}

// Writes the file beside the target and puts it in the target's place once
// it is whole, so that a failed save leaves the old file as it was.
void WriteTemplateFile(const Label& label, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(fileName);
  // A link stays a link: the file it points to is replaced.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::canonical(target, ec);
    if (ec) throw TemplateError(fileName, 0, "the file cannot be written: " + ec.message());
  }
  const fs::path temporary = target.string() + ".saving";
  try {
    label.SaveToFile(temporary.string());
  } catch (...) {
    fs::remove(temporary, ec);
    throw;
  }
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);
  fs::rename(temporary, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(temporary, ec);
    throw TemplateError(fileName, 0, "the file cannot be written: " + reason);
  }
}

}  // namespace

LabelDocument::LabelDocument() : m_label(std::make_unique<Label>()) {
  connect(&m_undo, &QUndoStack::indexChanged, this, &LabelDocument::Changed);
}

LabelDocument::~LabelDocument() {
  // The commands refer to the label: they go first. Clearing the stack
  // moves its index, and nobody may hear of that from a document half
  // destroyed.
  m_undo.blockSignals(true);
  blockSignals(true);
  m_undo.clear();
}

// ---- files ----------------------------------------------------------------------

void LabelDocument::New(double widthMm, double heightMm) {
  CheckLabelSide(widthMm, "width");
  CheckLabelSide(heightMm, "height");
  m_undo.clear();
  m_label->Clear();
  m_label->BeginUpdate();
  m_label->SetWidth(widthMm);
  m_label->SetHeight(heightMm);
  m_label->EndUpdate(true);
  m_fileName.clear();
  m_losses.clear();
  emit Changed();
  emit FileChanged();
}

void LabelDocument::Open(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec))
    throw TemplateError(fileName, 0, "there is no such file");
  const std::string text = DecodeTemplateFileBytes(ReadTemplateFileBytes(fileName), fileName);
  // A trial load first: a template that fails leaves the document as it
  // was, and the trial tells what the load skips.
  std::vector<OpenLoss> losses;
  {
    Label trial;
    LossRecorder recorder;
    trial.LoadFromXmlObserved(text, fileName, recorder);
    losses = recorder.Losses();
  }
  m_undo.clear();
  m_label->LoadFromXml(text, fileName);
  m_fileName = fileName;
  m_losses = std::move(losses);
  emit Changed();
  emit FileChanged();
}

void LabelDocument::Save() {
  if (m_fileName.empty()) throw std::logic_error("the label has no file name yet: save it as");
  SaveAs(m_fileName);
}

void LabelDocument::SaveAs(const std::string& fileName) {
  WriteTemplateFile(*m_label, fileName);
  m_fileName = fileName;
  m_losses.clear();
  m_undo.setClean();
  emit FileChanged();
}

bool LabelDocument::IsModified() const {
  return !m_undo.isClean();
}

// ---- the label ----------------------------------------------------------------------

int32_t LabelDocument::ItemCount() const {
  return m_label->ItemCount();
}

LabelItem& LabelDocument::Item(int32_t index) const {
  return m_label->Item(index);
}

int32_t LabelDocument::IndexOf(const LabelItem* item) const {
  for (int32_t i = 0; i < m_label->ItemCount(); ++i)
    if (&m_label->Item(i) == item) return i;
  return -1;
}

ItemBox LabelDocument::BoxOf(int32_t index) const {
  const LabelItem& item = Item(index);
  return {item.Left(), item.Top(), item.Width(), item.Height()};
}

std::vector<PropertySetting> LabelDocument::SettingsOf(int32_t index) const {
  return PublishedSettings(Item(index));
}

// ---- clipboard ------------------------------------------------------------------------

std::string LabelDocument::CopyItems(const std::vector<int32_t>& indices) const {
  const std::set<int32_t> chosen(indices.begin(), indices.end());
  Label copy;
  copy.SetWidth(m_label->Width());
  copy.SetHeight(m_label->Height());
  for (const int32_t i : chosen) {
    const LabelItem& item = Item(i);
    InsertItem(copy, TakeSnapshot(item), copy.ItemCount());
    if (FindProperty(item, "ValueFileName") == nullptr) continue;
    const std::string name = GetPropText(&item, "ValueFileName");
    const EmbeddedImage* image = m_label->Images().Find(name);
    if (image != nullptr && copy.Images().Find(name) == nullptr)
      copy.Images().Add(std::make_unique<EmbeddedImage>(*image));
  }
  return copy.SaveToXml();
}

std::vector<int32_t> LabelDocument::Paste(std::string_view templateText, double dxMm, double dyMm) {
  static constexpr std::string_view kSource = "the pasted text";
  Label pasted;
  pasted.LoadFromXml(templateText, kSource);
  if (pasted.ItemCount() == 0) return {};
  if (m_label->ItemCount() + pasted.ItemCount() > kMaxTemplateItems)
    throw TemplateError(
        std::string(kSource), 0,
        "the label would hold more than " + std::to_string(kMaxTemplateItems) + " items");
  const ImageList before = TakeImages(*m_label);
  ImageList after = before;
  for (int32_t i = 0; i < pasted.Images().Count(); ++i) {
    const EmbeddedImage& image = pasted.Images().Item(i);
    if (m_label->Images().Find(image.Name()) == nullptr) after.push_back(image);
  }
  if (PixelCount(after) > kMaxBitmapPixels)
    throw TemplateError(std::string(kSource), 0, "the embedded images would be too large in all");
  std::vector<ItemListCommand::Entry> entries;
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < pasted.ItemCount(); ++i) {
    LabelItem& item = pasted.Item(i);
    const ItemBox box{item.Left() + dxMm, item.Top() + dyMm, item.Width(), item.Height()};
    CheckItemBox(box);
    SetItemBox(item, box);
    const int32_t index = m_label->ItemCount() + i;
    entries.push_back({index, TakeSnapshot(item)});
    indices.push_back(index);
  }
  auto* command = new QUndoCommand(Tr("Paste", "Вставить"));
  if (after.size() != before.size())
    new ImagesCommand(*m_label, command->text(), before, std::move(after), command);
  new ItemListCommand(*m_label, command->text(), true, std::move(entries), command);
  m_undo.push(command);
  return indices;
}

}  // namespace labelplu::designer
