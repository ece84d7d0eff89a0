#pragma once
// The filter row turned into the engine's filter, and the browse-mode
// rebuild of the left list: months with their counts, "Alle", the unsure
// dates and the files marked for deletion.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "engine/abfragen.h"

class QListWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

inline const QString SCHLUESSEL_UNKLAR = QStringLiteral("unklar");
inline const QString SCHLUESSEL_LOESCHEN = QStringLiteral("loeschen");

// The filter of the row's current values: item data of the year, date-source
// and length boxes (invalid or empty: not chosen), the search text (counts
// after trimming) and the open folder. The length counts on the video tab only.
index::Filter filter_kw(const QVariant& jahr, const QVariant& quelle, const QString& suche,
                        const std::optional<QString>& ordner, const QString& art, const QVariant& dauer);

// The keys (ROLLE_SCHLUESSEL) of the selected entries; an invalid one is the all entry.
QList<QVariant> gewaehlte_schluessel(const QListWidget& liste);

// What the delete field below the target tree shows after a rebuild.
struct LoeschStand {
    QString text;                      // t("🗑  Zum Löschen  ({n})"), with the hint line while n > 0
    bool endgueltig_sichtbar = false;  // "Endgültig löschen …" shows exactly while n > 0
};

// Rebuilds the list with its signals blocked, so the grid is refreshed once,
// by the caller, afterwards. Months and "unklar" come back selected by key,
// the deletion entry while it still exists; "Alle" when nothing else is.
LoeschStand links_neu(QListWidget& liste, index::Verbindung& con, const QString& art, const index::Filter& filter);

// The same rebuild from reads made before (index::monate, index::vorgemerkt_je_art),
// with the keys `vorher` selected before it.
LoeschStand links_fuellen(QListWidget& liste, const QString& art, const index::MonatsListe& monate,
                          const QHash<QString, qint64>& markiert, const QList<QVariant>& vorher);

}  // namespace zv::app
