#include "engine/abfragen_intern.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "engine/katalog.h"
#include "engine/konstanten_intern.h"
#include "engine/ordner_zaehler_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// The kind as the queries select it. The second term holds for every
// catalogued row (other kinds match nothing either way) and makes the query
// eligible for the partial index files_ansicht.
#define ART_GLEICH "kind=? AND kind IN ('image','video')"

bool gegeben(const std::optional<QString>& w) { return w && !w->isEmpty(); }

// Beyond this many months the grid usually shows a large part of the kind.
constexpr qsizetype VIELE_MONATE = 24;

// Beyond this many spellings of a folder the folder view reads the whole table.
constexpr qsizetype VIELE_SCHREIBWEISEN = 16;

const QRegularExpression NUR_JAHR(QStringLiteral("^[0-9]{4}$"));

// A year of four digits: the filter then holds one range of month keys.
bool ganzes_jahr(const Filter& f) { return gegeben(f.jahr) && NUR_JAHR.match(*f.jahr).hasMatch(); }

// SQLite's substr counts code points, QString counts UTF-16 units.
qint64 zeichen(const QString& s) { return s.toUcs4().size(); }

QList<Datei> lesen(Abfrage a) {
    QList<Datei> liste;
    while (a.naechste()) liste.append(Datei::aus(a));
    return liste;
}

qint64 zaehlen(Verbindung& con, const char* sql, const QString& art) {
    Abfrage a = con.abfrage(sql, {art});
    return a.naechste() ? a.ganz("n") : 0;
}

// The rows of the given month keys. A row belongs to "unklar" exactly when its
// date is unsure, and to a month exactly when its date is sure and its key is
// that month: the second term rules out a sure date whose text is "unklar" and
// a row without a date source, which belong to no key.
QString monats_bedingung(const QStringList& monate_) {
    return QStringLiteral(" AND " MONATS_SCHLUESSEL " IN (") +
           QStringList(monate_.size(), QStringLiteral("?")).join(u',') +
           QStringLiteral(") AND (date_source='datei')=(" MONATS_SCHLUESSEL "='unklar')");
}

}  // namespace

QString _danach(const QString& text) { return text.chopped(1) + QChar(text.back().unicode() + 1); }

QString _ascii_kopf(const QString& gefaltet) {
    qsizetype n = 0;
    while (n < gefaltet.size()) {
        const QChar c = gefaltet[n];
        const bool punkt_folgt = n + 1 < gefaltet.size() && gefaltet[n + 1] == QChar(0x0307);
        if (c.unicode() >= 0x80 || c == u'k' || (c == u'i' && punkt_folgt)) break;
        ++n;
    }
    return gefaltet.left(n);
}

QString _ordner_praefix(const QString& ordner) {
    QString p = pfad::falten(pfad::normalisieren(ordner));
    if (!p.endsWith(pfad::TRENNER)) p += pfad::TRENNER;
    return p;
}

namespace {

// The terms of the filter row beyond the view and the folder.
void weitere_bedingungen(const Filter& f, FilterBedingung& b) {
    if (gegeben(f.jahr)) {
        b.bedingung += QStringLiteral(" AND substr(taken_at,1,4)=? AND date_source!='datei'");
        b.werte.append(*f.jahr);
        // A sure date of year Y has a month key that begins with Y: the same
        // rows, sought as one range of the index instead of read one by one.
        if (ganzes_jahr(f)) {
            b.bedingung += QStringLiteral(" AND " MONATS_SCHLUESSEL ">=? AND " MONATS_SCHLUESSEL "<?");
            b.werte << *f.jahr << _danach(*f.jahr);
        }
    }
    if (gegeben(f.quelle)) {
        b.bedingung += QStringLiteral(" AND date_source=?");
        b.werte.append(*f.quelle);
    }
    if (gegeben(f.suche)) {
        // Bound, never spliced: "%" and "_" in the text keep their LIKE meaning.
        b.bedingung += QStringLiteral(" AND path LIKE ?");
        b.werte.append(QStringLiteral("%") + *f.suche + QStringLiteral("%"));
    }
    if (f.max_dauer && *f.max_dauer != 0) {
        b.bedingung += QStringLiteral(" AND duration IS NOT NULL AND duration<=?");
        b.werte.append(*f.max_dauer);
    }
}

// The folder as given, with one "/" at the end.
QString roh_praefix(const QString& ordner) {
    QString roh = pfad::normalisieren(ordner);
    if (!roh.endsWith(pfad::TRENNER)) roh += pfad::TRENNER;
    return roh;
}

}  // namespace

void _unter_ordner(FilterBedingung& b, const char* spalte, const QString& ordner) {
    const QString p = _ordner_praefix(ordner);
    const QString roh = roh_praefix(ordner);
    const QString s = QString::fromLatin1(spalte);
    b.bedingung += QStringLiteral("((%1>=? AND %1<?) OR (").arg(s);
    b.werte << roh << _danach(roh);
    const QString kopf = _ascii_kopf(p);
    if (!kopf.isEmpty()) {
        b.bedingung += QStringLiteral("%1>=? COLLATE NOCASE AND %1<? COLLATE NOCASE AND ").arg(s);
        b.werte << kopf << _danach(kopf);
    }
    b.bedingung += QStringLiteral("substr(falten(%1),1,?)=?))").arg(s);
    b.werte << zeichen(p) << p;
}

FilterBedingung _filter(const QString& art, const Filter& f) {
    FilterBedingung b;
    if (gegeben(f.ordner)) {
        b.bedingung = QStringLiteral(ART_GLEICH " AND status IN ('neu','einsortiert') AND ");
        b.werte = {art};
        _unter_ordner(b, "path", *f.ordner);
    } else {
        b.bedingung = QStringLiteral(ART_GLEICH " AND status='neu'");
        b.werte = {art};
    }
    weitere_bedingungen(f, b);
    return b;
}

QStringList _schreibweisen(Verbindung& con, const QString& kopf, qsizetype hoechstens) {
    // Letters in upper case sort before lower case, so the smallest spelling
    // is the head in upper case. From each stored path found, the next
    // candidate is the smallest text above it that can still be a spelling.
    const auto gross = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    const auto gross_ab = [&](qsizetype i) {
        QString t = kopf.mid(i);
        for (QChar& c : t) c = gross(c);
        return t;
    };
    QStringList gefunden;
    QString kandidat = gross_ab(0);
    while (true) {
        Abfrage a = con.abfrage("SELECT path AS p FROM files WHERE path>=? ORDER BY path LIMIT 1", {kandidat});
        if (!a.naechste()) break;
        const QString r = a.text("p");
        qsizetype i = 0;
        while (i < kopf.size() && i < r.size() && (r[i] == kopf[i] || r[i] == gross(kopf[i]))) ++i;
        if (i == kopf.size()) {
            gefunden.append(r.left(i));
            if (gefunden.size() > hoechstens) break;
            kandidat = _danach(gefunden.last());
        } else if (i == r.size()) {
            kandidat = r + gross_ab(i);
        } else if (r[i] < gross(kopf[i])) {
            kandidat = r.left(i) + gross_ab(i);
        } else if (r[i] < kopf[i]) {
            kandidat = r.left(i) + kopf[i] + gross_ab(i + 1);
        } else {
            // No spelling continues r's first i characters: raise the last
            // upper-case letter among them to lower case.
            qsizetype j = i - 1;
            while (j >= 0 && (r[j] == kopf[j])) --j;
            if (j < 0) break;
            kandidat = r.left(j) + kopf[j] + gross_ab(j + 1);
        }
    }
    return gefunden;
}

namespace {

// The month keys of the kind's rows of one status, one seek per key ("ORDER BY
// 1 LIMIT 1" reads the index on from the last key found).
#define SCHLUESSEL_SUCHE(NAME, STATUS)                                                                             \
    NAME "(m) AS (SELECT (SELECT " MONATS_SCHLUESSEL " FROM files WHERE " ART_GLEICH " AND status='" STATUS        \
         "' AND " MONATS_SCHLUESSEL " IS NOT NULL ORDER BY 1 LIMIT 1) UNION ALL SELECT (SELECT " MONATS_SCHLUESSEL \
         " FROM files WHERE " ART_GLEICH " AND status='" STATUS "' AND " MONATS_SCHLUESSEL ">" NAME                \
         ".m ORDER BY 1 LIMIT 1) FROM " NAME " WHERE " NAME ".m IS NOT NULL)"
#define SCHLUESSEL_MIT "WITH RECURSIVE " SCHLUESSEL_SUCHE("kn", "neu") ", " SCHLUESSEL_SUCHE("ke", "einsortiert") " "

}  // namespace

std::optional<QList<FilterBedingung>> _ordner_teile(Verbindung& con, const Filter& f) {
    if (!gegeben(f.ordner)) return std::nullopt;
    const QString p = _ordner_praefix(*f.ordner);
    const QString kopf = _ascii_kopf(p);
    if (kopf.isEmpty()) return std::nullopt;
    const QString roh = roh_praefix(*f.ordner);
    // Each spelling adds parts to one compound statement; past a few, one
    // pass over the table is the better plan anyway.
    const QStringList schreibweisen = _schreibweisen(con, kopf, VIELE_SCHREIBWEISEN);
    if (schreibweisen.size() > VIELE_SCHREIBWEISEN) return std::nullopt;
    QList<FilterBedingung> teile;
    for (const QString& s : schreibweisen) {
        FilterBedingung b{QStringLiteral(" AND path>=? AND path<?"), {s, _danach(s)}};
        // Within the spelling of the whole folder as given every path
        // qualifies; elsewhere the same test as in _filter.
        if (s != roh) {
            b.bedingung += QStringLiteral(" AND ((path>=? AND path<?) OR substr(falten(path),1,?)=?)");
            b.werte << roh << _danach(roh) << zeichen(p) << p;
        }
        weitere_bedingungen(f, b);
        teile.append(b);
    }
    return teile;
}

std::optional<OrdnerAnweisung> _ordner_anweisung(Verbindung& con, const QString& art, const Filter& f, const char* kopf,
                                                 const std::optional<QStringList>& monate_) {
    const std::optional<QList<FilterBedingung>> teile = _ordner_teile(con, f);
    if (!teile) return std::nullopt;
    OrdnerAnweisung a;
    QStringList zweige;
    const auto zweig = [&](const FilterBedingung& b, const QString& monat, const QVariantList& monat_werte) {
        zweige << QString::fromUtf8(kopf) + QStringLiteral(ART_GLEICH " AND status IN ('neu','einsortiert')") +
                      b.bedingung + monat;
        a.werte << art << b.werte << monat_werte;
    };
    if (monate_ && !monate_->isEmpty()) {
        const QString monat = monats_bedingung(*monate_);
        const QVariantList werte(monate_->begin(), monate_->end());
        for (const FilterBedingung& b : *teile) zweig(b, monat, werte);
    } else if (ganzes_jahr(f)) {
        // The year's range of month keys holds every row that can pass it.
        for (const FilterBedingung& b : *teile) zweig(b, QString(), {});
    } else {
        // Each month's range of the folder's paths is sought on its own; a
        // row without a month key is in none of them.
        a.mit = QStringLiteral(SCHLUESSEL_MIT);
        a.werte = {art, art, art, art};
        for (const FilterBedingung& b : *teile) {
            zweig(b, QStringLiteral(" AND " MONATS_SCHLUESSEL " IN (SELECT m FROM kn UNION SELECT m FROM ke)"), {});
            zweig(b, QStringLiteral(" AND " MONATS_SCHLUESSEL " IS NULL"), {});
        }
    }
    a.zweige = zweige.join(QStringLiteral(" UNION ALL "));
    return a;
}

qint64 anzahl(Verbindung& con, const QString& art) {
    return zaehlen(con, "SELECT COUNT(*) AS n FROM files WHERE " ART_GLEICH " AND status='neu'", art);
}

qint64 anzahl_sortiert(Verbindung& con, const QString& art) {
    return zaehlen(con, "SELECT COUNT(*) AS n FROM files WHERE " ART_GLEICH " AND status='einsortiert'", art);
}

QStringList jahre(Verbindung& con, const QString& art) {
    Abfrage a = con.abfrage(
        "SELECT DISTINCT substr(taken_at,1,4) AS j FROM files WHERE " ART_GLEICH
        " AND date_source!='datei' ORDER BY 1 DESC",
        {art});
    QStringList liste;
    while (a.naechste()) liste.append(a.text("j"));
    return liste;
}

namespace {

MonatsListe monate_lesen(Abfrage a) {
    MonatsListe liste;
    while (a.naechste()) liste.append({a.text("m"), a.ganz("n")});
    return liste;
}

}  // namespace

MonatsListe monate(Verbindung& con, const QString& art, const Filter& filter) {
    if (std::optional<MonatsListe> gezaehlt = _monate_gezaehlt(con, art, filter)) return *gezaehlt;
    const std::optional<QList<FilterBedingung>> ordner_teile = _ordner_teile(con, filter);
    if (ordner_teile && ordner_teile->isEmpty()) return {};
    if (gegeben(filter.ordner) && !ordner_teile) {
        // A folder that cannot be sought by spelling: one pass in index order.
        const FilterBedingung b = _filter(art, filter);
        const QByteArray sql = "SELECT " MONATS_SCHLUESSEL " AS m, COUNT(*) AS n FROM files WHERE " +
                               b.bedingung.toUtf8() + " GROUP BY m ORDER BY m='unklar', m DESC";
        return monate_lesen(con.abfrage(sql.constData(), b.werte));
    }
    // The normal view is one part of unsorted rows; the folder view one part
    // per spelling of the folder, of unsorted and of sorted rows.
    QList<FilterBedingung> teile;
    if (ordner_teile) {
        teile = *ordner_teile;
    } else {
        teile.append(FilterBedingung{});
        weitere_bedingungen(filter, teile.first());
    }
    const bool ordner = ordner_teile.has_value();
    QStringList zweige;
    QVariantList werte;
    if (ganzes_jahr(filter)) {
        // The year is one range of month keys: counted in index order.
        for (const FilterBedingung& b : teile) {
            zweige << QStringLiteral("SELECT " MONATS_SCHLUESSEL " AS m, COUNT(*) AS n FROM files WHERE " ART_GLEICH) +
                          (ordner ? QStringLiteral(" AND status IN ('neu','einsortiert')")
                                  : QStringLiteral(" AND status='neu'")) +
                          b.bedingung + QStringLiteral(" GROUP BY status, m");
            werte << art << b.werte;
        }
    } else {
        // Counted per status and month key, each count one range of the
        // index, which is cheaper than grouping its rows one by one.
        werte = {art, art, art, art};
        const auto zweig = [&](const char* kopf, const FilterBedingung& b, const char* monat) {
            zweige << QString::fromUtf8(kopf) + b.bedingung + QString::fromUtf8(monat);
            werte << art << b.werte;
        };
        for (const FilterBedingung& b : teile) {
            zweig("SELECT kn.m AS m, (SELECT COUNT(*) FROM files WHERE " ART_GLEICH " AND status='neu'", b,
                  " AND " MONATS_SCHLUESSEL "=kn.m) AS n FROM kn");
            if (ordner)
                zweig("SELECT ke.m AS m, (SELECT COUNT(*) FROM files WHERE " ART_GLEICH " AND status='einsortiert'", b,
                      " AND " MONATS_SCHLUESSEL "=ke.m) AS n FROM ke");
            zweig(ordner ? "SELECT NULL AS m, (SELECT COUNT(*) FROM files WHERE " ART_GLEICH
                           " AND status IN ('neu','einsortiert')"
                         : "SELECT NULL AS m, (SELECT COUNT(*) FROM files WHERE " ART_GLEICH " AND status='neu'",
                  b, " AND " MONATS_SCHLUESSEL " IS NULL) AS n");
        }
    }
    // The few counts summed per key, in the month list's order.
    const QByteArray sql =
        ((ganzes_jahr(filter) ? QString() : QStringLiteral(SCHLUESSEL_MIT)) +
         QStringLiteral("SELECT m, SUM(n) AS n FROM (") + zweige.join(QStringLiteral(" UNION ALL ")) +
         QStringLiteral(") GROUP BY m HAVING SUM(n)>0 ORDER BY m='unklar', m DESC"))
            .toUtf8();
    return monate_lesen(con.abfrage(sql.constData(), werte));
}

namespace {

// Whether the folder holds few enough rows that seeking them beats one pass
// over the whole table: counted in the path index, at most up to that limit.
bool ordner_klein(Verbindung& con, const Filter& f) {
    const QString kopf = _ascii_kopf(_ordner_praefix(*f.ordner));
    if (kopf.isEmpty()) return false;
    qint64 grenze = 0;
    {
        Abfrage a = con.abfrage("SELECT COALESCE(MAX(id), 0) / 8 AS n FROM files");
        if (a.naechste()) grenze = a.ganz("n");
    }
    const QStringList schreibweisen = _schreibweisen(con, kopf, VIELE_SCHREIBWEISEN);
    if (schreibweisen.size() > VIELE_SCHREIBWEISEN) return false;
    for (const QString& s : schreibweisen) {
        Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM (SELECT 1 FROM files WHERE path>=? AND path<? LIMIT ?)",
                                {s, _danach(s), grenze + 1});
        if (a.naechste()) grenze -= a.ganz("n");
        if (grenze < 0) return false;
    }
    return true;
}

}  // namespace

QList<Datei> dateien(Verbindung& con, const QString& art, const std::optional<QStringList>& monate_,
                     const Filter& filter, bool nur_direkt) {
    const bool mit_monaten = monate_ && !monate_->isEmpty();
    // Seeking the rows through the index pays while they are few; for a large
    // part of the kind, one pass over the table in storage order is faster
    // than fetching each row from its own place.
    const bool wenige = (mit_monaten && monate_->size() <= VIELE_MONATE) || gegeben(filter.jahr);
    std::optional<OrdnerAnweisung> o;
    if (gegeben(filter.ordner) && (wenige || ordner_klein(con, filter)))
        o = _ordner_anweisung(con, art, filter, "SELECT id FROM files WHERE ", monate_);
    // Rows sought through the index are fetched in the order of their ids,
    // so the table is read front to back instead of at random places.
    QList<Datei> liste;
    bool geordnet = false;
    if (o) {
        if (!o->zweige.isEmpty())
            liste = lesen(con.abfrage(
                (o->mit + QStringLiteral("SELECT * FROM files WHERE id IN (") + o->zweige + u')').toUtf8().constData(),
                o->werte));
    } else {
        FilterBedingung b = _filter(art, filter);
        if (mit_monaten) {
            b.bedingung += monats_bedingung(*monate_);
            for (const QString& m : *monate_) b.werte.append(m);
        }
        if (wenige) {
            const QByteArray sql =
                "SELECT * FROM files WHERE id IN (SELECT id FROM files WHERE " + b.bedingung.toUtf8() + ')';
            liste = lesen(con.abfrage(sql.constData(), b.werte));
        } else {
            liste = _tabellen_durchgang(con, b.bedingung, b.werte);
            geordnet = true;
        }
    }
    if (nur_direkt && gegeben(filter.ordner)) {
        const DirektPruefung direkt(*filter.ordner);
        liste.removeIf([&](const Datei& d) { return !direkt(d.path); });
    }
    if (!geordnet) _nach_aufnahme_ordnen(liste);
    return liste;
}

QHash<QString, qint64> vorgemerkt_je_art(Verbindung& con) {
    QHash<QString, qint64> zahl;
    Abfrage a = con.abfrage("SELECT kind, COUNT(*) AS n FROM files WHERE status='loeschen' GROUP BY kind");
    while (a.naechste()) zahl.insert(a.text("kind"), a.ganz("n"));
    return zahl;
}

void _je_500_ids(Verbindung& con, const char* kopf, const QList<qint64>& ids,
                 const std::function<void(Abfrage&)>& zeilen) {
    constexpr qsizetype STUECK = 500;
    for (qsizetype anfang = 0; anfang < ids.size(); anfang += STUECK) {
        const qsizetype n = std::min(STUECK, ids.size() - anfang);
        QByteArray sql = kopf;
        sql += '(';
        QVariantList werte;
        werte.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            sql += i ? ",?" : "?";
            werte.append(ids[anfang + i]);
        }
        sql += ')';
        Abfrage a = con.abfrage(sql.constData(), werte);
        zeilen(a);
    }
}

QList<Datei> dateien_nach_id(Verbindung& con, const QList<qint64>& ids) {
    QHash<qint64, Datei> gefunden;
    _je_500_ids(con, "SELECT * FROM files WHERE id IN ", ids, [&](Abfrage& a) {
        while (a.naechste()) {
            Datei d = Datei::aus(a);
            gefunden.insert(d.id, std::move(d));
        }
    });
    QList<Datei> liste;
    liste.reserve(ids.size());
    for (qint64 id : ids)
        if (auto it = gefunden.constFind(id); it != gefunden.constEnd()) liste.append(*it);
    return liste;
}

QList<Datei> alle_unsortierten(Verbindung& con) {
    return lesen(con.abfrage("SELECT * FROM files WHERE status = 'neu' ORDER BY taken_at, path"));
}

DirektPruefung::DirektPruefung(const QString& ordner)
    : ordner_(pfad::falten(pfad::normalisieren(ordner))),
      unklar_(pfad::falten(sprache::t(QStringLiteral("Datum unklar")))) {}

bool DirektPruefung::operator()(const QString& pfad) const {
    const QString d = pfad::falten(pfad::eltern(pfad));
    if (d == ordner_) return true;
    if (pfad::eltern(d) != ordner_) return false;
    const QString n = pfad::basisname(d);
    return n == unklar_ || _RE_MONATSORDNER.match(n).hasMatch();
}

bool _direkt_drin(const QString& pfad, const QString& ordner) { return DirektPruefung(ordner)(pfad); }

}  // namespace zv::index
