#pragma once
// Deletion marks from the grid, the jump to the view of marked files, and
// final deletion. Marked files stay where they are until final deletion.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

#include "engine/datensaetze.h"

class QListWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct SortierAnschluss;

// The left list's deletion entries: "loeschen" in the month view, ("korb",)
// in fine-sort mode (a one-element string list).
bool _ist_korb_eintrag(const QVariant& daten);
// Whether a selected entry of the left list is a deletion entry.
bool _im_papierkorb(const QListWidget& monate);

// Marks `aus`; silent when empty, in the deletion view or while the guard says no.
void _vormerken(const SortierAnschluss& a, const QList<index::Datei>& aus, bool im_papierkorb);
// Takes `aus` back out of the marks; only in the deletion view.
void _zurueckholen(const SortierAnschluss& a, const QList<index::Datei>& aus, bool im_papierkorb);

// The kind whose deletion view a click on the delete field shows: `art` when
// files of it are marked, else the other kind when files of that are, else
// nothing (then nothing changes, not even the tab).
std::optional<QString> _korb_art(index::Verbindung& con, const QString& art);
// Selects the month view's deletion entry alone and scrolls to it.
void _korb_waehlen(QListWidget& monate);

// Decimal megabytes of `bytes`, whole, an exact half to the even number.
QString _mb_text(qint64 bytes);

// Deletes every marked file of both kinds, into the trash or for good, after
// asking (twice for good). Only the files counted in the question go.
void _endgueltig(const SortierAnschluss& a);

}  // namespace zv::app
