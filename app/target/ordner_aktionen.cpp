/*
 * Carries out the user's folder requests in the target tree. The three entry functions share one
 * course: find out what the user wants through a prompt or question, change the disk directly or
 * through the engine, and, after creating or renaming, put the tree's current index on the
 * resulting folder. Renaming and deleting run their engine call inside a common wrapper that turns
 * ordinary errors into a warning box, while creating a folder throws to its caller.
 */
#include "app/target/ordner_aktionen.h"

#include "app/shell/fenster_dienste.h"
#include "app/shell/modal.h"
#include "app/target/name_abfrage.h"
#include "app/target/ziel_baum.h"
#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/ordner.h"
#include "languages/sprache.h"
#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

using sprache::t;

// The parameter shares its name with the namespace; this compiles because a name before `::` is
// looked up among namespaces and types only.
QString letzter_teil(const QString& pfad) { return pfad::basisname(pfad::normalisieren(pfad)); }

// The engine's refusals and the system's: a wrong argument or a catalogue
// failure is no refusal to show but a fault for the crash log.
void bei_os_fehler_warnen(QWidget* fenster, const QString& titel, const std::function<void()>& tun) {
    // Handlers are tried from top to bottom, so the two rethrows must stay ahead of the general
    // one, or its warning box could swallow them.
    try {
        tun();
    } catch (const UngueltigFehler&) {
        throw;
    } catch (const KatalogFehler&) {
        throw;
    } catch (const Fehler& f) {
        meldung(fenster, QMessageBox::Warning, titel, f.text());
    }
}

}  // namespace

void _neuer_ordner(QWidget* fenster, index::Verbindung& con, ZielBaum& baum, const std::optional<QString>& in_ordner) {
    const QString wurzel = index::ziel_wurzel(con);
    QString basis;
    // An empty path counts as no path and leads to the prompt for the target root.
    if (in_ordner && !in_ordner->isEmpty()) {
        const NamensAntwort a = _name_abfragen(fenster, t(QStringLiteral("Unterordner")),
                                               t(QStringLiteral("Neuer Unterordner in „{name}“"),
                                                 {{QStringLiteral("name"), letzter_teil(*in_ordner)}}));
        if (!a.name) return;
        basis = pfad::verbinden(*in_ordner, *a.name);
    } else {
        // Read once before the prompt and used again after it, so the folder offered to the user
        // is the one the result is built on.
        const std::optional<QString> markiert = baum.pfad();
        const NamensAntwort a =
            _name_abfragen(fenster, t(QStringLiteral("Neues Thema")),
                           t(QStringLiteral("Neuer Ordner in {pfad}"), {{QStringLiteral("pfad"), pfad::nativ(wurzel)}}), {},
                           markiert);
        if (!a.name) return;
        // `*markiert` is read only when `unter` is set, so the prompt may set it only if it was
        // given a folder. With root D:/Ziel, current folder D:/Ziel/Reise and name Meer, a tick
        // gives D:/Ziel/Reise/Meer, no tick D:/Ziel/Meer.
        basis = pfad::verbinden(a.unter ? pfad::normalisieren(*markiert) : wurzel, *a.name);
    }
    if (const int e = platform::ordner_anlegen(basis); e != 0)
        throw DateisystemFehler(platform::fehlertext(e) + QStringLiteral(": ") + pfad::nativ(basis));
    baum.setCurrentIndex(baum.index_von(basis));
}

bool _ordner_umbenennen(const FensterDienste& d, const QString& pfad, ZielBaum* baum) {
    // False means only that the guard refused. Cancelling, an unchanged name and a failure already
    // shown as a warning all return true.
    if (!d.erlaubt()) return false;
    QWidget* fenster = d.fenster;
    const QString alt = letzter_teil(pfad);
    const QString titel = t(QStringLiteral("Umbenennen"));
    const NamensAntwort a =
        _name_abfragen(fenster, titel, t(QStringLiteral("Neuer Name für „{name}“"), {{QStringLiteral("name"), alt}}), alt);
    // The comparison is exact, so changing only the letter case still goes on to the engine.
    if (!a.name || *a.name == alt) return true;
    const QString neu = pfad::verbinden(pfad::eltern(pfad::normalisieren(pfad)), *a.name);
    // Taken before the rename: the tree's model drops the old row later and
    // would make a neighbour current.
    const std::optional<QString> aktuell = baum ? baum->pfad() : std::nullopt;
    // The wrapper swallows the error it shows and returns nothing, so this flag is the only sign
    // that the engine call came through.
    bool umbenannt = false;
    bei_os_fehler_warnen(fenster, titel, [&] {
        index::ordner_umbenennen(*d.con, pfad, neu);
        umbenannt = true;
    });
    if (!umbenannt || !aktuell) return true;
    // Both sides are normalised so that the length of the old path can serve as a cut position.
    // Renaming D:/Ziel/Reise to D:/Ziel/Urlaub with D:/Ziel/Reise/Meer current: the old path has
    // 13 characters, `mid(13)` leaves /Meer, and the tree goes to D:/Ziel/Urlaub/Meer. A current
    // folder elsewhere is left alone.
    const QString alt_pfad = pfad::normalisieren(pfad);
    const QString jetzt = pfad::normalisieren(*aktuell);
    if (pfad::gleich(jetzt, alt_pfad))
        baum->setCurrentIndex(baum->index_von(neu));
    else if (pfad::liegt_in(jetzt, alt_pfad))
        baum->setCurrentIndex(baum->index_von(neu + jetzt.mid(alt_pfad.size())));
    return true;
}

bool _ordner_loeschen(const FensterDienste& d, const QString& pfad) {
    if (!d.erlaubt()) return false;
    QWidget* fenster = d.fenster;
    const QString titel = t(QStringLiteral("Löschen"));
    const QString name = letzter_teil(pfad);
    // Checked before the question, so the user is asked only about a folder that counted as empty.
    if (const qint64 n = index::ordner_inhalt(pfad); n != 0) {
        meldung(fenster, QMessageBox::Information, titel,
                t(QStringLiteral("„{name}“ enthält {n} Dateien und bleibt stehen.\n\n"
                                 "Erst die Bilder woanders hin verschieben (oder „Rückgängig“)."),
                  {{QStringLiteral("name"), name}, {QStringLiteral("n"), n}}));
        return true;
    }
    if (meldung(fenster, QMessageBox::Question, titel,
                t(QStringLiteral("Leeren Ordner „{name}“ löschen?"), {{QStringLiteral("name"), name}}),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return true;
    // An error is shown by the wrapper and the function still returns true, as the guard had
    // allowed the attempt.
    bei_os_fehler_warnen(fenster, titel, [&] { index::ordner_loeschen(pfad); });
    return true;
}

}  // namespace zv::app
