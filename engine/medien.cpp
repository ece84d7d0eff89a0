/*
 * Finds photos and videos under a folder, handing out one file per call instead of collecting a
 * list. The walk keeps a stack of folders still to visit and one open listing with its position,
 * so each call resumes where the last one returned. Entries pass from type to name to file
 * details, the cheap tests first. Two small helpers answer whether a path lies in given folders
 * and whether a found file is still there.
 */
#include "engine/medien_intern.h"

#include <cerrno>

#include "engine/datensaetze.h"
#include "engine/fortschritt.h"
#include "engine/konstanten.h"
#include "platform/dateien.h"
#include "platform/verzeichnis.h"
#include "platform/pfad.h"

namespace zv::index {

using platform::EintragTyp;

// Only the image and video sets count, so a RAW file such as .cr2 gets no kind and the walk passes
// it over.
std::optional<QString> _art(const QString& name) {
    const QString endung = pfad::endung(name).toLower();
    if (endung.isEmpty()) return std::nullopt;
    if (BILD_EXT.contains(endung)) return ART_BILD;
    if (VIDEO_EXT.contains(endung)) return ART_VIDEO;
    return std::nullopt;
}

struct Wanderung::Offen {
    QString ordner;
    platform::Verzeichnis liste;
    size_t naechster = 0;
    Offen(const QString& o, bool link_folgen) : ordner(o), liste(o, link_folgen) {}
};

// Keeps only a pointer to the cancel flag, which must therefore outlive the walk.
Wanderung::Wanderung(QString wurzel, bool rekursiv, const Abbruch& abbruch, const QString& ohne)
    : rekursiv_(rekursiv), abbruch_(&abbruch), stapel_{std::move(wurzel)} {
    if (!ohne.isEmpty()) ohne_ = pfad::falten(pfad::normalisieren(ohne));
}

// Defaulted here because destroying the unique_ptr needs the complete Offen, which the header only
// declares.
Wanderung::~Wanderung() = default;
Wanderung::Wanderung(Wanderung&&) noexcept = default;

namespace {

bool ausgeschlossen(const QString& name, const QString& pfad) {
    if (AUSSCHLUSS_ORDNER.contains(name.toLower())) return true;
    const QString klein = pfad.toLower();
    for (const QString& ende : AUSSCHLUSS_PFAD)
        if (klein.endsWith(ende)) return true;
    return false;
}

// A root such as "/" already ends with the separator and must not get a second one.
QString verbinden(const QString& ordner, const QString& name) {
    return ordner.endsWith(pfad::TRENNER) ? ordner + name : ordner + pfad::TRENNER + name;
}

}  // namespace

std::optional<MedienDatei> Wanderung::naechste() {
    for (;;) {
        if (!offen_) {
            if (stapel_.isEmpty() || abbruch_->gesetzt()) return std::nullopt;
            // Taking from the end makes the walk depth first: of sub-folders a and b, listed in
            // that order, b and all below it come before a.
            const QString ordner = stapel_.takeLast();
            if (!ohne_.isEmpty() && pfad::falten(pfad::normalisieren(ordner)) == ohne_) continue;
            // The start folder may be reached through a link; folders below it never are.
            offen_ = std::make_unique<Offen>(ordner, erster_);
            erster_ = false;
            if (!offen_->liste.gelesen()) {
                // Gone, or replaced by a file or a link: nothing is there to read.
                const int e = offen_->liste.fehler();
                if (e != ENOENT && e != ENOTDIR && e != ELOOP) ungelesen_.append(ordner);
                offen_.reset();
                continue;
            }
        }
        const auto& eintraege = offen_->liste.eintraege();
        // The position advances before an entry is tested, so neither a skipped nor a returned
        // entry is met again.
        while (offen_->naechster < eintraege.size()) {
            const platform::VerzeichnisEintrag& e = eintraege[offen_->naechster++];
            EintragTyp typ = e.typ;
            // Some file systems list names without a type. It is looked up without following, so
            // that a link to a folder is not taken for a folder and entered.
            if (typ == EintragTyp::unbekannt) typ = offen_->liste.typ_ohne_folgen(e);
            const QString pfad = verbinden(offen_->ordner, e.name);
            if (typ == EintragTyp::ordner) {
                if (rekursiv_ && !ausgeschlossen(e.name, pfad)) stapel_.append(pfad);
                continue;
            }
            // Links go on as far as the details, where one that leads to a regular file still
            // counts.
            if (typ != EintragTyp::datei && typ != EintragTyp::link) continue;
            if (typ == EintragTyp::datei && e.name.startsWith(u'.')) platform::alte_kopie_entfernen(pfad);
            const std::optional<QString> art = _art(e.name);
            if (!art) continue;
            int fehler = 0;
            const auto info = offen_->liste.info(e, &fehler);
            // Listed but not examinable (a folder without search right): not gone.
            if (!info && fehler != ENOENT && fehler != ENOTDIR && fehler != ELOOP) ungelesen_.append(pfad);
            // Only regular files: a link to a folder, a pipe or a device is no photo
            // (and a pipe would block whoever opens it).
            if (!info || !info->ist_datei) continue;
            // Videos have no lower limit; an image of exactly 51200 bytes is kept.
            if (*art == ART_BILD && info->size < MIN_BILD_BYTES) continue;
            return MedienDatei{pfad, *art, info->size, info->mtime};
        }
        offen_.reset();
    }
}

// A listed folder matches itself as well as what lies below it; an empty list matches nothing.
bool _unter_einem(const QString& pfad, const QStringList& ordner) {
    for (const QString& o : ordner)
        if (pfad::gleich(pfad, o) || pfad::liegt_in(pfad, o)) return true;
    return false;
}

// Asks the disk anew by path, as the entry may be outdated; a folder now at that path counts as
// gone.
bool _noch_da(const MedienDatei& m) {
    const auto info = platform::datei_info(m.pfad);
    return info && info->ist_datei;
}

}  // namespace zv::index
