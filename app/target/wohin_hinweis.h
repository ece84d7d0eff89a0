#pragma once
// The state of the move and undo buttons and the hint under the target tree,
// worked out afresh from the selection, the tree's current folder and the log.

#include <QList>
#include <QString>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct WohinStand {
    bool verschieben_an = false;
    QString verschieben_text;
    bool zurueck_an = false;
    QString zurueck_text;
    QString hinweis;
};

// `ordner`: the tree's current folder (empty or absent: none).
WohinStand _wohin_stand(index::Verbindung& con, const QList<index::Datei>& auswahl,
                        const std::optional<QString>& ordner);

}  // namespace zv::app
