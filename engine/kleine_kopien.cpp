/*
 * Walks one group of similar images in its given order and measures each file against the first,
 * which is never proposed itself. A file goes either as a byte-identical double of one already
 * kept, or as a reduced copy that passes the pixel, shape and day tests in turn. Failing a test
 * keeps the file and records its digest, so the order of the group affects the result.
 */
#include "engine/kleine_kopien.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace zv::index {

namespace {

bool nutzbar(const std::optional<QString>& sha) { return sha && !sha->isEmpty() && *sha != u"-"; }

// A missing or unreadable date gives an invalid QDate, and the day test then keeps the file.
QDate tag(const std::optional<QString>& taken_at) {
    if (!taken_at) return {};
    return QDate::fromString(taken_at->left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QSet<qint64> kleine_kopien(const Gruppe& g, double anteil, int tage, double toleranz) {
    QSet<qint64> weg;
    if (g.exakt || g.dateien.size() < 2) return weg;
    const GruppenDatei& best = g.dateien.front();
    const qint64 bw = best.width.value_or(0), bh = best.height.value_or(0);
    if (bw == 0 || bh == 0) return weg;
    const double verhaeltnis = static_cast<double>(bw) / static_cast<double>(bh);
    // For a best image of 4000 x 3000 and 0.6 the limit is 7,200,000 pixels.
    const double grenze = static_cast<double>(bw * bh) * anteil;
    const QDate best_tag = tag(best.taken_at);

    QSet<QString> behalten;
    if (nutzbar(best.sha256)) behalten.insert(*best.sha256);
    // A file that stays makes later byte-identical copies of it removable.
    auto bleibt = [&](const GruppenDatei& f) {
        if (f.sha256) behalten.insert(*f.sha256);
    };

    for (qsizetype i = 1; i < g.dateien.size(); ++i) {
        const GruppenDatei& f = g.dateien[i];
        // Another path of a file that stays (a hard link, a folder reached
        // twice) is that file: the group does not flag it as a copy.
        if (nutzbar(f.sha256) && behalten.contains(*f.sha256) && f.kopie) {
            weg.insert(f.id);
            continue;
        }
        const qint64 w = f.width.value_or(0), h = f.height.value_or(0);
        if (w == 0 || h == 0 || static_cast<double>(w * h) > grenze) {
            bleibt(f);
            continue;
        }
        const double r = static_cast<double>(w) / static_cast<double>(h);
        // With a best ratio of 1.333, a 1500 x 2000 file is off by 0.44 as it lies but by 0 when
        // turned, so it passes.
        const double quer = std::abs(r - verhaeltnis) / verhaeltnis;
        const double hoch = std::abs(static_cast<double>(h) / static_cast<double>(w) - verhaeltnis) / verhaeltnis;
        if (quer > toleranz && hoch > toleranz) {
            bleibt(f);
            continue;
        }
        const QDate f_tag = tag(f.taken_at);
        if (!best_tag.isValid() || !f_tag.isValid() || std::abs(best_tag.daysTo(f_tag)) > tage) {
            bleibt(f);
            continue;
        }
        weg.insert(f.id);
    }
    return weg;
}

}  // namespace zv::index
