// labelplu designer: the designer's texts in the user's language.
//
// Every text the designer shows a person is written where it is used, in
// both languages:
//
//   menu->addAction(Tr("&Open…", "&Открыть…"));
//
// The language is the driver's choice (UserLanguageIsRussian of
// base/Errors.h: Russian when the first of LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG that is set starts with "ru"), so the designer and the driver's own
// windows and messages read alike. Patterns take QString::arg.
//
// Threads: any; the language is read from the environment on each call.
#ifndef LABELPLU_DESIGNER_DESIGNERTEXT_H
#define LABELPLU_DESIGNER_DESIGNERTEXT_H

#include <QString>

#include "base/Errors.h"

namespace labelplu::designer {

// english or russian (both UTF-8 literals), as the user's language asks.
inline QString Tr(const char* english, const char* russian) {
  return QString::fromUtf8(UserLanguageIsRussian() ? russian : english);
}

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_DESIGNERTEXT_H
