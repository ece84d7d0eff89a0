#pragma once
// The catalogue's kept folder counts against a count of the rows themselves.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include "engine/fehler.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"

namespace zv::test {

// "folder|kind|status|month key" (the key "-" for none, else "=" and the key) and the count.
inline QString zaehler_text(const QMap<QString, qint64>& m) {
    QStringList zeilen;
    for (auto it = m.cbegin(); it != m.cend(); ++it) zeilen << it.key() + QStringLiteral(": ") + QString::number(*it);
    return zeilen.join(u'\n');
}

inline QString gehaltene_zaehler(index::Verbindung& con) {
    QMap<QString, qint64> m;
    index::Abfrage a = con.abfrage(
        "SELECT ordner, kind, status, typeof(monat)='integer' AND monat=0 AS ohne, monat, anzahl FROM files_je_ordner");
    while (a.naechste())
        m[QStringList{a.text("ordner"), a.text("kind"), a.text("status"),
                      a.ganz("ohne") ? QStringLiteral("-") : u'=' + a.text("monat")}
              .join(u'|')] += a.ganz("anzahl");
    return zaehler_text(m);
}

// Counted anew from the rows, without SQL's help: the folder is the path up
// to its last "/", the month key "unklar" for an unsure date, else the first
// seven characters of the capture time.
inline QString nachgezaehlt(index::Verbindung& con) {
    QMap<QString, qint64> m;
    index::Abfrage a =
        con.abfrage("SELECT path, kind, status, taken_at, date_source FROM files WHERE kind IN ('image','video')");
    while (a.naechste()) {
        const QString pfad = a.text("path");
        const std::optional<QString> zeit = a.opt_text("taken_at");
        QString monat;
        if (a.opt_text("date_source") == QStringLiteral("datei"))
            monat = QStringLiteral("=unklar");
        else if (zeit) {
            const QList<uint> z = zeit->toUcs4();
            monat = u'=' + QString::fromUcs4(reinterpret_cast<const char32_t*>(z.constData()),
                                             std::min<qsizetype>(7, z.size()));
        } else
            monat = QStringLiteral("-");
        ++m[QStringList{pfad.left(pfad.lastIndexOf(u'/') + 1), a.text("kind"), a.text("status"), monat}.join(u'|')];
    }
    return zaehler_text(m);
}

inline void zaehler_wie_nachgezaehlt(index::Verbindung& con, const char* wann = "") {
    EXPECT_EQ(gehaltene_zaehler(con).toStdString(), nachgezaehlt(con).toStdString()) << wann;
}

// The same for the catalogue file of the program, when there is one that
// holds the counts (a test may leave none, or a broken one on purpose).
inline void katalog_zaehler_wie_nachgezaehlt() {
    if (index::DB_PFAD.isEmpty() || !QFile::exists(index::DB_PFAD)) return;
    try {
        index::Verbindung con(index::DB_PFAD);
        {
            index::Abfrage a = con.abfrage("SELECT 1 AS n FROM sqlite_master WHERE name='files_je_ordner'");
            if (!a.naechste()) return;
        }
        zaehler_wie_nachgezaehlt(con, "at the end of the test");
    } catch (const KatalogFehler&) {
    }
}

}  // namespace zv::test
