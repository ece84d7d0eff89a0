// The summary line, late previews, and the decisions handed to the deletion
// marks: one group from its row, or all groups at once.

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/duplicates/datei_karte.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/groesse.h"
#include "app/shell/modal.h"
#include "engine/marken.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

namespace {

// Comparing sizes is enough only while the set holds no foreign ids; GruppeWidget's constructor
// cuts each set it gets down to its group's files. With 3 files, a set of 3 means nothing would be
// kept.
bool alle_weg(const index::Gruppe& g, const QSet<qint64>& wahl) { return wahl.size() == g.dateien.size(); }

// `vorgabe` is the button Return presses.
bool ja(QWidget* eltern, const QString& titel, const QString& text,
        QMessageBox::StandardButton vorgabe = QMessageBox::Yes) {
    return standard_box(eltern, QMessageBox::Question, titel, text, QMessageBox::Yes | QMessageBox::No, vorgabe) ==
           QMessageBox::Yes;
}

}  // namespace

// Slots of finished groups are null and count for nothing. Two open groups of 3 and 2 files with 2
// and 1 marked give n = 2 and w = 3, and b adds up the sizes of those three files.
void DoppeltSeite::_info() {
    qsizetype n = 0, e = 0, w = 0;
    qint64 b = 0;
    for (qsizetype i = 0; i < gruppen.size(); ++i) {
        const GruppePtr& g = gruppen[i];
        if (!g) continue;
        ++n;
        if (g->exakt) ++e;
        const QSet<qint64>& wahl = *entscheidungen[i];
        w += wahl.size();
        for (const index::GruppenDatei& f : g->dateien)
            if (wahl.contains(f.id)) b += f.size;
    }
    QString text = n > 0 ? t(QStringLiteral("{n} Gruppen ({e} exakt) · {w} zum Löschen vorgewählt · spart {g}"),
                             {{QStringLiteral("n"), n},
                              {QStringLiteral("e"), e},
                              {QStringLiteral("w"), w},
                              {QStringLiteral("g"), _groesse(static_cast<double>(b))}})
                         : t(QStringLiteral("Keine Doppelten gefunden 👍"));
    if (!ordner.isEmpty())
        text += QStringLiteral("  ·  ") +
                t(QStringLiteral("in „{o}“ mit Unterordnern"),
                  {{QStringLiteral("o"), pfad::basisname(pfad::normalisieren(ordner))}});
    info->setText(text);
    // Without a single mark there is nothing to hand over for all groups, so the button stays off.
    b_alle->setEnabled(w > 0);
}

// A path with no registered card is ignored, and constFind adds no empty entry for it. If the
// cache does not hold the picture, the cards get nullopt instead.
void DoppeltSeite::_vorschau_da(const QString& pfad) {
    const auto it = karten.constFind(pfad);
    if (it == karten.constEnd()) return;
    const QPixmap* pm = cache->speicher.wert(pfad);
    const std::optional<QPixmap> bild = pm ? std::optional<QPixmap>(*pm) : std::nullopt;
    for (DateiKarte* k : *it)
        if (k) k->vorschau(bild);  // cards of a row already gone are skipped
}

// Looks the ids up in the groups still listed, so a caller must run this before it empties a
// group's slot. Ids found in no open group drop out, and with no file left the index is not
// touched.
void DoppeltSeite::_vormerken(const QSet<qint64>& ids_) {
    QList<index::Datei> dateien_;
    for (const GruppePtr& g : std::as_const(gruppen)) {
        if (!g) continue;
        for (const index::GruppenDatei& f : g->dateien)
            if (ids_.contains(f.id)) dateien_.append(f);
    }
    if (!dateien_.isEmpty()) index::vormerken(*con, dateien_);
}

int DoppeltSeite::position(const GruppePtr& g) const {
    // Finished groups leave null slots, so a null pointer would otherwise match the first of them.
    if (!g) return -1;
    for (qsizetype i = 0; i < gruppen.size(); ++i)
        if (gruppen[i] == g) return static_cast<int>(i);
    return -1;
}

void DoppeltSeite::_gruppe_uebernehmen(GruppeWidget* gw) {
    if (!gw || !fenster.dienste.erlaubt()) return;
    // The question runs an event loop: a listing may arrive meanwhile and
    // delete the row. The row is held guarded and its group looked up again
    // by identity afterwards, never by a position taken before.
    const QPointer<GruppeWidget> zeile(gw);
    const GruppePtr g = gw->g;
    int i = position(g);
    if (i < 0) return;
    if (alle_weg(*g, *entscheidungen[i])) {
        // Yes marks every copy of the group: Return must not do that.
        if (!ja(this, t(QStringLiteral("Alle löschen?")),
                t(QStringLiteral("In dieser Gruppe stehen alle auf „löschen“ – wirklich keine behalten?")),
                QMessageBox::No))
            return;
        i = position(g);
        if (i < 0) return;  // listed anew meanwhile: the new rows hold the decisions now
    }
    // A copy, read after the question: the slot gets a new set below, but the message at the end
    // still needs the old count.
    const QSet<qint64> wahl = *entscheidungen[i];
    _vormerken(wahl);
    // The slot is emptied, not removed, so gruppen and entscheidungen keep matching indices and
    // the other groups keep their positions.
    gruppen[i] = nullptr;
    // A fresh set instead of clearing the old one, which the row still shares until it is deleted.
    entscheidungen[i] = std::make_shared<QSet<qint64>>();
    if (zeile) {
        // The row emits uebernehmen from its own button, so it must outlive that signal: it is
        // hidden now and deleted from the event loop.
        zeile->hide();
        zeile->deleteLater();
    }
    _info();
    if (fenster.dienste.nach_aktion)
        fenster.dienste.nach_aktion(wahl.isEmpty() ? t(QStringLiteral("Gruppe erledigt"))
                                           : t(QStringLiteral("{n} zum Löschen vorgemerkt"), {{QStringLiteral("n"), wahl.size()}}),
                            {});
}

// Collects the marks of all open groups, leaves out groups that would lose every file, asks once,
// and then marks what is left in a single call.
void DoppeltSeite::_alle_uebernehmen() {
    if (!fenster.dienste.erlaubt()) return;
    QSet<qint64> ids;
    QList<int> ausgelassen;
    for (qsizetype i = 0; i < gruppen.size(); ++i) {
        if (!gruppen[i]) continue;
        ids |= *entscheidungen[i];
        if (alle_weg(*gruppen[i], *entscheidungen[i])) ausgelassen.append(static_cast<int>(i));
    }
    // Done after all sets are joined, so a file of a skipped group stays out even if another group
    // marked it too. Group A with files 1, 2, 3 and marks 2, 3, and group B with files 4, 5 and
    // both marked: ids starts as 2, 3, 4, 5 and ends as 2, 3.
    for (const int i : ausgelassen)
        for (const index::GruppenDatei& f : gruppen[i]->dateien) ids.remove(f.id);

    QString text = t(QStringLiteral("{n} Dateien aus allen Gruppen zum Löschen vormerken?\n\nSie verschwinden aus der "
                                    "Liste und bleiben unter „🗑 Zum Löschen“, bis du endgültig löschst."),
                     {{QStringLiteral("n"), ids.size()}});
    if (!ausgelassen.isEmpty())
        text += t(QStringLiteral("\n\nAchtung: In {n} Gruppen bliebe keine Datei übrig – diese werden ausgelassen."),
                  {{QStringLiteral("n"), ausgelassen.size()}});
    // Taken before the question opens its event loop; a different number afterwards means that ids
    // and ausgelassen describe a list no longer shown.
    const quint64 listung = listung_;
    if (!ja(this, t(QStringLiteral("Alle Gruppen übernehmen")), text)) return;
    // The question was about the list on screen; a new one came meanwhile.
    if (listung != listung_) return;

    // Summed while gruppen is still the list the ids came from, before the page is shown anew.
    qint64 b = 0;
    for (const GruppePtr& g : std::as_const(gruppen)) {
        if (!g) continue;
        for (const index::GruppenDatei& f : g->dateien)
            if (ids.contains(f.id)) b += f.size;
    }
    _vormerken(ids);
    if (fenster.dienste.nach_aktion)
        fenster.dienste.nach_aktion(t(QStringLiteral("{n} zum Löschen vorgemerkt"), {{QStringLiteral("n"), ids.size()}}),
                                    {});
    _zeigen_neu();
    standard_box(this, QMessageBox::Information, t(QStringLiteral("Doppelte aufgeräumt")),
                 t(QStringLiteral(
                       "{n} Kopien sind zum Löschen vorgemerkt – das macht {g} frei, sobald du sie endgültig löschst."
                       "\n\nSie liegen unter „🗑 Zum Löschen“. „Rückgängig“ (Strg+Z) holt sie zurück."),
                   {{QStringLiteral("n"), ids.size()}, {QStringLiteral("g"), _groesse(static_cast<double>(b))}}));
}

}  // namespace zv::app
