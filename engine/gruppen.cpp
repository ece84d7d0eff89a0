#include "engine/gruppen_intern.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>

#include "engine/fehler.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog_intern.h"
#include "engine/rang_intern.h"
#include "engine/verteilt_intern.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

bool nutzbar(const std::optional<QString>& wert) { return wert && !wert->isEmpty() && *wert != u"-"; }

// A regular file with the row's size and time (within the microsecond the catalogue keeps).
bool wie_im_katalog(const QString& pfad, qint64 size, double mtime) {
    const auto info = platform::datei_info(pfad);
    return info && info->ist_datei && info->size == size && std::abs(info->mtime - mtime) <= 1e-6;
}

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

struct Paar {
    qsizetype a, b;
    int abstand;
};

// Hands the pairs of each part on in part order: the order of one thread.
void melden(const std::vector<std::vector<Paar>>& teile, const Melden& paar) {
    for (const std::vector<Paar>& teil : teile)
        for (const Paar& p : teil) paar(p.a, p.b, p.abstand);
}

// Cuts the buckets bounded by `anfang` (ascending, the last bound the total)
// into n runs of whole buckets holding about the same number of items: run t
// is the buckets von[t] … von[t+1]-1.
std::vector<int> laeufe(const std::vector<int>& anfang, int n) {
    std::vector<int> von{0};
    for (int t = 1; t < n; ++t) {
        const auto it =
            std::lower_bound(anfang.begin(), anfang.end() - 1, static_cast<int>(qint64(anfang.back()) * t / n));
        von.push_back(std::max(von.back(), static_cast<int>(it - anfang.begin())));
    }
    von.push_back(static_cast<int>(anfang.size()) - 1);
    return von;
}

// Stable counting sorts of the positions 0 … n-1, one by each of `m` 16-bit
// keys, on a few threads: each run of positions is counted and placed on its
// own, into its share of every bucket, so the places are those of one pass
// in order. schluessel(k, i) is key k of position i, legen(k, i, stelle)
// puts position i at its place in sort k; returns the 65,537 bucket bounds
// of each sort.
template <class Schluessel, class Legen>
std::vector<std::vector<int>> faechern(int n, int m, const Schluessel& schluessel, const Legen& legen) {
    constexpr int K = 0x10000;
    const int n_stuecke = std::clamp(n / 65536, 1, 8);
    const auto von = [&](int t) { return static_cast<int>(qint64(n) * t / n_stuecke); };
    // frei[k * n_stuecke + t]: counts, then next places, of run t in sort k.
    std::vector<std::vector<int>> frei(static_cast<std::size_t>(m * n_stuecke), std::vector<int>(K, 0));
    _verteilt(m * n_stuecke, [&](int a) {
        const int k = a / n_stuecke, t = a % n_stuecke;
        int* const z = frei[static_cast<std::size_t>(a)].data();
        for (int i = von(t); i < von(t + 1); ++i) ++z[schluessel(k, i)];
    });
    std::vector<std::vector<int>> anfang(static_cast<std::size_t>(m), std::vector<int>(K + 1));
    for (int k = 0; k < m; ++k) {
        int stelle = 0;
        for (int v = 0; v < K; ++v) {
            anfang[k][v] = stelle;
            for (int t = 0; t < n_stuecke; ++t)
                stelle += std::exchange(frei[static_cast<std::size_t>(k * n_stuecke + t)][v], stelle);
        }
        anfang[k][K] = stelle;
    }
    _verteilt(m * n_stuecke, [&](int a) {
        const int k = a / n_stuecke, t = a % n_stuecke;
        int* const z = frei[static_cast<std::size_t>(a)].data();
        for (int i = von(t); i < von(t + 1); ++i) legen(k, i, z[schluessel(k, i)]++);
    });
    return anfang;
}

void alle_paare(const std::vector<quint64>& werte, const std::vector<qsizetype>& erste, int max_abstand,
                const Melden& paar) {
    // Rows of a, cut so that each part holds about the same number of comparisons.
    const std::size_t m = werte.size();
    const int n_teile = static_cast<int>(std::min<std::size_t>(64, m - 1));
    std::vector<std::size_t> grenze{0};
    for (int t = 1; t < n_teile; ++t) {
        const double anteil = 1.0 - std::sqrt(1.0 - static_cast<double>(t) / n_teile);
        grenze.push_back(std::max(grenze.back(), static_cast<std::size_t>(anteil * static_cast<double>(m))));
    }
    grenze.push_back(m);
    std::vector<std::vector<Paar>> teile(static_cast<std::size_t>(n_teile));
    _verteilt(n_teile, [&](int t) {
        std::vector<Paar>& aus = teile[static_cast<std::size_t>(t)];
        for (std::size_t i = grenze[t]; i < grenze[t + 1]; ++i)
            for (std::size_t j = i + 1; j < m; ++j) {
                const int d = std::popcount(werte[i] ^ werte[j]);
                if (d <= max_abstand) aus.push_back({erste[i], erste[j], d});
            }
    });
    melden(teile, paar);
}

// Multi-index search: two hashes at most d bits apart agree within d/4 bits
// in at least one of their four 16-bit blocks. For each block the hashes are
// bucketed by block value, and each bucket is compared with itself and with
// the buckets whose value differs in at most d/4 bits; walking the buckets in
// order keeps both sides in the cache. A pair is taken only in the first
// block where it is close enough, so it is reported once. The four blocks and
// runs of buckets go to several threads; their pairs are handed on in block
// and bucket order. `werte` ascending.
void block_suche(const std::vector<quint64>& werte, const std::vector<qsizetype>& erste, int max_abstand,
                 const Melden& paar) {
    const int r = max_abstand / 4;
    std::vector<unsigned> masken;
    for (unsigned m = 1; m <= 0xFFFFu; ++m)
        if (std::popcount(m) <= r) masken.push_back(m);

    const int u = static_cast<int>(werte.size());
    struct Faecher {
        std::vector<int> anfang;
        std::unique_ptr<int[]> nummer;  // left uninitialised: every place is written once
        std::unique_ptr<quint64[]> eigene;
        const quint64* wert = nullptr;
        std::vector<int> von;  // first bucket of each run
    };
    std::array<Faecher, 4> faecher;
    // Runs of buckets holding about the same number of hashes.
    const int n_teile = std::clamp(u / 64, 1, 256);
    for (int k = 0; k < 3; ++k) {
        Faecher& f = faecher[static_cast<std::size_t>(k)];
        f.nummer.reset(new int[static_cast<std::size_t>(u)]);
        f.eigene.reset(new quint64[static_cast<std::size_t>(u)]);
        f.wert = f.eigene.get();
    }
    std::vector<std::vector<int>> grenzen = faechern(
        u, 3, [&](int k, int i) { return block(werte[i], k); },
        [&](int k, int i, int stelle) {
            faecher[static_cast<std::size_t>(k)].nummer[stelle] = i;
            faecher[static_cast<std::size_t>(k)].eigene[stelle] = werte[i];
        });
    for (int k = 0; k < 3; ++k) {
        Faecher& f = faecher[static_cast<std::size_t>(k)];
        f.anfang = std::move(grenzen[static_cast<std::size_t>(k)]);
        f.von = laeufe(f.anfang, n_teile);
    }
    {
        // The values come ascending, so the top block's buckets are runs of them as they lie.
        Faecher& f = faecher[3];
        f.anfang.assign(65537, 0);
        for (int i = 0; i < u; ++i) ++f.anfang[block(werte[i], 3) + 1];
        std::partial_sum(f.anfang.begin(), f.anfang.end(), f.anfang.begin());
        f.wert = werte.data();
        f.von = laeufe(f.anfang, n_teile);
    }

    std::vector<std::vector<Paar>> teile(static_cast<std::size_t>(4 * n_teile));
    _verteilt(4 * n_teile, [&](int aufgabe) {
        const int k = aufgabe / n_teile, t = aufgabe % n_teile;
        const Faecher& f = faecher[static_cast<std::size_t>(k)];
        const int* const anfang = f.anfang.data();
        const int* const nummer = f.nummer.get();
        const quint64* const wert = f.wert;
        const int grenze = max_abstand;
        std::vector<Paar>& aus = teile[static_cast<std::size_t>(aufgabe)];
        // Rare: a pair within the threshold. Taken only in the first block where it is close enough.
        const auto treffer = [&](int p, int q, quint64 z) {
            for (int kk = 0; kk < k; ++kk)
                if (std::popcount(block(z, kk)) <= r) return;
            const int a = nummer ? nummer[p] : p, b = nummer ? nummer[q] : q;
            aus.push_back({erste[std::min(a, b)], erste[std::max(a, b)], std::popcount(z)});
        };
        const auto vergleichen = [&](int p, int q0, int q1) {
            const quint64 x = wert[p];
            for (int q = q0; q < q1; ++q)
                if (const quint64 z = x ^ wert[q]; std::popcount(z) <= grenze) treffer(p, q, z);
        };
        for (unsigned v = f.von[t]; v < static_cast<unsigned>(f.von[t + 1]); ++v) {
            const int a0 = anfang[v], a1 = anfang[v + 1];
            if (a0 == a1) continue;
            for (int p = a0; p < a1; ++p) vergleichen(p, p + 1, a1);
            for (const unsigned m : masken) {
                const unsigned w = v ^ m;
                if (w < v) continue;  // that pair of buckets was compared from w
                for (int p = a0; p < a1; ++p) vergleichen(p, anfang[w], anfang[w + 1]);
            }
        }
    });
    melden(teile, paar);
}

// Equal hashes collapse onto their first position: `werte` the distinct
// values ascending, `erste` the first position of each, and each repeat
// reported with that position, in the order of (value, position). The
// entries are bucketed by their top 16 bits, and runs of buckets are sorted
// and collapsed on several threads.
void verdichten(const std::vector<quint64>& hashes, std::vector<quint64>& werte, std::vector<qsizetype>& erste,
                const Melden& paar) {
    struct Eintrag {
        quint64 wert;
        qsizetype stelle;
        bool operator<(const Eintrag& b) const { return wert != b.wert ? wert < b.wert : stelle < b.stelle; }
    };
    const int n = static_cast<int>(hashes.size());
    const std::unique_ptr<Eintrag[]> a(new Eintrag[static_cast<std::size_t>(n)]);
    const std::vector<int> anfang = faechern(
        n, 1, [&](int, int i) { return static_cast<unsigned>(hashes[i] >> 48); },
        [&](int, int i, int stelle) { a[stelle] = {hashes[i], i}; })[0];
    const std::vector<int> von = laeufe(anfang, std::clamp(n / 16384, 1, 64));
    const int n_laeufe = static_cast<int>(von.size()) - 1;
    // Each run keeps its distinct entries at its front, up to bis[t].
    std::vector<int> bis(static_cast<std::size_t>(n_laeufe));
    std::vector<std::vector<std::pair<qsizetype, qsizetype>>> wiederholt(static_cast<std::size_t>(n_laeufe));
    _verteilt(n_laeufe, [&](int t) {
        const int lo = anfang[von[t]], hi = anfang[von[t + 1]];
        for (int v = von[t]; v < von[t + 1]; ++v) std::sort(a.get() + anfang[v], a.get() + anfang[v + 1]);
        int k = lo;
        for (int j = lo; j < hi; ++j) {
            if (k > lo && a[k - 1].wert == a[j].wert)
                wiederholt[t].emplace_back(a[k - 1].stelle, a[j].stelle);
            else
                a[k++] = a[j];
        }
        bis[t] = k;
    });
    for (const auto& teil : wiederholt)
        for (const auto& [erst, dann] : teil) paar(erst, dann, 0);
    std::vector<std::size_t> ab{0};
    for (int t = 0; t < n_laeufe; ++t) ab.push_back(ab.back() + static_cast<std::size_t>(bis[t] - anfang[von[t]]));
    werte.resize(ab.back());
    erste.resize(ab.back());
    _verteilt(n_laeufe, [&](int t) {
        for (int j = anfang[von[t]], k = static_cast<int>(ab[t]); j < bis[t]; ++j, ++k) {
            werte[k] = a[j].wert;
            erste[k] = a[j].stelle;
        }
    });
}

// The group of one bucket (positions ascending, `weit` the largest distance
// linked into it, -1: none); nothing when all its paths lead to one file.
std::optional<Gruppe> gruppe_bilden(const QList<Datei>& zeilen, const int* fach, int m, int weit) {
    // Paths of one file (a hard link, a folder reached twice) are no group
    // of copies: each is the file itself. A path is looked up only once it
    // matters: the first that leads elsewhere settles this, and below only
    // files with a checksum need theirs.
    std::vector<std::optional<platform::DateiIdentitaet>> ich(static_cast<std::size_t>(m));
    std::vector<char> gefragt(static_cast<std::size_t>(m), 0);
    const auto identitaet = [&](std::size_t k) -> const std::optional<platform::DateiIdentitaet>& {
        if (!gefragt[k]) {
            ich[k] = platform::datei_identitaet(zeilen[fach[k]].path);
            gefragt[k] = 1;
        }
        return ich[k];
    };
    if (const auto& erste = identitaet(0)) {
        bool eine = true;
        for (int k = 1; k < m && eine; ++k) eine = identitaet(static_cast<std::size_t>(k)) == erste;
        if (eine) return std::nullopt;
    }
    Gruppe g;
    const QString erste_sha = zeilen[fach[0]].sha256.value_or(QString());
    g.exakt = nutzbar(erste_sha) && std::all_of(fach, fach + m, [&](int i) {
                  return zeilen[i].sha256.value_or(QString()) == erste_sha;
              });

    std::vector<Rang> schluessel;
    schluessel.reserve(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) schluessel.push_back(_rang(zeilen[fach[k]], g.exakt));
    std::vector<std::size_t> folge(static_cast<std::size_t>(m));
    std::iota(folge.begin(), folge.end(), 0);
    std::stable_sort(folge.begin(), folge.end(),
                     [&](std::size_t a, std::size_t b) { return schluessel[a] < schluessel[b]; });

    // Per digest the files kept so far. A path of a kept file is kept as
    // well: deleting it as a copy could delete the kept file with it.
    QHash<QString, std::vector<platform::DateiIdentitaet>> behalten;
    g.dateien.reserve(m);
    for (const std::size_t k : folge) {
        GruppenDatei d;
        static_cast<Datei&>(d) = zeilen[fach[k]];
        if (nutzbar(d.sha256)) {
            const auto gesehen = behalten.find(*d.sha256);
            const auto& selbst = identitaet(k);
            const bool selbst_behalten = gesehen != behalten.end() && selbst &&
                                         std::find(gesehen->begin(), gesehen->end(), *selbst) != gesehen->end();
            d.kopie = gesehen != behalten.end() && !selbst_behalten;
            if (!d.kopie) {
                auto& liste = behalten[*d.sha256];
                if (selbst) liste.push_back(*selbst);
            }
        }
        g.dateien.append(std::move(d));
    }
    g.abstand = g.exakt ? 0 : std::max(0, weit);
    return g;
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

    std::vector<quint64> werte;
    std::vector<qsizetype> erste;
    verdichten(hashes, werte, erste, paar);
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

    // The rows with a usable checksum and those with a readable hash, found
    // on a few threads in runs of rows and joined in row order. A stored hash
    // that is no hash counts like a failed one: the row still groups by its
    // checksum, and one bad row blocks no group.
    const bool aehnlich = art == ART_BILD && max_abstand > 0;
    struct Lauf {
        std::vector<int> mit_sha, mit_hash;
        std::vector<quint64> hashes;
    };
    const int n_stuecke = std::clamp(n / 8192, 1, 64);
    std::vector<Lauf> stuecke(static_cast<std::size_t>(n_stuecke));
    _verteilt(n_stuecke, [&](int t) {
        Lauf& l = stuecke[static_cast<std::size_t>(t)];
        const int von = static_cast<int>(qint64(n) * t / n_stuecke), bis = static_cast<int>(qint64(n) * (t + 1) / n_stuecke);
        if (aehnlich) {
            l.mit_hash.reserve(static_cast<std::size_t>(bis - von));
            l.hashes.reserve(static_cast<std::size_t>(bis - von));
        }
        for (int i = von; i < bis; ++i) {
            if (nutzbar(zeilen[i].sha256)) l.mit_sha.push_back(i);
            if (aehnlich && nutzbar(zeilen[i].phash))
                if (const std::optional<quint64> h = _hash_wert(*zeilen[i].phash)) {
                    l.mit_hash.push_back(i);
                    l.hashes.push_back(*h);
                }
        }
    });

    QHash<QString, int> nach_sha;
    {
        qsizetype m = 0;
        for (const Lauf& l : stuecke) m += static_cast<qsizetype>(l.mit_sha.size());
        nach_sha.reserve(m);
    }
    for (const Lauf& l : stuecke)
        for (const int i : l.mit_sha) {
            const auto it = nach_sha.constFind(*zeilen[i].sha256);
            if (it == nach_sha.constEnd())
                nach_sha.insert(*zeilen[i].sha256, i);
            else
                mengen.verbinden(it.value(), i);
        }

    if (aehnlich) {
        std::vector<int> mit;
        std::vector<quint64> hashes;
        std::size_t m = 0;
        for (const Lauf& l : stuecke) m += l.mit_hash.size();
        mit.reserve(m);
        hashes.reserve(m);
        for (const Lauf& l : stuecke) {
            mit.insert(mit.end(), l.mit_hash.begin(), l.mit_hash.end());
            hashes.insert(hashes.end(), l.hashes.begin(), l.hashes.end());
        }
        if (mit.size() > 1)
            _aehnliche_paare(hashes, max_abstand, [&](qsizetype a, qsizetype b, int d) {
                mengen.verbinden(mit[static_cast<std::size_t>(a)], mit[static_cast<std::size_t>(b)], d);
            });
    }

    // Buckets in the order of their smallest positions, positions ascending,
    // laid out one after the other: bucket f holds glieder[anfang[f] .. anfang[f+1]).
    std::vector<int> wurzel(static_cast<std::size_t>(n)), anzahl(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) ++anzahl[wurzel[i] = mengen.wurzel(i)];
    std::vector<int> fach_von(static_cast<std::size_t>(n), -1), anfang{0};
    for (int i = 0; i < n; ++i) {
        const int w = wurzel[i];
        if (anzahl[w] < 2 || fach_von[w] >= 0) continue;
        fach_von[w] = static_cast<int>(anfang.size()) - 1;
        anfang.push_back(anfang.back() + anzahl[w]);
    }
    const int n_faecher = static_cast<int>(anfang.size()) - 1;
    std::vector<int> glieder(static_cast<std::size_t>(anfang.back()));
    {
        std::vector<int> frei(anfang.begin(), anfang.end() - 1);
        for (int i = 0; i < n; ++i)
            if (const int f = fach_von[wurzel[i]]; f >= 0) glieder[frei[f]++] = i;
    }

    // Each bucket becomes its group on its own, so runs of buckets with about
    // the same number of files go to several threads.
    std::vector<std::optional<Gruppe>> fertig(static_cast<std::size_t>(n_faecher));
    std::vector<qint64> freie(static_cast<std::size_t>(n_faecher), 0);
    const std::vector<int> lauf_von = laeufe(anfang, std::clamp(n_faecher, 1, 256));
    _verteilt(static_cast<int>(lauf_von.size()) - 1, [&](int t) {
        for (int f = lauf_von[t]; f < lauf_von[t + 1]; ++f) {
            const int* const fach = glieder.data() + anfang[f];
            const int m = anfang[f + 1] - anfang[f];
            fertig[f] = gruppe_bilden(zeilen, fach, m, mengen.weit(wurzel[fach[0]]));
            if (fertig[f])
                for (qsizetype k = 1; k < fertig[f]->dateien.size(); ++k) freie[f] += fertig[f]->dateien[k].size;
        }
    });

    // Exact groups first, then by the bytes freed, most first; ties keep the
    // order of the buckets. Sorted on compact keys, the groups moved once.
    struct Platz {
        bool exakt;
        qint64 frei;
        int fach;
    };
    std::vector<Platz> folge;
    folge.reserve(static_cast<std::size_t>(n_faecher));
    for (int f = 0; f < n_faecher; ++f)
        if (fertig[f]) folge.push_back({fertig[f]->exakt, freie[f], f});
    // Every key differs in its bucket, so parts sorted on several threads
    // and merged pairwise give the one order there is.
    const auto vor = [](const Platz& a, const Platz& b) {
        if (a.exakt != b.exakt) return a.exakt;
        if (a.frei != b.frei) return a.frei > b.frei;
        return a.fach < b.fach;
    };
    const int n_teile = static_cast<int>(std::clamp<std::size_t>(folge.size() / 16384, 1, 8));
    const auto grenze = [&](int t) { return folge.begin() + static_cast<std::ptrdiff_t>(folge.size() * std::min(t, n_teile) / n_teile); };
    _verteilt(n_teile, [&](int t) { std::sort(grenze(t), grenze(t + 1), vor); });
    for (int breite = 1; breite < n_teile; breite *= 2)
        _verteilt((n_teile + 2 * breite - 1) / (2 * breite), [&](int i) {
            std::inplace_merge(grenze(2 * i * breite), grenze((2 * i + 1) * breite), grenze((2 * i + 2) * breite), vor);
        });

    QList<Gruppe> geordnet(static_cast<qsizetype>(folge.size()));
    Gruppe* const ziel = geordnet.data();
    const int n_stuecke_ziel = std::clamp(static_cast<int>(folge.size() / 4096), 1, 64);
    _verteilt(n_stuecke_ziel, [&](int t) {
        for (std::size_t i = folge.size() * t / n_stuecke_ziel; i < folge.size() * (t + 1) / n_stuecke_ziel; ++i)
            ziel[i] = std::move(*fertig[folge[i].fach]);
    });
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
        const Datei& z = zeilen[offen[k]];
        try {
            QString sha = _sha256(z.path);
            // A file edited or turned since its row was written is not the file the row describes.
            if (wie_im_katalog(z.path, z.size, z.mtime)) neu.emplace_back(offen[k], std::move(sha));
        } catch (const DateisystemFehler&) {
            // Vanished or unreadable: keeps its value and is tried again next time.
        }
    }

    const bool eigene = !con.in_transaktion();
    std::vector<char> geschrieben(neu.size(), 0);
    try {
        for (std::size_t k = 0; k < neu.size(); ++k) {
            const Datei& z = zeilen[neu[k].first];
            geschrieben[k] = con.ausfuehren("UPDATE files SET sha256=? WHERE id=? AND size=? AND abs(mtime-?)<=1e-6 "
                                            "AND (sha256 IS NULL OR sha256 IN ('','-'))",
                                            {neu[k].second, z.id, z.size, z.mtime}) > 0;
        }
        con.commit();
    } catch (...) {
        // A failed write or commit must not leave the lock held.
        if (eigene) _still_zurueckrollen(con);
        throw;
    }
    for (std::size_t k = 0; k < neu.size(); ++k)
        if (geschrieben[k]) zeilen[neu[k].first].sha256 = neu[k].second;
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
