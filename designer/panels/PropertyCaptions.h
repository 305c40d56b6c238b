// labelplu designer: what the property panel calls properties, their
// values and units, in the user's language (designer/DesignerText.h).
//
// Russian captions are the label model's caption table (label/DataSources.h:
// "Left" is "Отступ слева", "haCenter" "По центру"); English ones are a
// table of this file's own. A name neither table knows is shown as it is
// written in templates, so a new property or value still shows, by its
// name; a name the caption table lacks in Russian (the 2D symbologies)
// shows its English caption.
//
// Threads: any; the language is read from the environment on each call.
#ifndef LABELPLU_DESIGNER_PANELS_PROPERTYCAPTIONS_H
#define LABELPLU_DESIGNER_PANELS_PROPERTYCAPTIONS_H

#include <QString>

#include <string_view>

namespace labelplu::designer {

// The caption of a property name ("Left", "Size", "DS") or of an
// enumeration or set value ("haCenter", "fsBold", "dsPrice", "True").
QString NameCaption(std::string_view name);

// A unit of the format reference ("mm", "points", "mils", "pixels at 96 per
// inch") as the panel shows it after a number, in short; empty for an
// empty unit.
QString UnitCaption(std::string_view unit);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_PANELS_PROPERTYCAPTIONS_H
