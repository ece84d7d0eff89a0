#include "engine/abfragen_intern.h"

#include <QHash>

#include "engine/katalog.h"
#include "engine/konstanten_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// The month key of a row, written exactly as in the index files_ansicht so
// that the catalogue reads the month list in index order.
#define MONATS_SCHLUESSEL "CASE WHEN date_source='datei' THEN 'unklar' ELSE substr(taken_at,1,7) END"

// The kind as the queries select it. The second term holds for every
// catalogued row (other kinds match nothing either way) and makes the query
// eligible for the partial index files_ansicht.
#define ART_GLEICH "kind=? AND kind IN ('image','video')"

bool gegeben(const std::optional<QString>& w) { return w && !w->isEmpty(); }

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

FilterBedingung _filter(const QString& art, const Filter& f) {
    FilterBedingung b;
    if (gegeben(f.ordner)) {
        const QString p = _ordner_praefix(*f.ordner);
        // The stored path, folded by the same function the engine folds with,
        // begins with P. Two cheap text comparisons keep the fold to the few
        // rows they cannot decide: a path that begins with the folder as given
        // always qualifies, and one that does not begin with the ASCII head of
        // P (ignoring ASCII case) never does.
        QString roh = pfad::normalisieren(*f.ordner);
        if (!roh.endsWith(pfad::TRENNER)) roh += pfad::TRENNER;
        b.bedingung = QStringLiteral(ART_GLEICH " AND status IN ('neu','einsortiert') AND ((path>=? AND path<?) OR (");
        b.werte = {art, roh, _danach(roh)};
        const QString kopf = _ascii_kopf(p);
        if (!kopf.isEmpty()) {
            b.bedingung += QStringLiteral("path>=? COLLATE NOCASE AND path<? COLLATE NOCASE AND ");
            b.werte << kopf << _danach(kopf);
        }
        b.bedingung += QStringLiteral("substr(falten(path),1,?)=?))");
        b.werte << zeichen(p) << p;
    } else {
        b.bedingung = QStringLiteral(ART_GLEICH " AND status='neu'");
        b.werte = {art};
    }
    if (gegeben(f.jahr)) {
        b.bedingung += QStringLiteral(" AND substr(taken_at,1,4)=? AND date_source!='datei'");
        b.werte.append(*f.jahr);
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
    return b;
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

MonatsListe monate(Verbindung& con, const QString& art, const Filter& filter) {
    const FilterBedingung b = _filter(art, filter);
    const QByteArray sql = "SELECT " MONATS_SCHLUESSEL " AS m, COUNT(*) AS n FROM files WHERE " +
        b.bedingung.toUtf8() + " GROUP BY m ORDER BY m='unklar', m DESC";
    Abfrage a = con.abfrage(sql.constData(), b.werte);
    MonatsListe liste;
    while (a.naechste()) liste.append({a.text("m"), a.ganz("n")});
    return liste;
}

QList<Datei> dateien(Verbindung& con, const QString& art, const std::optional<QStringList>& monate_,
                     const Filter& filter, bool nur_direkt) {
    FilterBedingung b = _filter(art, filter);
    const bool mit_monaten = monate_ && !monate_->isEmpty();
    if (mit_monaten) {
        QStringList oder;
        QVariantList schluessel;
        for (const QString& m : *monate_) {
            if (m == u"unklar") {
                oder.append(QStringLiteral("date_source='datei'"));
            } else {
                oder.append(QStringLiteral("(date_source!='datei' AND substr(taken_at,1,7)=?)"));
                b.werte.append(m);
            }
            schluessel.append(m);
        }
        b.bedingung += QStringLiteral(" AND (") + oder.join(QStringLiteral(" OR ")) + u')';
        // Every row the alternatives let through has one of the keys as its
        // month key, so this term changes no result; it lets the catalogue
        // seek the months in its index instead of reading every row of the kind.
        b.bedingung += QStringLiteral(" AND " MONATS_SCHLUESSEL " IN (") +
                       QStringList(schluessel.size(), QStringLiteral("?")).join(u',') + u')';
        b.werte.append(schluessel);
    }
    // With months the rows are few: "+" keeps the catalogue from walking the
    // whole kind in taken_at order instead of seeking the months.
    const QByteArray sql = "SELECT * FROM files WHERE " + b.bedingung.toUtf8() +
                           (mit_monaten ? " ORDER BY +taken_at, path" : " ORDER BY taken_at, path");
    QList<Datei> liste = lesen(con.abfrage(sql.constData(), b.werte));
    if (nur_direkt && gegeben(filter.ordner)) {
        const DirektPruefung direkt(*filter.ordner);
        liste.removeIf([&](const Datei& d) { return !direkt(d.path); });
    }
    return liste;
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
