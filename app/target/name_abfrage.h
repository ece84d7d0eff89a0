#pragma once
// The small modal prompt for a folder name.

#include <QString>

#include <optional>

class QWidget;

namespace zv::app {

struct NamensAntwort {
    std::optional<QString> name;  // nothing: cancelled, empty or refused
    bool unter = false;           // the sub-folder box was shown and ticked
};

// Asks for a name under `titel` and `text`, preset with `vorgabe` (wholly
// selected). A non-empty `unter` adds an unticked box "as a sub-folder of"
// that folder's last component. The answer is trimmed, then stripped of
// outer dots; a name holding \ / : * ? " < > | is refused with a warning, so
// a typed name never reaches beyond the folder it is made in.
NamensAntwort _name_abfragen(QWidget* fenster, const QString& titel, const QString& text, const QString& vorgabe = {},
                             const std::optional<QString>& unter = std::nullopt);

}  // namespace zv::app
