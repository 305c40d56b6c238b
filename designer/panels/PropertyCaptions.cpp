#include "designer/panels/PropertyCaptions.h"

#include <utility>

#include "base/Errors.h"
#include "base/TextUtils.h"
#include "designer/DesignerText.h"
#include "label/DataSources.h"

namespace labelplu::designer {

namespace {

// English captions of the names a template uses for properties and values,
// keyed as the caption table is.
constexpr std::pair<std::string_view, std::string_view> kEnglish[] = {
    // Properties.
    {"DS", "Data source"},
    {"Value", "Value"},
    {"ValueFileName", "Picture"},
    {"Left", "Left"},
    {"Top", "Top"},
    {"Width", "Width"},
    {"Height", "Height"},
    {"RotationFixed", "Rotation"},
    {"PenWidth", "Line width"},
    {"LineLeft", "Line start, left"},
    {"LineTop", "Line start, top"},
    {"LineLength", "Line length"},
    {"HAlign", "Horizontal alignment"},
    {"VAlign", "Vertical alignment"},
    {"FontSize", "Font size"},
    {"Negative", "Negative text"},
    {"BarCodeType", "Barcode type"},
    {"TextVisible", "Show text"},
    {"MaxSymbols", "Max. characters"},
    {"BarNarrowToWideRatio", "Wide to narrow"},
    {"BarWidth", "Bar width"},
    {"AddCheckChar", "Check character"},
    {"Font", "Font"},
    {"Charset", "Character set"},
    {"Color", "Colour"},
    {"Name", "Name"},
    {"Pitch", "Pitch"},
    {"Size", "Size"},
    {"Style", "Style"},
    {"AutoSize", "Picture's own size"},
    {"Stretch", "Stretch"},
    {"BRType2D", "2D barcode type"},
    {"ErrorCorrection", "Error correction"},
    {"HeightToWidth", "Row height"},
    {"AspectRatio", "Rows to columns"},
    // Values.
    {"False", "No"},
    {"True", "Yes"},
    {"r0", "0°"},
    {"r90", "90°"},
    {"r180", "180°"},
    {"r270", "270°"},
    {"fpDefault", "Default"},
    {"fpVariable", "Proportional"},
    {"fpFixed", "Fixed"},
    {"fsBold", "Bold"},
    {"fsItalic", "Italic"},
    {"fsUnderline", "Underlined"},
    {"fsStrikeOut", "Struck out"},
    {"haLeft", "Left"},
    {"haCenter", "Centre"},
    {"haRight", "Right"},
    {"haFill", "Justified"},
    {"vaTop", "Top"},
    {"vaCenter", "Centre"},
    {"vaBottom", "Bottom"},
    {"vaFill", "Spread"},
    {"bcUPC_A", "UPC-A"},
    {"bcUPC_E", "UPC-E"},
    {"bcEAN_8", "EAN-8"},
    {"bcEAN_13", "EAN-13"},
    {"bcInterleaved2of5", "Interleaved 2 of 5"},
    {"bcCodabar", "Codabar"},
    {"bcCode11", "Code 11"},
    {"bcCode39", "Code 39"},
    {"bcCode93", "Code 93"},
    {"bcCode128", "Code 128"},
    {"br2Aztec", "Aztec"},
    {"br2DataMatrix", "DataMatrix"},
    {"br2PDF417", "PDF417"},
    {"br2MaxiCode", "MaxiCode"},
    {"br2MicroPDF417", "MicroPDF417"},
    {"br2RSS", "GS1 DataBar"},
    // Data sources.
    {"dsNone", "- none -"},
    {"dsName", "Name"},
    {"dsArticle", "Article"},
    {"dsComment", "Comment"},
    {"dsSHK", "Barcode"},
    {"dsQty", "Quantity"},
    {"dsWeight", "Weight"},
    {"dsSumma", "Amount"},
    {"dsReclama1", "Advert 1"},
    {"dsReclama2", "Advert 2"},
    {"dsReclama3", "Advert 3"},
    {"dsPrice", "Price"},
    {"dsPriceEd", "Price per unit of weight"},
    {"dsGroup", "Group"},
    {"dsTermSale", "Sell by"},
    {"dsTermUse", "Use by"},
    {"dsDatePacking", "Packing date"},
    {"dsWeightTare", "Tare weight"},
    {"dsDiscount", "Discount"},
    {"dsCountry", "Country of origin"},
    {"dsFeature", "Feature"},
    {"dsColor", "Colour"},
    {"dsSize", "Size"},
    {"dsSN", "Serial number"},
    {"dsImage1", "Picture 1"},
    {"dsImage2", "Picture 2"},
    {"dsImage3", "Picture 3"},
    {"dsText1", "Free text 1"},
    {"dsText2", "Free text 2"},
    {"dsText3", "Free text 3"},
    {"dsText4", "Free text 4"},
    {"dsText5", "Free text 5"},
    {"dsProp1", "Property 1"},
    {"dsProp2", "Property 2"},
    {"dsProp3", "Property 3"},
    {"dsProp4", "Property 4"},
    {"dsProp5", "Property 5"},
};

std::string_view EnglishCaption(std::string_view name) {
  for (const auto& [key, caption] : kEnglish)
    if (SameTextAscii(key, name)) return caption;
  return {};
}

// The caption table's caption: the row of that key, else a row of that key
// in another letter case (the table writes "bcCodaBar"); empty when none
// has a caption.
std::string_view RussianCaption(std::string_view name) {
  if (const CaptionRow* row = FindCaptionByKey(name); row != nullptr && !row->Caption.empty())
    return row->Caption;
  for (const CaptionRow& row : CaptionTable())
    if (!row.Caption.empty() && SameTextAscii(row.Key, name)) return row.Caption;
  return {};
}

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString NameCaption(std::string_view name) {
  std::string_view caption;
  if (UserLanguageIsRussian()) caption = RussianCaption(name);
  if (caption.empty()) caption = EnglishCaption(name);
  return FromView(caption.empty() ? name : caption);
}

QString UnitCaption(std::string_view unit) {
  if (unit.empty()) return {};
  if (unit == "mm") return Tr("mm", "мм");
  if (unit == "points") return Tr("pt", "пт");
  if (unit == "mils") return Tr("mils", "мил");
  if (unit == "pixels at 96 per inch") return Tr("px", "пикс.");
  return FromView(unit);
}

}  // namespace labelplu::designer
