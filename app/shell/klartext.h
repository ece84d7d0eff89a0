#pragma once
// Names are data: a file, folder or device name is shown as the characters it
// has, never as markup or a keyboard shortcut. Qt reads a text whose first
// line holds something like a tag as rich text unless told otherwise: labels
// and message boxes that carry a name are set to Qt::PlainText, tooltips and
// captions go through these.

#include <QString>

namespace zv::app {

// A tooltip that shows `text` as it is: tags as text, spaces and line breaks
// kept; a text Qt would not read as markup is returned unchanged.
QString klartext_tipp(const QString& text);

// A name inside a button's or check box's text: "&" stays a character
// instead of marking the shortcut key.
QString ohne_kuerzel(const QString& name);

}  // namespace zv::app
