#include "engine/ordner_zahlen.h"

#include <QDir>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/abfragen_intern.h"
#include "engine/fehler.h"
#include "engine/fertig.h"
#include "engine/katalog_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/ordner_zaehler_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

bool gegeben(const std::optional<QString>& w) { return w && !w->isEmpty(); }

// The stored path after as many "/" as the folder prefix has. Folding keeps
// every "/", so this cuts at the right place even where folding changes the
// length of a name.
std::string_view rest_nach(std::string_view pfad, qsizetype trenner) {
    size_t i = 0;
    for (qsizetype n = 0; n < trenner; ++n) {
        i = pfad.find('/', i);
        if (i == std::string_view::npos) return {};
        ++i;
    }
    return pfad.substr(i);
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

bool vor_nach_codepunkt(const QString& a, const QString& b) {
    const QList<uint> x = a.toUcs4(), y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

struct Paar {
    QString name;
    qint64 anzahl;
};

// Whether two names are equal but for case: then their order among each other
// is the order of first appearance.
bool gleiche_namen(const QList<Paar>& paare) {
    QSet<QString> klein;
    for (const Paar& p : paare) {
        const QString k = p.name.toLower();
        if (klein.contains(k)) return true;
        klein.insert(k);
    }
    return false;
}

}  // namespace

OrdnerZahlen ordner_zahlen(Verbindung& con, const QString& art, const QString& ordner,
                           const std::optional<QString>& jahr, const std::optional<QString>& suche) {
    // Without a folder the filter would be the normal view, not a folder's overview.
    if (ordner.isEmpty()) throw UngueltigFehler(QStringLiteral("ordner_zahlen: no folder given"));
    const FilterBedingung b = _filter(art, {.jahr = jahr, .suche = suche, .ordner = ordner});
    const QString basis = pfad::normalisieren(ordner);
    const qsizetype trenner = _ordner_praefix(ordner).count(pfad::TRENNER);
    const QString unklar = pfad::falten(sprache::t(QStringLiteral("Datum unklar")));

    OrdnerZahlen z;
    QList<Paar> paare;
    // Per first component as spelled: its place in `paare` (-1: none yet) and
    // whether it names a month or the unsure-date folder, worked out once.
    // Looked up by the row's bytes, so a row costs no allocation.
    struct Name {
        qsizetype index;
        bool monat_oder_unklar;
    };
    std::unordered_map<std::string, Name, TextHash, std::equal_to<>> namen;
    // A row of files counts once; a row of the kept counts (`gezaehlt`) as
    // many files as it holds, all in the same stored folder.
    const auto zaehlen = [&](Abfrage a, bool gezaehlt) {
        // Rows of one folder come in runs: the name of the last row is tried first.
        std::string_view voriger;
        Name* vorige = nullptr;
        while (a.naechste()) {
            const qint64 k = gezaehlt ? a.ganz("n") : 1;
            // Every row lies below the folder, so the test whether it lies
            // directly in it (or in its month or unsure-date folder) looks at
            // the part after the folder only: the same answer as _direkt_drin.
            const std::string_view rest = rest_nach(a.utf8("path"), trenner);
            const size_t erster = rest.find('/');
            if (erster == std::string_view::npos) {
                z.lose += k;
                continue;
            }
            const std::string_view name = rest.substr(0, erster);
            Name* n = vorige;
            if (!n || name != voriger) {
                auto it = namen.find(name);
                if (it == namen.end()) {
                    const QString t = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
                    const bool monat_oder_unklar = _RE_MONATSORDNER.match(t).hasMatch() || pfad::falten(t) == unklar;
                    it = namen.emplace(std::string(name), Name{-1, monat_oder_unklar}).first;
                }
                n = vorige = &it->second;
                voriger = it->first;
            }
            if (n->monat_oder_unklar && rest.find('/', erster + 1) == std::string_view::npos) {
                z.lose += k;
                continue;
            }
            if (n->index < 0) {
                n->index = paare.size();
                paare.append({QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), 0});
            }
            paare[n->index].anzahl += k;
        }
    };
    const Filter filter{.jahr = jahr, .suche = suche, .ordner = ordner};
    if (!gegeben(jahr) && !gegeben(suche)) {
        // Without filters the kept counts per stored folder tell the same.
        _zaehler_nachholen(con);
        const FilterBedingung zb = _zaehler_bedingung(art, ordner);
        const QByteArray sql = "SELECT ordner AS path, SUM(anzahl) AS n FROM files_je_ordner WHERE " +
                               zb.bedingung.toUtf8() + " GROUP BY ordner";
        zaehlen(con.abfrage(sql.constData(), zb.werte), true);
    } else if (const auto o = _ordner_anweisung(con, art, filter, "SELECT path FROM files WHERE ", std::nullopt)) {
        if (!o->zweige.isEmpty()) zaehlen(con.abfrage((o->mit + o->zweige).toUtf8().constData(), o->werte), false);
    } else {
        const QByteArray sql = "SELECT path FROM files WHERE " + b.bedingung.toUtf8();
        zaehlen(con.abfrage(sql.constData(), b.werte), false);
    }
    if (gleiche_namen(paare)) {
        // Names equal but for case keep the order of their first rows by month
        // key, status, date and path, which the overview has always shown;
        // the index yields the rows in another order.
        z.lose = 0;
        paare.clear();
        namen.clear();
        const QByteArray sql = "SELECT path FROM files WHERE " + b.bedingung.toUtf8() +
                               " ORDER BY " MONATS_SCHLUESSEL ", status, taken_at, path, date_source, duration, id";
        zaehlen(con.abfrage(sql.constData(), b.werte), false);
    }

    if (!gegeben(jahr) && !gegeben(suche)) {
        QSet<QString> gezaehlt;
        for (const Paar& p : paare) gezaehlt.insert(p.name.toLower());
        const QStringList eintraege =
            QDir(basis).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString& name : eintraege) {
            const QString klein = name.toLower();
            if (gezaehlt.contains(klein) || AUSSCHLUSS_ORDNER.contains(klein)) continue;
            if (name.startsWith(u'.') || name.startsWith(u'$') || name.startsWith(u'@') || name.startsWith(u'#')) continue;
            paare.append({name, 0});
        }
    }

    const bool nur_monate = !paare.isEmpty() && std::all_of(paare.begin(), paare.end(), [](const Paar& p) {
        return _RE_MONATSORDNER.match(p.name).hasMatch();
    });
    if (nur_monate) {
        std::sort(paare.begin(), paare.end(), [](const Paar& x, const Paar& y) { return y.name < x.name; });
    } else {
        std::stable_sort(paare.begin(), paare.end(), [](const Paar& x, const Paar& y) {
            return vor_nach_codepunkt(x.name.toLower(), y.name.toLower());
        });
    }

    const QSet<QString> fertig = fertige_ordner(con);
    z.gesamt = z.lose;
    for (const Paar& p : paare) {
        const QString pf = basis.endsWith(pfad::TRENNER) ? basis + p.name : basis + pfad::TRENNER + p.name;
        z.unter.append({p.name, pf, p.anzahl, fertig.contains(pfad::falten(pf))});
        z.gesamt += p.anzahl;
    }
    return z;
}

}  // namespace zv::index
