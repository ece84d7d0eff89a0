#include "engine/datensaetze.h"

#include "engine/katalog.h"

namespace zv::index {

Datei Datei::aus(const Abfrage& z) {
    Datei d;
    d.id = z.ganz("id");
    d.source_id = z.opt_ganz("source_id");
    d.path = z.text("path");
    d.size = z.ganz("size");
    d.mtime = z.zahl("mtime");
    d.kind = z.text("kind");
    d.taken_at = z.opt_text("taken_at");
    d.date_source = z.opt_text("date_source");
    d.width = z.opt_ganz("width");
    d.height = z.opt_ganz("height");
    d.duration = z.opt_zahl("duration");
    d.sha256 = z.opt_text("sha256");
    d.phash = z.opt_text("phash");
    d.status = z.text("status");
    return d;
}

Quelle Quelle::aus(const Abfrage& z) {
    return {z.ganz("id"), z.text("path"), static_cast<int>(z.ganz("recursive"))};
}

}  // namespace zv::index
