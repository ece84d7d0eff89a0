/*
 * Turns the selected images and takes back the newest logged batch. Turning works directly in the
 * calling thread and then refreshes the pictures concerned; undo first asks, then hands the work
 * to the starter in the connection struct and finishes in a callback. Both go through the same
 * guard and share the thumbnail cache, which has to drop old pictures because a turned file keeps
 * its path.
 */
#include "app/target/drehen_rueckgaengig.h"

#include <QApplication>
#include <QMessageBox>

#include "app/grid/datei_model.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/modal.h"
#include "app/target/sortier_anschluss.h"
#include "engine/aktionen.h"
#include "engine/drehen.h"
#include "engine/rueckgaengig.h"
#include "languages/sprache.h"

namespace zv::app {

namespace {

using sprache::t;

// The cursor comes back also when the engine throws.
struct WarteZeiger {
    WarteZeiger() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WarteZeiger() { QApplication::restoreOverrideCursor(); }
};

// Matches by prefix, so each operation name that begins with "rotate" counts as a turn.
bool ist_drehung(const QString& op) { return op.startsWith(QStringLiteral("rotate")); }

}  // namespace

void _drehen(const SortierAnschluss& a, QList<index::Datei> aus, const QString& art, bool im_papierkorb, int grad) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt() || aus.isEmpty() || art != index::ART_BILD || im_papierkorb) return;
    index::Ergebnis e;
    {
        // The inner block ends before the report, so the normal cursor is back by then.
        WarteZeiger z;
        e = index::drehen(*d.con, aus, grad);
    }
    // Covers the whole selection, not just the successes, since the result is used here only for
    // its count and errors. The cache entry goes before the repaint, or the tile could be drawn
    // from the old pixmap. Inside the loop `d` is a file record; after it, the services again.
    for (const index::Datei& d : aus) {
        if (a.cache) a.cache->entfernen(d.path);
        if (a.model) a.model->neu_zeichnen(d.path);
    }
    if (d.wohin_hinweis) d.wohin_hinweis();
    _bericht(d, t(QStringLiteral("{n} gedreht"), {{QStringLiteral("n"), e.ok}}), e.fehler);
}

QString _rueckgaengig_frage(qint64 anzahl, const QString& op, const QString& ts) {
    QString art;
    if (ist_drehung(op))
        art = t(QStringLiteral("Drehung zurücknehmen"));
    else if (op == index::OP_COPY)
        art = t(QStringLiteral("kopierten Dateien in den Papierkorb legen"));
    else
        art = t(QStringLiteral("Dateien zurück an ihren alten Platz"));
    // The time is cut out by position: from "2024-05-17 14:32:08", five characters starting at 11
    // give "14:32".
    return t(QStringLiteral("Letzte Aktion ({n} Dateien, {zeit} Uhr) rückgängig machen?\n\n→ {art}"),
             {{QStringLiteral("n"), anzahl}, {QStringLiteral("zeit"), ts.mid(11, 5)}, {QStringLiteral("art"), art}});
}

void _rueckgaengig(const SortierAnschluss& a) {
    const FensterDienste& d = a.dienste;
    if (!d.erlaubt()) return;
    const std::optional<index::LetzteAktion> la = index::letzte_aktion(*d.con);
    if (!la) return;
    if (meldung(d.fenster, QMessageBox::Question, t(QStringLiteral("Rückgängig")),
                _rueckgaengig_frage(la->anzahl, la->op, la->ts),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Asked again because events were handled while the question was open, and another run may
    // have begun.
    if (!d.erlaubt()) return;
    // The callback may run after this function has ended, so it holds its own copies of the
    // connection struct and the operation name.
    a.rueckgaengig_starten([a, op = la->op](int ok, const QStringList& fehler) {
        // The turned files keep their paths: every pixmap may show the old picture.
        if (ist_drehung(op) && a.cache) a.cache->leeren();
        if (a.dienste.nach_aktion)
            a.dienste.nach_aktion(t(QStringLiteral("{n} zurückgeholt"), {{QStringLiteral("n"), ok}}), fehler);
    });
}

}  // namespace zv::app
