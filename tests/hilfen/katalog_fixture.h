#pragma once
// A private machine with the program's catalogue: set up once per binary,
// emptied before every test function.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "crashlog/absturz.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"

namespace zv::test {

class Katalog {
public:
    QTemporaryDir tmp;
    std::unique_ptr<index::Verbindung> con;

    // Portable: catalogue and crash log in the temporary folder. False when
    // the program folder could not be made.
    bool einrichten() {
        const QString programm = tmp.path() + QStringLiteral("/programm");
        if (!QDir().mkpath(programm + QStringLiteral("/daten"))) return false;
        qputenv("HOME", QFile::encodeName(tmp.path() + QStringLiteral("/heim")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/heim/.local/share")));
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
        absturz::init(programm);
        absturz::einschalten();
        return true;
    }
    void leeren() {
        con = std::make_unique<index::Verbindung>(index::connect());
        con->ausfuehren("DELETE FROM files");
        con->ausfuehren("DELETE FROM actions");
        con->commit();
    }
    // The folder for this test's files.
    QString ordner(const QString& name) const { return tmp.path() + QStringLiteral("/bilder/") + name; }

    // The mark rows of the catalogue as (batch, file id), in order.
    QList<std::pair<qint64, qint64>> marken() {
        QList<std::pair<qint64, qint64>> m;
        auto q = con->abfrage("SELECT batch_id, file_id FROM actions WHERE op='mark' ORDER BY id");
        while (q.naechste()) m.append({q.ganz("batch_id"), q.ganz("file_id")});
        return m;
    }
};

}  // namespace zv::test
