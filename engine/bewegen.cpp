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

}  // namespace

void _bewegen(const QString& alt, const QString& neu, bool kopieren) {
    pruefen(platform::ordner_anlegen(pfad::eltern(neu)), pfad::eltern(neu));
    if (platform::vorhanden(neu)) throw ExistiertFehler(neu);
    // The no-replace rename and copy below are the real guard: a target that
    // appears after this test is refused there.
    const auto ziel_da = [&](int e) {
        if (e == EEXIST) throw ExistiertFehler(neu);
    };

    if (kopieren) {
        const int e = platform::kopieren(alt, neu);
        ziel_da(e);
        pruefen(e, alt);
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
        _os_fehler(e, alt);
    }

    // Another device: copy, check, then delete the source.
    const int e = platform::kopieren(alt, neu);
    ziel_da(e);
    pruefen(e, alt);
    // A source taken away since it was copied leaves the copy as the only one:
    // it stays, and the move is done.
    if (!platform::vorhanden(alt)) return;
    const auto a = platform::datei_info(alt);
    const auto n = platform::datei_info(neu);
    if (!a || !n || a->size != n->size) {
        platform::loeschen(neu);
        throw DateisystemFehler(sprache::t(QStringLiteral("Kopie unvollständig: {pfad}"), {{"pfad", pfad::nativ(neu)}}));
    }
    for (int versuch = 0;; ++versuch) {
        const int f = platform::loeschen(alt);
        if (f == 0 || !platform::vorhanden(alt)) return;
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
