// zv-bench gruppen, zv-bench gruppen-synth

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QMap>

#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <numeric>
#include <random>
#include <set>

#include "bench/befehl.h"
#include "engine/gruppen_intern.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

// Runs the grouping of similar files from the command line, once on the real catalogue and once on
// made-up hashes whose right answer is known. The first command hands its options to
// index::gruppen, times that call and turns the groups into JSON, with null for an absent
// optional. The second plants sets of near hashes, passes them as rows to index::_gruppieren,
// times the pair search separately and then checks the groups against the planted sets. Both
// return 2 on bad arguments; the synthetic one returns 1 when its check fails.
QJsonValue oder_null(const std::optional<QString>& w) { return w ? QJsonValue(*w) : QJsonValue(); }
QJsonValue oder_null(const std::optional<qint64>& w) { return w ? QJsonValue(*w) : QJsonValue(); }

// Parses "--name value" pairs; false on anything else.
bool optionen(const QStringList& args, const QStringList& namen, QMap<QString, QString>& werte) {
    // Steps over name and value together, so a name without a value fails the second test. A name
    // given twice keeps its last value, and on false werte may already hold earlier pairs.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (!namen.contains(args[i]) || i + 1 >= args.size()) return false;
        werte[args[i]] = args[i + 1];
    }
    return true;
}

// Groups one kind of file, by default images at a distance of 6. The arguments are checked before
// the catalogue is opened.
int gruppen_befehl(const QStringList& args, QJsonObject& aus) {
    QMap<QString, QString> o;
    if (!optionen(args, {"--art", "--abstand", "--ordner"}, o)) return 2;
    const QString art = o.value(QStringLiteral("--art"), QStringLiteral("image"));
    if (art != u"image" && art != u"video") return 2;
    bool zahl = true;
    const int abstand = o.value(QStringLiteral("--abstand"), QStringLiteral("6")).toInt(&zahl);
    if (!zahl) return 2;
    index::Verbindung con = index::connect();
    QElapsedTimer uhr;
    uhr.start();
    const QList<index::Gruppe> gruppen = index::gruppen(con, art, abstand, o.value(QStringLiteral("--ordner")));
    // Read before the JSON is built, so the figure covers the grouping call only.
    aus[QStringLiteral("sekunden_gruppen")] = uhr.nsecsElapsed() / 1e9;
    QJsonArray liste;
    for (const index::Gruppe& g : gruppen) {
        QJsonArray dateien;
        for (const index::GruppenDatei& d : g.dateien)
            dateien.append(QJsonObject{{"id", d.id},
                                       {"path", d.path},
                                       {"size", d.size},
                                       {"width", oder_null(d.width)},
                                       {"height", oder_null(d.height)},
                                       {"status", d.status},
                                       {"sha256", oder_null(d.sha256)},
                                       {"phash", oder_null(d.phash)},
                                       {"kopie", d.kopie}});
        liste.append(QJsonObject{{"exakt", g.exakt}, {"abstand", g.abstand}, {"dateien", dateien}});
    }
    aus[QStringLiteral("gruppen")] = liste;
    return 0;
}

// Resident memory at this moment, from the second field of statm, which counts pages: 25600 pages
// of 4096 bytes give 100 MiB. Yields 0 when the file can't be opened.
double rss_mib() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Highest resident memory since the process began, so it never falls again. Linux gives ru_maxrss
// in KiB, hence the single division.
double spitze_mib() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

// Random hashes: a tenth of them in planted pairs within the threshold, a
// tenth in planted chains of three, a tenth in pairs one bit beyond it, the
// rest alone. The result must hold every planted set together, and every
// other join must be a real one.
int synth_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.isEmpty()) return 2;
    bool zahl = true;
    const qsizetype n = args[0].toLongLong(&zahl);
    if (!zahl || n < 2) return 2;
    QMap<QString, QString> o;
    if (!optionen(args.mid(1), {"--abstand"}, o)) return 2;
    const int d = o.value(QStringLiteral("--abstand"), QStringLiteral("6")).toInt(&zahl);
    // The pairs just beyond the threshold need d + 1 different bits. With d = 63 that is all 64;
    // with 64 kippen would wait for a 65th and never return.
    if (!zahl || d < 1 || d > 63) return 2;

    QElapsedTimer uhr;
    uhr.start();
    // The seed depends on n and d alone, so the same call yields the same hashes and runs can be
    // compared.
    std::mt19937_64 zufall(static_cast<quint64>(n) * 1000 + static_cast<quint64>(d));
    auto kippen = [&](quint64 h, int bits) {
        // The set drops repeated positions, so the result lies at exactly the wanted distance from
        // h.
        std::set<int> stellen;
        while (static_cast<int>(stellen.size()) < bits) stellen.insert(static_cast<int>(zufall() % 64));
        for (const int s : stellen) h ^= 1ull << s;
        return h;
    };
    std::vector<quint64> hashes;
    std::vector<int> satz;            // planted set of each position, -1: none
    std::vector<int> satz_abstand;    // expected distance of each planted set
    hashes.reserve(static_cast<std::size_t>(n) + 3);
    while (static_cast<qsizetype>(hashes.size()) < n) {
        const quint64 a = zufall();
        // Near the end only single hashes, so that no planted set is cut short.
        const unsigned art = static_cast<qsizetype>(hashes.size()) + 3 <= n ? static_cast<unsigned>(zufall() % 10) : 9u;
        // 0 is a pair, 1 a chain, 2 a pair just too far apart, 3 to 9 a single hash. The shares
        // are shares of draws: ten average draws give 2 + 3 + 2 + 7 = 14 hashes.
        if (art == 0 || art == 1) {
            // 0 to d bits, so equal hashes and pairs exactly at the threshold both occur.
            const quint64 b = kippen(a, static_cast<int>(zufall() % static_cast<unsigned>(d + 1)));
            std::vector<quint64> glieder{a, b};
            // Starts from b, not a: the outer two may be more than d apart and belong together
            // only through b.
            if (art == 1) glieder.push_back(kippen(b, static_cast<int>(zufall() % static_cast<unsigned>(d + 1))));
            // The expected distance is the largest among the pairs within d. With d = 6, steps of
            // 5 and 4 and no bit in common, the outer pair is 9 apart and doesn't count, which
            // leaves 5.
            int weit = 0;
            for (std::size_t i = 0; i < glieder.size(); ++i)
                for (std::size_t j = i + 1; j < glieder.size(); ++j)
                    if (const int k = std::popcount(glieder[i] ^ glieder[j]); k <= d) weit = std::max(weit, k);
            for (const quint64 g : glieder) {
                hashes.push_back(g);
                // The set's number is its coming index in satz_abstand, so the distance may be
                // appended only after all members are entered.
                satz.push_back(static_cast<int>(satz_abstand.size()));
            }
            satz_abstand.push_back(weit);
        } else if (art == 2) {
            hashes.push_back(a);
            // Both stay marked -1, so a group that holds them has to pass the check for real pairs
            // below.
            hashes.push_back(kippen(a, d + 1));
            satz.insert(satz.end(), 2, -1);
        } else {
            hashes.push_back(a);
            satz.push_back(-1);
        }
    }

    QList<index::Datei> zeilen;
    zeilen.reserve(n);
    const QString bild = QStringLiteral("image"), neu = QStringLiteral("neu");
    for (qsizetype i = 0; i < n; ++i) {
        index::Datei z;
        // Ids are positions plus one; the check gets back to hashes and satz with id - 1.
        z.id = i + 1;
        z.path = QStringLiteral("/synth/%1.jpg").arg(i);
        z.size = 100000 + static_cast<qint64>(zufall() % 1000);
        z.kind = bild;
        z.status = neu;
        z.width = 4000;
        z.height = 3000;
        // Sixteen hex digits with leading zeros: 0x1f becomes 000000000000001f.
        z.phash = QStringLiteral("%1").arg(hashes[static_cast<std::size_t>(i)], 16, 16, QChar(u'0'));
        zeilen.append(std::move(z));
    }
    aus[QStringLiteral("sekunden_erzeugen")] = uhr.nsecsElapsed() / 1e9;

    const double vorher = rss_mib();
    uhr.restart();
    const QList<index::Gruppe> gruppen = index::_gruppieren(zeilen, bild, d);
    aus[QStringLiteral("sekunden_gruppieren")] = uhr.nsecsElapsed() / 1e9;
    aus[QStringLiteral("speicher_vorher_mib")] = vorher;
    // Read before the separate pair search, whose memory would otherwise be mixed in. The peak
    // includes the building of the rows.
    aus[QStringLiteral("speicher_spitze_mib")] = spitze_mib();

    uhr.restart();
    qint64 paare = 0;
    index::_aehnliche_paare(hashes, d, [&](qsizetype, qsizetype, int) { ++paare; });
    aus[QStringLiteral("sekunden_suche")] = uhr.nsecsElapsed() / 1e9;
    aus[QStringLiteral("paare")] = paare;

    // Check against the planted sets.
    std::vector<int> gruppe_von(static_cast<std::size_t>(n), -1);
    for (qsizetype g = 0; g < gruppen.size(); ++g)
        for (const index::GruppenDatei& f : gruppen[g].dateien) gruppe_von[static_cast<std::size_t>(f.id - 1)] = static_cast<int>(g);
    qint64 fehler = 0, zufaellig = 0;
    // -2 means no member seen yet and must differ from -1, the mark for a hash in no group.
    std::vector<int> satz_gruppe(satz_abstand.size(), -2);
    for (qsizetype i = 0; i < n; ++i) {
        const int s = satz[static_cast<std::size_t>(i)];
        if (s < 0) continue;
        const int g = gruppe_von[static_cast<std::size_t>(i)];
        // Each member is compared with the one before it: groups 4, 4, 7 count one error.
        // Strangers in the same group are no error here.
        if (g < 0 || (satz_gruppe[s] != -2 && satz_gruppe[s] != g)) ++fehler;  // a planted set torn apart
        satz_gruppe[s] = g;
    }
    for (qsizetype g = 0; g < gruppen.size(); ++g) {
        const QList<index::GruppenDatei>& glieder = gruppen[g].dateien;
        const int s = satz[static_cast<std::size_t>(glieder.front().id - 1)];
        // Missing members needn't be looked for, since the loop above has already counted them.
        bool genau = s >= 0 && gruppen[g].abstand == satz_abstand[s];
        for (const index::GruppenDatei& f : glieder) genau = genau && satz[static_cast<std::size_t>(f.id - 1)] == s;
        if (genau) continue;
        // Not a planted set: it must still be held together by real pairs, with the right distance.
        ++zufaellig;
        const qsizetype m = glieder.size();
        // Union-find over the members: each starts as its own root, and teile counts the separate
        // parts left.
        std::vector<int> eltern(static_cast<std::size_t>(m));
        std::iota(eltern.begin(), eltern.end(), 0);
        auto wurzel = [&](int i) {
            while (eltern[i] != i) i = eltern[i];
            return i;
        };
        int weit = 0, teile = static_cast<int>(m);
        for (int i = 0; i < m; ++i)
            for (int j = i + 1; j < m; ++j) {
                const int k = std::popcount(hashes[static_cast<std::size_t>(glieder[i].id - 1)] ^
                                            hashes[static_cast<std::size_t>(glieder[j].id - 1)]);
                if (k > d) continue;
                weit = std::max(weit, k);
                // Joining only different roots keeps the count right: in a triangle of near hashes
                // the third pair must not lower it from 1 to 0.
                if (wurzel(i) != wurzel(j)) {
                    eltern[wurzel(j)] = wurzel(i);
                    --teile;
                }
            }
        // A chain with distances 5, 4 and 9 and d = 6 takes two joins, so teile goes from 3 to 1
        // and weit is 5; only a reported distance of 5 passes.
        if (teile != 1 || weit != gruppen[g].abstand) ++fehler;
    }
    aus[QStringLiteral("n")] = n;
    aus[QStringLiteral("abstand")] = d;
    aus[QStringLiteral("gruppen")] = gruppen.size();
    aus[QStringLiteral("geplant")] = static_cast<qint64>(satz_abstand.size());
    aus[QStringLiteral("zufaellig")] = zufaellig;
    aus[QStringLiteral("fehler")] = fehler;
    return fehler == 0 ? 0 : 1;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("gruppen"), QStringLiteral("[--art image|video] [--abstand N] [--ordner P]"), gruppen_befehl);
ZV_BEFEHL(QStringLiteral("gruppen-synth"), QStringLiteral("N [--abstand N]"), synth_befehl);

}  // namespace zv::bench
