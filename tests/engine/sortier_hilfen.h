#pragma once
// A real catalogue with rows for real files under a private target root, and
// the seam's pauses counted instead of slept.

#include <gtest/gtest.h>

#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "tests/hilfen/umgebung.h"

namespace zv::test {

class Sortierung : public KatalogUmgebung {
protected:
    void SetUp() override {
        KatalogUmgebung::SetUp();
        ziel = tmp.filePath(QStringLiteral("ziel"));
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), ziel);
    }

    QString p(const QString& rel) const { return tmp.filePath(rel); }

    // A file on disk with its catalogue row (size and time as the scan stores them).
    index::Datei d(const QString& rel, const QByteArray& inhalt, const char* status = "neu",
                   const char* taken_at = "2023-05-17T14:03:22") {
        datei_schreiben(p(rel), inhalt);
        const auto info = platform::datei_info(p(rel));
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, status) "
                       "VALUES (?, ?, ?, 'image', ?, 'exif', ?)",
                       {p(rel), info->size, info->mtime, QString::fromUtf8(taken_at), QString::fromUtf8(status)});
        con.commit();
        return zeile(con.letzte_id());
    }

    index::Datei zeile(qint64 id) {
        index::Abfrage a = con.abfrage("SELECT * FROM files WHERE id = ?", {id});
        EXPECT_TRUE(a.naechste()) << id;
        return index::Datei::aus(a);
    }
    bool gibt_zeile(qint64 id) {
        index::Abfrage a = con.abfrage("SELECT 1 AS x FROM files WHERE id = ?", {id});
        return a.naechste();
    }

    // The log as "batch op old -> new file_id undone", paths relative to the temporary folder.
    QStringList protokoll() {
        QStringList aus;
        index::Abfrage a = con.abfrage("SELECT * FROM actions ORDER BY id");
        const auto rel = [&](const QString& x) { return QDir(tmp.path()).relativeFilePath(x); };
        while (a.naechste())
            aus << QStringLiteral("%1 %2 %3 -> %4 %5 %6")
                       .arg(a.text("batch_id"), a.text("op"), rel(a.text("old_path")), rel(a.text("new_path")),
                            a.ist_null("file_id") ? QStringLiteral("-") : a.text("file_id"), a.text("undone"));
        return aus;
    }

    int pausen = 0;
    std::function<std::optional<int>(platform::Vorgang, const QString&, const QString&)> regel;
    platform::EingriffSetzen eingriff{
        [this](platform::Vorgang v, const QString& a, const QString& b) -> std::optional<int> {
            if (v == platform::Vorgang::warten) {
                ++pausen;
                return 0;
            }
            return regel ? regel(v, a, b) : std::nullopt;
        }};

    QString ziel;
};

}  // namespace zv::test
