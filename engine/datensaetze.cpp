#include "engine/datensaetze.h"

#include "engine/katalog.h"

namespace zv::index {

namespace {

// Kind, status and date source take a handful of values: sharing the constants
// saves an allocation per value, and memory in lists of a whole catalogue.
QString geteilt(std::string_view roh, std::initializer_list<const QString*> bekannte) {
    const QLatin1StringView text(roh.data(), static_cast<qsizetype>(roh.size()));
    for (const QString* k : bekannte)
        if (*k == text) return *k;  // the constants are ASCII: equal as Latin-1 means equal as UTF-8
    return QString::fromUtf8(roh.data(), static_cast<qsizetype>(roh.size()));
}

}  // namespace

Datei Datei::aus(const Abfrage& z) {
    Datei d;
    d.id = z.ganz("id");
    d.source_id = z.opt_ganz("source_id");
    d.path = z.text("path");
    d.size = z.ganz("size");
    d.mtime = z.zahl("mtime");
    d.kind = geteilt(z.utf8("kind"), {&ART_BILD, &ART_VIDEO});
    d.taken_at = z.opt_text("taken_at");
    if (!z.ist_null("date_source"))
        d.date_source = geteilt(z.utf8("date_source"), {&QUELLE_EXIF, &QUELLE_NAME, &QUELLE_DATEI});
    d.width = z.opt_ganz("width");
    d.height = z.opt_ganz("height");
    d.duration = z.opt_zahl("duration");
    d.sha256 = z.opt_text("sha256");
    d.phash = z.opt_text("phash");
    d.status = geteilt(z.utf8("status"), {&STATUS_NEU, &STATUS_EINSORTIERT, &STATUS_LOESCHEN});
    return d;
}

Quelle Quelle::aus(const Abfrage& z) {
    return {z.ganz("id"), z.text("path"), static_cast<int>(z.ganz("recursive"))};
}

}  // namespace zv::index
