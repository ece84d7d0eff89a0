#pragma once
// A private machine with its catalogue, the scripted device layer and a clock
// that only moves when the import sleeps.

#include <optional>
#include <tuple>
#include <vector>

#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"
#include "tests/phone/attrappe.h"

namespace zv::test {

class HandyUmgebung : public KatalogUmgebung {
protected:
    void SetUp() override {
        KatalogUmgebung::SetUp();
        // The pictures folder is then $HOME/Pictures unless a test writes user-dirs.dirs.
        unsetenv("XDG_CONFIG_HOME");
        schicht.uhr = &uhr;
        schicht_setzen.emplace(schicht);
        uhr_setzen.emplace(uhr);
    }
    QString import_ordner(const QString& name) const { return home + QStringLiteral("/Pictures/Vom Handy/") + name; }

    using Zeile = std::tuple<QString, QString, qint64>;
    std::vector<Zeile> ledger() {
        std::vector<Zeile> aus;
        index::Abfrage a = con.abfrage("SELECT device, path, size FROM imports ORDER BY rowid");
        while (a.naechste()) aus.emplace_back(a.text("device"), a.text("path"), a.ganz("size"));
        return aus;
    }

    UmgebungsWert config_heim{"XDG_CONFIG_HOME"};
    FalscheGeraete schicht;
    FalscheUhr uhr;
    std::optional<platform::GeraeteschichtSetzen> schicht_setzen;
    std::optional<handy::UhrSetzen> uhr_setzen;
};

}  // namespace zv::test
