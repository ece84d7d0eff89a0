/*
 * Handles deletion from mark to final removal: it recognises the deletion entry in the left list,
 * sets and clears marks, and deletes the marked files after asking. Marking and taking back depend
 * on which view is open, so the caller passes that in as a flag. The actions ask the guard first
 * and report through `nach_aktion` when it is set. Final deletion ignores the selection and reads
 * the marked files from the database.
 */
#include "app/target/korb.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <cmath>

#include "app/shell/modal.h"
#include "app/target/sortier_anschluss.h"
#include "engine/marken.h"
#include "languages/sprache.h"

namespace zv::app {

namespace {

using sprache::t;

enum class Weg { papierkorb, ganz, abbrechen };

// The trash is the default button, so Enter picks the way that can be undone. Escape and closing
// the box cancel.
Weg erste_frage(QWidget* fenster, qint64 n, const QString& mb) {
    QMessageBox box(fenster);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(t(QStringLiteral("Achtung – endgültig löschen")));
    box.setText(t(QStringLiteral("{n} vorgemerkte Dateien ({mb} MB, Bilder und Videos) werden gelöscht."),
                  {{QStringLiteral("n"), n}, {QStringLiteral("mb"), mb}}));
    box.setInformativeText(
        t(QStringLiteral("„In den Papierkorb“: lässt sich dort noch wiederherstellen – der Platz auf der Festplatte "
                         "ist aber erst frei, wenn du den Papierkorb leerst.\n\n„Ganz löschen“: der Platz ist sofort "
                         "frei, die Dateien sind dann unwiederbringlich weg.")));
    QPushButton* korb = box.addButton(t(QStringLiteral("In den Papierkorb")), QMessageBox::AcceptRole);
    QPushButton* ganz = box.addButton(t(QStringLiteral("Ganz löschen")), QMessageBox::DestructiveRole);
    QPushButton* abbrechen = box.addButton(t(QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    box.setDefaultButton(korb);
    box.setEscapeButton(abbrechen);
    modal_ausfuehren(box);
    if (box.clickedButton() == korb) return Weg::papierkorb;
    if (box.clickedButton() == ganz) return Weg::ganz;
    return Weg::abbrechen;
}

// No is the default, so pressing Enter twice through both questions cannot delete for good. An
// answer other than Yes counts as a refusal.
bool ganz_bestaetigt(QWidget* fenster, qint64 n, const QString& mb) {
    QMessageBox box(QMessageBox::Warning, t(QStringLiteral("Ganz löschen")),
                    t(QStringLiteral("{n} Dateien ({mb} MB) unwiederbringlich löschen?\nDas lässt sich nicht "
                                     "rückgängig machen."),
                      {{QStringLiteral("n"), n}, {QStringLiteral("mb"), mb}}),
                    QMessageBox::Yes | QMessageBox::No, fenster);
    box.setDefaultButton(QMessageBox::No);
    return modal_ausfuehren(box) == QMessageBox::Yes;
}

}  // namespace

// The type is checked before the value because QVariant also turns a string list with one element
// into a string; without the check a list holding the month view's word would pass as that entry.
bool _ist_korb_eintrag(const QVariant& daten) {
    if (daten.typeId() == QMetaType::QStringList) return daten.toStringList() == QStringList{QStringLiteral("korb")};
    return daten.typeId() == QMetaType::QString && daten.toString() == index::STATUS_LOESCHEN;
}

bool _im_papierkorb(const QListWidget& monate) {
    for (const QListWidgetItem* it : monate.selectedItems())
        if (_ist_korb_eintrag(it->data(Qt::UserRole))) return true;
    return false;
}

void _vormerken(const SortierAnschluss& a, const QList<index::Datei>& aus, bool im_papierkorb) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt() || aus.isEmpty() || im_papierkorb) return;
    const qint64 n = index::vormerken(*d.con, aus);
    if (d.nach_aktion) d.nach_aktion(t(QStringLiteral("{n} zum Löschen vorgemerkt"), {{QStringLiteral("n"), n}}), {});
}

void _zurueckholen(const SortierAnschluss& a, const QList<index::Datei>& aus, bool im_papierkorb) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt() || aus.isEmpty() || !im_papierkorb) return;
    index::zurueckholen(*d.con, aus);
    if (d.nach_aktion)
        d.nach_aktion(t(QStringLiteral("{n} zurückgeholt"), {{QStringLiteral("n"), aus.size()}}), {});
}

// With videos as `art` and only images marked, the answer is images. The kind asked for wins when
// both have marked files.
std::optional<QString> _korb_art(index::Verbindung& con, const QString& art) {
    if (!index::vorgemerkt(con, art).isEmpty()) return art;
    const QString andere = art == index::ART_BILD ? index::ART_VIDEO : index::ART_BILD;
    if (!index::vorgemerkt(con, andere).isEmpty()) return andere;
    return std::nullopt;
}

// Looks for the month view's entry only; the fine-sort entry reads as "korb" here and is passed
// over. If there is no match, the selection stays as it was, since it is cleared only after a hit.
void _korb_waehlen(QListWidget& monate) {
    for (int i = 0; i < monate.count(); ++i) {
        QListWidgetItem* it = monate.item(i);
        if (it->data(Qt::UserRole).toString() != index::STATUS_LOESCHEN) continue;
        monate.clearSelection();
        it->setSelected(true);
        monate.scrollToItem(it);
        return;
    }
}

QString _mb_text(qint64 bytes) {
    // With the default rounding mode, 2,500,000 bytes give "2" and 3,500,000 give "4"; less than
    // half a megabyte gives "0".
    return QString::number(static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1000000.0)));
}

void _endgueltig(const SortierAnschluss& a) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt()) return;
    const QList<index::Datei> liste = index::vorgemerkt(*d.con);
    if (liste.isEmpty()) return;
    qint64 bytes = 0;
    // Fixes the set of files the user is asked about. Files marked while the questions are open
    // are not in it, and it is handed to the engine as the limit of what may go.
    QSet<qint64> ids;
    for (const index::Datei& d : liste) {
        bytes += d.size;
        ids.insert(d.id);
    }
    const QString mb = _mb_text(bytes);
    const Weg weg = erste_frage(d.fenster, liste.size(), mb);
    if (weg == Weg::abbrechen) return;
    // The second question comes only on the way that cannot be undone.
    if (weg == Weg::ganz && !ganz_bestaetigt(d.fenster, liste.size(), mb)) return;
    // The guard's first answer may be out of date after the questions.
    if (!d.erlaubt()) return;
    const bool papierkorb = weg == Weg::papierkorb;
    const index::Ergebnis e = index::endgueltig_loeschen(*d.con, nullptr, papierkorb, ids);
    const QString text = papierkorb ? t(QStringLiteral("{n} in den Papierkorb gelegt"), {{QStringLiteral("n"), e.ok}})
                                    : t(QStringLiteral("{n} gelöscht · {mb} MB frei"),
                                        {{QStringLiteral("n"), e.ok}, {QStringLiteral("mb"), mb}});
    if (d.nach_aktion) d.nach_aktion(text, e.fehler);
}

}  // namespace zv::app
