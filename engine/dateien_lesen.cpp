// The grid's rows in capture order, and the pass over the whole table behind
// a large set of them, read in ranges of ids side by side.

#include <sqlite3.h>

#include <algorithm>
#include <queue>
#include <vector>

#include "engine/abfragen_intern.h"
#include "engine/katalog.h"
#include "engine/verteilt_intern.h"

namespace zv::index {

int _sql_vergleich(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        // Surrogates stand for code points above every unit from U+E000 up.
        if (x >= 0xD800 && y >= 0xD800) {
            x = static_cast<char16_t>(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = static_cast<char16_t>(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

namespace {

// "YYYY-MM-DDTHH:MM:SS" as the number YYYYMMDDHHMMSS, which orders like the
// text; -1 for any other text, which is then compared as text.
qint64 zeit_zahl(const std::optional<QString>& t) {
    if (!t || t->size() != 19) return -1;
    qint64 n = 0;
    for (qsizetype i = 0; i < 19; ++i) {
        const char16_t c = (*t)[i].unicode();
        const char16_t soll = i == 4 || i == 7 ? u'-' : i == 10 ? u'T' : i == 13 || i == 16 ? u':' : 0;
        if (soll) {
            if (c != soll) return -1;
        } else if (c < u'0' || c > u'9') {
            return -1;
        } else {
            n = n * 10 + (c - u'0');
        }
    }
    return n;
}

// Sorting places, not records: a record is large to move. Capture times of
// the usual form compare as numbers. Below U+D800 UTF-16 units order like
// code points, so Qt's fast comparison serves for every pair of texts unless
// one of them holds such a unit.
struct Platz {
    qint64 zeit;
    Datei* d;
    bool hoch;
};

bool vor(const Platz& x, const Platz& y) {
    const Datei& a = *x.d;
    const Datei& b = *y.d;
    const auto vergleich = [&](QStringView s, QStringView t) {
        return x.hoch || y.hoch ? _sql_vergleich(s, t) : s.compare(t);
    };
    if (x.zeit >= 0 && y.zeit >= 0) {
        if (x.zeit != y.zeit) return x.zeit < y.zeit;
    } else {
        if (a.taken_at.has_value() != b.taken_at.has_value()) return !a.taken_at;  // NULL first, as in SQL
        if (a.taken_at)
            if (const int c = vergleich(*a.taken_at, *b.taken_at)) return c < 0;
    }
    return vergleich(a.path, b.path) < 0;
}

// The places of the list's records, in list order.
std::vector<Platz> plaetze_von(QList<Datei>& liste) {
    const auto hat_hohe = [](QStringView t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 0xD800; });
    };
    std::vector<Platz> plaetze;
    plaetze.reserve(static_cast<std::size_t>(liste.size()));
    for (Datei& d : liste)
        plaetze.push_back({zeit_zahl(d.taken_at), &d, hat_hohe(d.path) || (d.taken_at && hat_hohe(*d.taken_at))});
    return plaetze;
}

QList<Datei> lesen(Abfrage a) {
    QList<Datei> liste;
    while (a.naechste()) liste.append(Datei::aus(a));
    return liste;
}

// Below this many ids a range is not worth a connection of its own.
constexpr qint64 IDS_JE_TEIL = 2048;

// Counts the commits of every other connection since this one opened.
qint64 datenstand(Verbindung& con) {
    Abfrage a = con.abfrage("PRAGMA data_version");
    return a.naechste() ? a.ganz("data_version") : -1;
}

// Orders the list like _nach_aufnahme_ordnen, moving the records within it:
// for a range that fits a core's cache, cheaper than filling a new list.
// Returns the places of the ordered list.
std::vector<Platz> an_ort_ordnen(QList<Datei>& liste) {
    std::vector<Platz> plaetze = plaetze_von(liste);
    std::sort(plaetze.begin(), plaetze.end(), vor);
    Datei* const basis = liste.data();
    std::vector<qsizetype> von(plaetze.size());  // the place i takes its record from; i itself once done
    for (std::size_t i = 0; i < plaetze.size(); ++i) von[i] = plaetze[i].d - basis;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (von[static_cast<std::size_t>(i)] == i) continue;
        Datei erste = std::move(basis[i]);
        for (qsizetype j = i;;) {
            const qsizetype k = von[static_cast<std::size_t>(j)];
            von[static_cast<std::size_t>(j)] = j;
            if (k == i) {
                basis[j] = std::move(erste);
                break;
            }
            basis[j] = std::move(basis[k]);
            j = k;
        }
    }
    for (std::size_t i = 0; i < plaetze.size(); ++i) plaetze[i].d = basis + i;
    return plaetze;
}

}  // namespace

void _nach_aufnahme_ordnen(QList<Datei>& liste) {
    std::vector<Platz> plaetze = plaetze_von(liste);
    std::sort(plaetze.begin(), plaetze.end(), vor);
    QList<Datei> geordnet;
    geordnet.reserve(liste.size());
    for (const Platz& p : plaetze) geordnet.append(std::move(*p.d));
    liste = std::move(geordnet);
}

QList<Datei> _tabellen_durchgang(Verbindung& con, const QString& bedingung, const QVariantList& werte, int teile,
                                 const std::function<void()>& nach_teilen) {
    const QByteArray rumpf = "SELECT * FROM files NOT INDEXED WHERE " + bedingung.toUtf8();
    const auto am_stueck = [&] {
        QList<Datei> liste = lesen(con.abfrage(rumpf.constData(), werte));
        _nach_aufnahme_ordnen(liste);
        return liste;
    };
    // Other connections see neither rows this one has not committed nor a
    // catalogue that exists in memory only.
    const char* datei = sqlite3_db_filename(con.roh(), "main");
    if (con.in_transaktion() || !datei || !*datei) return am_stueck();
    const qint64 stand = datenstand(con);
    qint64 erste = 0, letzte = -1;
    {
        Abfrage a = con.abfrage("SELECT MIN(id) AS a, MAX(id) AS b FROM files");
        if (a.naechste() && !a.ist_null("a")) {
            erste = a.ganz("a");
            letzte = a.ganz("b");
        }
    }
    const qint64 ids = letzte - erste + 1;
    if (teile <= 0) teile = static_cast<int>(std::clamp<qint64>(ids / IDS_JE_TEIL, 1, 2 * _verteilt_threads()));
    teile = static_cast<int>(std::min<qint64>(teile, std::max<qint64>(ids, 1)));
    if (teile <= 1) return am_stueck();

    const QString pfad = QString::fromUtf8(datei);
    const QByteArray sql = rumpf + " AND id>=? AND id<?";
    const auto grenze = [&](int t) { return erste + ids * t / teile; };
    std::vector<QList<Datei>> zeilen(static_cast<std::size_t>(teile));
    std::vector<std::vector<Platz>> plaetze(static_cast<std::size_t>(teile));
    _verteilt(teile, [&](int t) {
        Verbindung eigene(pfad);
        QVariantList w = werte;
        w << grenze(t) << grenze(t + 1);
        auto& z = zeilen[static_cast<std::size_t>(t)];
        z = lesen(eigene.abfrage(sql.constData(), w));
        // Ordered here, where the range is still in this core's cache, the
        // merge below reads each range front to back.
        plaetze[static_cast<std::size_t>(t)] = an_ort_ordnen(z);
    });
    if (nach_teilen) nach_teilen();
    // Each range (and the span of ids) was read in a transaction of its own:
    // a commit in between could have left them showing different states, so
    // the table is read again in one statement.
    if (datenstand(con) != stand) return am_stueck();

    // The ranges merged, each record moved once into its final place.
    qsizetype n = 0;
    for (const auto& z : zeilen) n += z.size();
    QList<Datei> liste;
    liste.reserve(n);
    using Kopf = std::pair<std::vector<Platz>::const_iterator, std::vector<Platz>::const_iterator>;
    const auto spaeter = [](const Kopf& a, const Kopf& b) { return vor(*b.first, *a.first); };
    std::priority_queue<Kopf, std::vector<Kopf>, decltype(spaeter)> koepfe(spaeter);
    for (const auto& p : plaetze)
        if (!p.empty()) koepfe.push({p.begin(), p.end()});
    while (!koepfe.empty()) {
        Kopf k = koepfe.top();
        koepfe.pop();
        liste.append(std::move(*k.first->d));
        if (++k.first != k.second) koepfe.push(k);
    }
    return liste;
}

}  // namespace zv::index
