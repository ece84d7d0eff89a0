#include "engine/rang_intern.h"

#include <algorithm>
#include <optional>

#include "platform/pfad.h"

namespace zv::index {

const QRegularExpression _RE_SAMMELORDNER{
    QStringLiteral("neuer ordner|new folder|noch zu sortieren|download|unsortiert|kopie|copy|/sent/|whatsapp|backup|temp"),
    QRegularExpression::CaseInsensitiveOption};

std::pair<int, int> _ordner_guete(const QString& pfad) {
    // Threads ranking at once would all count references on one shared
    // pattern with every match; each keeps a compiled copy of its own.
    thread_local const QRegularExpression sammelordner(_RE_SAMMELORDNER.pattern(), _RE_SAMMELORDNER.patternOptions());
    // Files of a group often share their folder: its answer is kept.
    thread_local std::optional<QString> letzter;
    thread_local std::pair<int, int> antwort;
    const QString ordner = pfad::eltern(pfad);
    if (ordner != letzter) {
        const int sammel = (ordner + pfad::TRENNER).contains(sammelordner) ? 1 : 0;
        antwort = {sammel, -static_cast<int>(ordner.count(pfad::TRENNER))};
        letzter = ordner;
    }
    return antwort;
}

Rang _rang(const Datei& f, bool exakt) {
    const qint64 pixel = f.width.value_or(0) * f.height.value_or(0);
    const qint64 nicht_sortiert = f.status == STATUS_EINSORTIERT ? 0 : 1;
    const qint64 nicht_exif = f.date_source == QUELLE_EXIF ? 0 : 1;
    const auto [sammel, tiefe] = _ordner_guete(f.path);
    Rang r;
    r.mtime = f.mtime;
    if (exakt) {
        r.zahlen = {nicht_sortiert, sammel, tiefe, nicht_exif, 0, 0};
        r.pfad = f.path;
    } else {
        r.zahlen = {-pixel, -f.size, nicht_sortiert, nicht_exif, sammel, tiefe};
    }
    return r;
}

namespace {
// UTF-16 units rearranged so that their order is the order of the code points
// they belong to: surrogates move above U+FFFF's units.
inline char16_t ordnungs_einheit(char16_t c) {
    if (c >= 0xE000) return static_cast<char16_t>(c - 0x800);
    if (c >= 0xD800) return static_cast<char16_t>(c + 0x2000);
    return c;
}
}  // namespace

int codepunkt_vergleich(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return ordnungs_einheit(x) < ordnungs_einheit(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool operator<(const Rang& a, const Rang& b) {
    if (a.zahlen != b.zahlen) return a.zahlen < b.zahlen;
    if (a.mtime != b.mtime) return a.mtime < b.mtime;
    return codepunkt_vergleich(a.pfad, b.pfad) < 0;
}

bool operator==(const Rang& a, const Rang& b) {
    return a.zahlen == b.zahlen && a.mtime == b.mtime && a.pfad == b.pfad;
}

}  // namespace zv::index
