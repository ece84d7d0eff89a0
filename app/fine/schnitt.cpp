/*
 * Holds one cut at a time, a folder or a set of files, and carries it out on paste. Cutting,
 * cancelling and pasting follow the same order: change the Schnitt, let _schnitt_anzeigen bring
 * the Escape action, the faded tiles and the status bar in line with it, and end with a refresh of
 * the view. The display step reads everything from the Schnitt, so it has to come after the
 * change.
 */
#include "app/fine/schnitt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QStatusBar>

#include "app/fine/anschluss.h"
#include "app/shell/modal.h"
#include "engine/abfragen.h"
#include "engine/fehler.h"
#include "engine/ordner.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

void neu(const FeinAnschluss& a) {
    if (a.filter_neu) a.filter_neu();
}

QString name_von(const QString& pfad) { return pfad::basisname(pfad::normalisieren(pfad)); }

// The engine's refusals and the file system's failures are the user's to
// read; a catalogue failure is a fault for the crash log.
void ordner_einfuegen(const FeinAnschluss& a, const QString& ordner, const QString& ziel) {
    try {
        index::ordner_verschieben(*a.dienste.con, ordner, ziel);
    } catch (const KatalogFehler&) {
        // Handlers are tried in order, so this one stands before the Fehler clause and lets the
        // failure leave the function without a warning. The refresh at the end of _einfuegen is
        // then skipped.
        throw;
    } catch (const Fehler& f) {
        meldung(a.dienste.fenster, QMessageBox::Warning, t(QStringLiteral("Nicht verschoben")), f.text());
        // Skips the success message but returns normally, so _einfuegen still refreshes the view.
        return;
    }
    if (a.status)
        a.status->showMessage(t(QStringLiteral("„{o}“ liegt jetzt in „{z}“"),
                                {{QStringLiteral("o"), name_von(ordner)}, {QStringLiteral("z"), name_von(ziel)}}),
                              EINGEFUEGT_MS);
}

}  // namespace

// A value that is set but empty counts as nothing cut, the same reading as in the other functions
// here.
bool Schnitt::aktiv() const {
    return (ausgeschnitten && !ausgeschnitten->isEmpty()) || (bilder_schnitt && !bilder_schnitt->isEmpty());
}

bool Schnitt::ist_ordner(const QString& pfad) const {
    return ausgeschnitten && !ausgeschnitten->isEmpty() && pfad::falten(*ausgeschnitten) == pfad::falten(pfad);
}

// One file has a text of its own, "1 Bild"; 3 files fill the placeholder and give "3 Bilder".
QString _schnitt_text(const Schnitt& s) {
    if (s.ausgeschnitten && !s.ausgeschnitten->isEmpty())
        return QStringLiteral("„") + name_von(*s.ausgeschnitten) + QStringLiteral("“");
    if (s.bilder_schnitt && !s.bilder_schnitt->isEmpty()) {
        const qsizetype n = s.bilder_schnitt->size();
        return n == 1 ? t(QStringLiteral("1 Bild")) : t(QStringLiteral("{n} Bilder"), {{QStringLiteral("n"), n}});
    }
    return {};
}

void _schnitt_anzeigen(const Schnitt& s, const FeinAnschluss& a) {
    const bool aktiv = s.aktiv();
    if (a.esc_schnitt) a.esc_schnitt->setEnabled(aktiv);
    if (a.geschnitten) {
        // The set is reached through a pointer, so it is refilled in place. With a folder cut or
        // nothing cut it stays empty and no tile is faded.
        a.geschnitten->clear();
        if (s.bilder_schnitt)
            for (qint64 id : *s.bilder_schnitt) a.geschnitten->insert(id);
    }
    if (a.status) {
        // Shown without a time limit, so the hint stands until another message replaces it or the
        // cut ends.
        if (aktiv)
            a.status->showMessage(t(QStringLiteral("✂ {was} ausgeschnitten – Rechtsklick auf den Zielordner → „hier "
                                                   "einfügen“ · Esc bricht ab"),
                                    {{QStringLiteral("was"), _schnitt_text(s)}}));
        else
            a.status->clearMessage();
    }
    // The tiles are painted on the viewport, so that is the widget to update.
    if (a.raster) a.raster->viewport()->update();
}

void _ausschneiden(Schnitt& s, const FeinAnschluss& a, const QString& pfad) {
    s.ausgeschnitten = pfad;
    // Dropping the file cut keeps the rule that at most one of the two is set.
    s.bilder_schnitt.reset();
    _schnitt_anzeigen(s, a);
    neu(a);
}

void _bilder_ausschneiden(Schnitt& s, const FeinAnschluss& a, const QList<index::Datei>& aus) {
    s.ausgeschnitten.reset();
    QList<qint64> ids;
    // Only ids are kept, not records; _einfuegen reads the records afresh, so changes made between
    // cut and paste are seen.
    for (const index::Datei& d : aus) ids.append(d.id);
    s.bilder_schnitt = ids;
    if (a.raster) a.raster->clearSelection();
    _schnitt_anzeigen(s, a);
    neu(a);
}

void _ausschneiden_abbrechen(Schnitt& s, const FeinAnschluss& a) {
    s.ausgeschnitten.reset();
    s.bilder_schnitt.reset();
    _schnitt_anzeigen(s, a);
    neu(a);
}

void _einfuegen(Schnitt& s, const FeinAnschluss& a, const QString& ziel) {
    // Refused before the cut is touched, so it can still be pasted afterwards.
    if (!a.dienste.erlaubt()) return;
    // Copies are taken because the cut is cleared before the work starts, and the work still needs
    // the path or the ids.
    const std::optional<QString> ordner = s.ausgeschnitten;
    const std::optional<QList<qint64>> ids = s.bilder_schnitt;
    s.ausgeschnitten.reset();
    s.bilder_schnitt.reset();
    // Has to run before the folder is moved: with nothing cut it clears the status bar, and
    // afterwards it would wipe the message that ordner_einfuegen shows.
    _schnitt_anzeigen(s, a);
    if (ordner && !ordner->isEmpty()) {
        ordner_einfuegen(a, *ordner, ziel);
    } else if (ids && !ids->isEmpty()) {
        const QList<index::Datei> zeilen = index::dateien_nach_id(*a.dienste.con, *ids);
        // Of 3 cut files with one gone from the catalogue, 2 are sorted; if none is left, the
        // sorting is not started at all.
        if (!zeilen.isEmpty() && a.dienste.einsortieren) a.dienste.einsortieren(ziel, zeilen);
    }
    neu(a);
}

}  // namespace zv::app
