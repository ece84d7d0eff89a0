/*
 * Takes a list of file records from the selection to a started sort run. Copies are singled out
 * first and, if there are some, the user decides whether to mark them, sort them too or stop; the
 * remaining records go through the preview dialog, whose plan is then handed to the starter. The
 * database is not marked before the last question has been answered, and the guard is asked again
 * after the dialogs, because events are handled while they are open.
 */
#include "app/target/einsortieren.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include "app/shell/modal.h"
#include "app/target/sortier_anschluss.h"
#include "app/target/vorschau_dialog.h"
#include "engine/kopien.h"
#include "engine/marken.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

enum class Antwort { vormerken, alle, abbrechen };

// Escape and closing the box count as the cancel button, and whatever is not one of the other two
// buttons ends as `abbrechen`.
Antwort kopien_frage(QWidget* fenster, qint64 n) {
    QMessageBox box(fenster);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(t(QStringLiteral("Kopien in der Auswahl")));
    box.setText(t(QStringLiteral("{n} der ausgewählten Dateien sind exakte Kopien – sie liegen schon einsortiert im "
                                 "Ziel oder sind mehrfach ausgewählt."),
                  {{QStringLiteral("n"), n}}));
    box.setInformativeText(t(QStringLiteral("Am besten nur einmal einsortieren und die Kopien zum Löschen vormerken. "
                                            "Vorgemerktes bleibt liegen, bis du endgültig löschst.")));
    QPushButton* vormerken =
        box.addButton(t(QStringLiteral("Kopien vormerken, Rest einsortieren")), QMessageBox::AcceptRole);
    QPushButton* alle = box.addButton(t(QStringLiteral("Alle einsortieren")), QMessageBox::ActionRole);
    QPushButton* abbrechen = box.addButton(t(QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    box.setDefaultButton(vormerken);
    box.setEscapeButton(abbrechen);
    modal_ausfuehren(box);
    if (box.clickedButton() == vormerken) return Antwort::vormerken;
    if (box.clickedButton() == alle) return Antwort::alle;
    return Antwort::abbrechen;
}

}  // namespace

// Works in passes: the first takes the records already sorted and gathers the ids of the doubles,
// the second compares the doubles by checksum. Example: A is sorted already, B and C are doubles
// with the same checksum, D is a double without one. The result is A, C; B stays as the one to
// sort, and D stays because nothing proves it a copy.
QList<index::Datei> _kopien_in(index::Verbindung& con, const QHash<qint64, QString>& kopien,
                               const QList<index::Datei>& aus) {
    QList<index::Datei> ergebnis;
    QList<qint64> doppelte;
    for (const index::Datei& d : aus) {
        const QString art = kopien.value(d.id);
        if (art == index::KOPIE_SORTIERT) ergebnis << d;
        if (art == index::KOPIE_DOPPELT) doppelte << d.id;
    }
    // Leaves out ids without a usable checksum: two unread files are no copies.
    const QHash<qint64, QString> summen = index::pruefsummen_nach_id(con, doppelte);
    // Checksums met so far. The first record with a checksum only enters it here, so one file of
    // each group is left out of the result and still gets sorted.
    QSet<QString> gesehen;
    for (const index::Datei& d : aus) {
        if (kopien.value(d.id) != index::KOPIE_DOPPELT) continue;
        const auto s = summen.constFind(d.id);
        if (s == summen.constEnd()) continue;
        if (gesehen.contains(*s))
            ergebnis << d;
        else
            gesehen.insert(*s);
    }
    return ergebnis;
}

void _einsortieren(const SortierAnschluss& a, const QHash<qint64, QString>& kopien,
                   const std::optional<QString>& zielordner, const QList<index::Datei>& liste_) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt() || liste_.isEmpty() || !zielordner || zielordner->isEmpty()) return;
    QList<index::Datei> liste = liste_;
    QList<index::Datei> kopien_ = _kopien_in(*d.con, kopien, liste);
    if (!kopien_.isEmpty()) {
        switch (kopien_frage(d.fenster, kopien_.size())) {
        case Antwort::abbrechen:
            return;
        case Antwort::alle:
            // With the copies list empty, the full list goes on to the preview and nothing is
            // marked later.
            kopien_.clear();
            break;
        case Antwort::vormerken: {
            // Compared by id, so the records left in `liste` and those in `kopien_` do not
            // overlap: a file is either sorted or marked.
            QSet<qint64> weg;
            for (const index::Datei& k : kopien_) weg.insert(k.id);
            liste.removeIf([&](const index::Datei& d) { return weg.contains(d.id); });
            break;
        }
        }
    }
    // Nothing is left to sort, for instance when all the chosen files already lie in the target.
    // The preview is skipped and marking is the whole operation.
    if (liste.isEmpty()) {
        if (!d.erlaubt()) return;
        index::vormerken(*d.con, kopien_);
        if (d.nach_aktion)
            d.nach_aktion(t(QStringLiteral("{n} zum Löschen vorgemerkt"), {{QStringLiteral("n"), kopien_.size()}}),
                          {});
        return;
    }
    // Lives on the stack until the end of the function, so its plan and its copy box can still be
    // read after it has closed.
    VorschauDialog dlg(d.fenster, *d.con, liste, pfad::normalisieren(*zielordner));
    if (modal_ausfuehren(dlg) != QDialog::Accepted) return;
    // One run at a time: a run that began meanwhile is never replaced.
    if (!d.erlaubt()) return;
    // Committed in a batch of their own before the run, so undo takes the run back first.
    if (!kopien_.isEmpty()) index::vormerken(*d.con, kopien_);
    a.ausfuehren_starten(dlg.plan, dlg.c_kopie->isChecked());
}

}  // namespace zv::app
