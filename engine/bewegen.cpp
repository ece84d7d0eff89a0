#include "engine/bewegen_intern.h"

#include <cerrno>

#include "engine/fehler_intern.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"
#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

constexpr int VERSUCHE = 15;
constexpr int PAUSE_MS = 200;

// Another program holds the file: worth waiting for.
bool gesperrt(int e) { return e == EBUSY || e == ETXTBSY || e == EACCES || e == EPERM; }

void pruefen(int e, const QString& pfad) {
    if (e) _os_fehler(e, pfad);
}

// Errors that only writing at the target can cause name the target, so a
// user sees which disk is full, not where the file came from.
[[noreturn]] void schritt_fehler(int e, const QString& alt, const QString& neu) {
    const bool am_ziel = e == ENOSPC || e == EDQUOT || e == EFBIG || e == EROFS;
    _os_fehler(e, am_ziel ? neu : alt);
}

// The source no longer answers after it was copied (a drive pulled, a share
// gone) or someone took it away: the move is not done, and the copy stays, as
// it may be the only one now.
[[noreturn]] void quelle_weg(const QString& neu) {
    throw DateisystemFehler(sprache::t(QStringLiteral("Quelle nicht mehr erreichbar – die Kopie liegt unter {pfad}"),
                                       {{QStringLiteral("pfad"), pfad::nativ(neu)}}));
}

}  // namespace

void _ziel_belegt(const QString& neu) {
    throw ExistiertFehler(
        sprache::t(QStringLiteral("Dort liegt schon etwas: {pfad}"), {{QStringLiteral("pfad"), pfad::nativ(neu)}}));
}

void _bewegen(const QString& alt, const QString& neu, bool kopieren) {
    pruefen(platform::ordner_anlegen(pfad::eltern(neu)), pfad::eltern(neu));
    if (platform::vorhanden(neu)) _ziel_belegt(neu);
    // The no-replace rename and copy below are the real guard: a target that
    // appears after this test is refused there.
    const auto ziel_da = [&](int e) {
        if (e == EEXIST) _ziel_belegt(neu);
    };

    if (kopieren) {
        const int e = platform::kopieren(alt, neu);
        ziel_da(e);
        if (e) schritt_fehler(e, alt, neu);
        return;
    }

    for (int versuch = 0;; ++versuch) {
        const int e = platform::umbenennen(alt, neu);
        if (e == 0) return;
        if (e == EXDEV) break;
        ziel_da(e);
        if (gesperrt(e) && versuch < VERSUCHE - 1) {
            platform::warten(PAUSE_MS);
            continue;
        }
        schritt_fehler(e, alt, neu);
    }

    // Another device: copy, check, then delete the source.
    const int e = platform::kopieren(alt, neu);
    ziel_da(e);
    if (e) schritt_fehler(e, alt, neu);
    // The move is done only once this process removed the source: a source
    // that merely looks gone may still be on a drive that was pulled.
    const auto a = platform::datei_info(alt);
    if (!a) quelle_weg(neu);
    const auto n = platform::datei_info(neu);
    if (!n || a->size != n->size) {
        platform::loeschen(neu);
        throw DateisystemFehler(sprache::t(QStringLiteral("Kopie unvollständig: {pfad}"), {{"pfad", pfad::nativ(neu)}}));
    }
    for (int versuch = 0;; ++versuch) {
        const int f = platform::loeschen(alt);
        if (f == 0) return;
        // The copy goes again only while the source is seen at its place.
        if (!platform::vorhanden(alt)) quelle_weg(neu);
        // A write-protected card or a read-only mount stays so: no waiting.
        if (f != EROFS && versuch < VERSUCHE - 1) {
            platform::warten(PAUSE_MS);
            continue;
        }
        platform::loeschen(neu);
        _os_fehler(f, alt);
    }
}

}  // namespace zv::index
