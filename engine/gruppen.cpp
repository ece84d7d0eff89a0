#include "engine/gruppen_intern.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

#include "engine/fehler.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog_intern.h"
#include "engine/rang_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

bool nutzbar(const std::optional<QString>& wert) { return wert && !wert->isEmpty() && *wert != u"-"; }

// Union-find over positions. Each root also carries the largest distance of
// the pairs linked into its set (-1: none), so no pair has to be kept.
class Mengen {
public:
    explicit Mengen(qsizetype n) : eltern_(static_cast<std::size_t>(n)), weit_(static_cast<std::size_t>(n), -1) {
        std::iota(eltern_.begin(), eltern_.end(), 0);
    }
    int wurzel(int i) {
        while (eltern_[i] != i) {
            eltern_[i] = eltern_[eltern_[i]];
            i = eltern_[i];
        }
        return i;
    }
    void verbinden(int a, int b, int abstand = -1) {
        const int ra = wurzel(a), rb = wurzel(b);
        const int weit = std::max({weit_[ra], weit_[rb], abstand});
        if (ra != rb) eltern_[rb] = ra;
        weit_[ra] = weit;
    }
    int weit(int wurzel) const { return weit_[wurzel]; }

private:
    std::vector<int> eltern_;
    std::vector<int> weit_;
};

inline unsigned block(quint64 x, int k) { return static_cast<unsigned>(x >> (16 * k)) & 0xFFFFu; }

using Melden = std::function<void(qsizetype, qsizetype, int)>;

void alle_paare(const std::vector<quint64>& werte, const std::vector<qsizetype>& erste, int max_abstand,
                const Melden& paar) {
    for (std::size_t i = 0; i < werte.size(); ++i)
        for (std::size_t j = i + 1; j < werte.size(); ++j) {
            const int d = std::popcount(werte[i] ^ werte[j]);
            if (d <= max_abstand) paar(erste[i], erste[j], d);
        }
}

// Multi-index search: two hashes at most d bits apart agree within d/4 bits
// in at least one of their four 16-bit blocks. For each block the hashes are
// bucketed by block value, and each bucket is compared with itself and with
// the buckets whose value differs in at most d/4 bits; walking the buckets in
// order keeps both sides in the cache. A pair is taken only in the first
// block where it is close enough, so it is reported once.
void block_suche(const std::vector<quint64>& werte, const std::vector<qsizetype>& erste, int max_abstand,
                 const Melden& paar) {
    const int r = max_abstand / 4;
    std::vector<unsigned> masken;
    for (unsigned m = 1; m <= 0xFFFFu; ++m)
        if (std::popcount(m) <= r) masken.push_back(m);

    const int u = static_cast<int>(werte.size());
    std::vector<int> anfang(65537);
    std::vector<int> nummer(static_cast<std::size_t>(u));
    std::vector<quint64> wert(static_cast<std::size_t>(u));
    std::vector<int> frei(65536);

    for (int k = 0; k < 4; ++k) {
        std::fill(anfang.begin(), anfang.end(), 0);
        for (int i = 0; i < u; ++i) ++anfang[block(werte[i], k) + 1];
        std::partial_sum(anfang.begin(), anfang.end(), anfang.begin());
        std::copy(anfang.begin(), anfang.end() - 1, frei.begin());
        for (int i = 0; i < u; ++i) {
            const int stelle = frei[block(werte[i], k)]++;
            nummer[stelle] = i;
            wert[stelle] = werte[i];
        }

        // Rare: a pair within the threshold. Taken only in the first block where it is close enough.
        auto treffer = [&](int p, int q, quint64 z) {
            for (int kk = 0; kk < k; ++kk)
                if (std::popcount(block(z, kk)) <= r) return;
            const int a = nummer[p], b = nummer[q];
            paar(erste[std::min(a, b)], erste[std::max(a, b)], std::popcount(z));
        };
        auto vergleichen = [&](int p, int q0, int q1) {
            const quint64 x = wert[p];
            for (int q = q0; q < q1; ++q)
                if (const quint64 z = x ^ wert[q]; std::popcount(z) <= max_abstand) treffer(p, q, z);
        };
        for (unsigned v = 0; v <= 0xFFFFu; ++v) {
            const int a0 = anfang[v], a1 = anfang[v + 1];
            if (a0 == a1) continue;
            for (int p = a0; p < a1; ++p) vergleichen(p, p + 1, a1);
            for (const unsigned m : masken) {
                const unsigned w = v ^ m;
                if (w < v) continue;  // that pair of buckets was compared from w
                for (int p = a0; p < a1; ++p) vergleichen(p, anfang[w], anfang[w + 1]);
            }
        }
    }
}

}  // namespace

std::optional<quint64> _hash_wert(const QString& text) {
    if (text.size() != 16) return std::nullopt;
    quint64 wert = 0;
    for (const QChar c : text) {
        const char16_t z = c.unicode();
        unsigned ziffer;
        if (z >= u'0' && z <= u'9')
            ziffer = z - u'0';
        else if (z >= u'a' && z <= u'f')
            ziffer = z - u'a' + 10;
        else if (z >= u'A' && z <= u'F')
            ziffer = z - u'A' + 10;
        else
            return std::nullopt;
        wert = (wert << 4) | ziffer;
    }
    return wert;
}

void _aehnliche_paare(const std::vector<quint64>& hashes, int max_abstand, const Melden& paar) {
    if (max_abstand <= 0 || hashes.size() < 2) return;
    max_abstand = std::min(max_abstand, 64);

    // Equal hashes collapse onto their first position.
    std::vector<qsizetype> folge(hashes.size());
    std::iota(folge.begin(), folge.end(), 0);
    std::sort(folge.begin(), folge.end(), [&](qsizetype a, qsizetype b) {
        return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b;
    });
    std::vector<quint64> werte;
    std::vector<qsizetype> erste;
    for (const qsizetype p : folge) {
        if (!werte.empty() && werte.back() == hashes[p]) {
            paar(erste.back(), p, 0);
            continue;
        }
        werte.push_back(hashes[p]);
        erste.push_back(p);
    }
    if (werte.size() < 2) return;
    // From 16 bits on a block may differ in 4 bits or more, and the pairs found
    // grow with the square of the collection anyway.
    if (max_abstand >= 16)
        alle_paare(werte, erste, max_abstand, paar);
    else
        block_suche(werte, erste, max_abstand, paar);
}

QList<Gruppe> _gruppieren(const QList<Datei>& zeilen, const QString& art, int max_abstand) {
    const int n = static_cast<int>(zeilen.size());
    Mengen mengen(n);

    QHash<QString, int> nach_sha;
    for (int i = 0; i < n; ++i) {
        if (!nutzbar(zeilen[i].sha256)) continue;
        const auto it = nach_sha.constFind(*zeilen[i].sha256);
        if (it == nach_sha.constEnd())
            nach_sha.insert(*zeilen[i].sha256, i);
        else
            mengen.verbinden(it.value(), i);
    }

    if (art == ART_BILD && max_abstand > 0) {
        std::vector<int> mit;
        for (int i = 0; i < n; ++i)
            if (nutzbar(zeilen[i].phash)) mit.push_back(i);
        if (mit.size() > 1) {
            std::vector<quint64> hashes;
            hashes.reserve(mit.size());
            for (const int i : mit) {
                const std::optional<quint64> h = _hash_wert(*zeilen[i].phash);
                if (!h)
                    throw UngueltigFehler(sprache::t(QStringLiteral("Ungültiger Bildabdruck „{wert}“ bei {pfad}"),
                                                     {{QStringLiteral("wert"), *zeilen[i].phash},
                                                      {QStringLiteral("pfad"), pfad::nativ(zeilen[i].path)}}));
                hashes.push_back(*h);
            }
            _aehnliche_paare(hashes, max_abstand, [&](qsizetype a, qsizetype b, int d) {
                mengen.verbinden(mit[static_cast<std::size_t>(a)], mit[static_cast<std::size_t>(b)], d);
            });
        }
    }

    // Buckets in the order of their smallest positions, positions ascending.
    std::vector<int> wurzel(static_cast<std::size_t>(n)), anzahl(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) ++anzahl[wurzel[i] = mengen.wurzel(i)];
    std::vector<int> fach_von(static_cast<std::size_t>(n), -1);
    std::vector<std::vector<int>> faecher;
    for (int i = 0; i < n; ++i) {
        const int w = wurzel[i];
        if (anzahl[w] < 2) continue;
        if (fach_von[w] < 0) {
            fach_von[w] = static_cast<int>(faecher.size());
            faecher.emplace_back();
        }
        faecher[fach_von[w]].push_back(i);
    }

    QList<Gruppe> ergebnis;
    ergebnis.reserve(static_cast<qsizetype>(faecher.size()));
    for (const std::vector<int>& fach : faecher) {
        Gruppe g;
        const QString erste_sha = zeilen[fach.front()].sha256.value_or(QString());
        g.exakt = nutzbar(erste_sha) && std::all_of(fach.begin(), fach.end(), [&](int i) {
                      return zeilen[i].sha256.value_or(QString()) == erste_sha;
                  });

        std::vector<Rang> schluessel;
        schluessel.reserve(fach.size());
        for (const int i : fach) schluessel.push_back(_rang(zeilen[i], g.exakt));
        std::vector<std::size_t> folge(fach.size());
        std::iota(folge.begin(), folge.end(), 0);
        std::stable_sort(folge.begin(), folge.end(),
                         [&](std::size_t a, std::size_t b) { return schluessel[a] < schluessel[b]; });

        QSet<QString> gesehen;
        for (const std::size_t k : folge) {
            GruppenDatei d;
            static_cast<Datei&>(d) = zeilen[fach[k]];
            if (nutzbar(d.sha256)) {
                d.kopie = gesehen.contains(*d.sha256);
                gesehen.insert(*d.sha256);
            }
            g.dateien.append(std::move(d));
        }
        g.abstand = g.exakt ? 0 : std::max(0, mengen.weit(wurzel[fach.front()]));
        ergebnis.append(std::move(g));
    }

    auto frei = [](const Gruppe& g) {
        qint64 summe = 0;
        for (qsizetype i = 1; i < g.dateien.size(); ++i) summe += g.dateien[i].size;
        return summe;
    };
    std::vector<qint64> freie(static_cast<std::size_t>(ergebnis.size()));
    for (qsizetype i = 0; i < ergebnis.size(); ++i) freie[i] = frei(ergebnis[i]);
    std::vector<qsizetype> folge(static_cast<std::size_t>(ergebnis.size()));
    std::iota(folge.begin(), folge.end(), 0);
    std::stable_sort(folge.begin(), folge.end(), [&](qsizetype a, qsizetype b) {
        if (ergebnis[a].exakt != ergebnis[b].exakt) return ergebnis[a].exakt;
        return freie[a] > freie[b];
    });
    QList<Gruppe> geordnet;
    geordnet.reserve(ergebnis.size());
    for (const qsizetype i : folge) geordnet.append(std::move(ergebnis[i]));
    return geordnet;
}

void _sha_nachholen(Verbindung& con, QList<Datei>& zeilen, int hoechstens) {
    QHash<qint64, int> fach_von;
    std::vector<std::vector<qsizetype>> faecher;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const auto it = fach_von.constFind(zeilen[i].size);
        if (it != fach_von.constEnd()) {
            faecher[it.value()].push_back(i);
        } else {
            fach_von.insert(zeilen[i].size, static_cast<int>(faecher.size()));
            faecher.push_back({i});
        }
    }
    std::vector<qsizetype> offen;
    for (const auto& fach : faecher)
        if (fach.size() > 1)
            for (const qsizetype i : fach)
                if (!nutzbar(zeilen[i].sha256)) offen.push_back(i);
    if (offen.empty()) return;

    // Every file is read before the first write: reading thousands of files
    // must not keep the write lock from the checksum pass.
    std::vector<std::pair<qsizetype, QString>> neu;
    const std::size_t grenze = std::min(offen.size(), static_cast<std::size_t>(std::max(hoechstens, 0)));
    for (std::size_t k = 0; k < grenze; ++k) {
        try {
            neu.emplace_back(offen[k], _sha256(zeilen[offen[k]].path));
        } catch (const DateisystemFehler&) {
            // Vanished or unreadable: keeps its value and is tried again next time.
        }
    }

    const bool eigene = !con.in_transaktion();
    try {
        for (const auto& [i, sha] : neu) con.ausfuehren("UPDATE files SET sha256=? WHERE id=?", {sha, zeilen[i].id});
        con.commit();
    } catch (...) {
        // A failed write or commit must not leave the lock held.
        if (eigene) _still_zurueckrollen(con);
        throw;
    }
    for (const auto& [i, sha] : neu) zeilen[i].sha256 = sha;
}

QList<Gruppe> gruppen(Verbindung& con, const QString& art, int max_abstand, const QString& ordner) {
    QList<Datei> zeilen;
    {
        Abfrage a = con.abfrage("SELECT * FROM files WHERE kind=? AND status IN ('neu','einsortiert')", {art});
        while (a.naechste()) zeilen.append(Datei::aus(a));
    }
    if (!ordner.isEmpty()) {
        QString vorne = pfad::falten(pfad::normalisieren(ordner));
        while (vorne.endsWith(pfad::TRENNER)) vorne.chop(1);
        vorne += pfad::TRENNER;
        QList<Datei> drin;
        for (Datei& z : zeilen)
            if (pfad::falten(z.path).startsWith(vorne)) drin.append(std::move(z));
        zeilen = std::move(drin);
        _sha_nachholen(con, zeilen);
    }
    return _gruppieren(zeilen, art, max_abstand);
}

}  // namespace zv::index
