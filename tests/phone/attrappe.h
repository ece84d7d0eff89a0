/*
 * Plays a device tree held in memory to the phone import, with a clock that moves when someone
 * sleeps on it or a test sets it. A test builds a device with geraet(), hangs files below it with
 * datei() and sets flags on the entries for the faults it wants. The import walks the tree through
 * the platform interfaces and calls kopieren(), which writes a real target file at once, partly,
 * later or not at all. The returned copy is then polled with stand(), and a slow one compares its
 * end with the clock in `uhr`.
 */
#pragma once
// A scripted device layer and clock for the phone import's tests: devices
// built in a few lines, properties that throw, unknown sizes, copies that are
// slow, stall or never end, and a device that is unplugged after k copies.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "phone/uhr.h"
#include "platform/geraete.h"

namespace zv::test {

// Sleeping moves the time forward and returns at once, so long waits and timeouts take no real
// time.
class FalscheUhr : public handy::Uhr {
public:
    double t = 1000;
    std::function<void(double)> beim_schlafen;  // called with the new time
    double jetzt() override { return t; }
    void schlafen(double s) override {
        t += s;
        // `t` has already moved when this runs, so a test can change the device or the copy in the
        // middle of a wait.
        if (beim_schlafen) beim_schlafen(t);
    }
};

class FalscherOrdner;

// `sofort` is finished when kopieren() returns, `langsam` at the first poll after its duration.
// `nie` writes nothing and keeps running, `halb` leaves half the bytes and keeps running, and
// `falsche_groesse` reports success with four bytes too many.
enum class KopieArt { sofort, langsam, nie, halb, falsche_groesse };

class FalscherEintrag : public platform::GeraetEintrag {
public:
    QString name_, pfad_;
    std::optional<QString> dateiname_;  // nothing: the name
    bool ordner_ = false, dateisystem_ = false;
    // datei() sets this once from its argument; a test that changes `inhalt` afterwards has to
    // adapt it if the two should agree.
    qint64 groesse_ = 0;                // set from the content unless `groesse_unbekannt`
    // Independent of `groesse_` and empty until a test sets it.
    std::optional<qint64> angabe_;
    bool wirft_name = false, wirft_dateiname = false, wirft_groesse = false, wirft_ordner = false;
    std::shared_ptr<FalscherOrdner> kinder;
    QByteArray inhalt;
    KopieArt kopie = KopieArt::sofort;
    double dauer = 0;  // seconds of the clock a slow copy takes

    bool ist_ordner() const override { return ordner_; }
    bool ist_dateisystem() const override { return dateisystem_; }
    QString name() const override {
        if (wirft_name) throw std::runtime_error("Name");
        return name_;
    }
    QString pfad() const override { return pfad_; }
    qint64 groesse() const override {
        if (wirft_groesse) throw std::runtime_error("Size");
        return groesse_;
    }
    QString dateiname() const override {
        if (wirft_dateiname) throw std::runtime_error("System.FileName");
        return dateiname_.value_or(name_);
    }
    std::optional<qint64> groesse_angabe() const override { return angabe_; }
    std::shared_ptr<platform::GeraetOrdner> ordner() const override;
};

class FalscherOrdner : public platform::GeraetOrdner {
public:
    std::vector<std::shared_ptr<FalscherEintrag>> eintraege_;
    bool wirft = false;
    platform::GeraetEintraege eintraege() const override {
        if (wirft) throw std::runtime_error("Items");
        // The list is a snapshot, but its entries are shared: a flag changed later still affects
        // entries the caller already holds.
        return {eintraege_.begin(), eintraege_.end()};
    }
    // The item of that name, made as a folder when missing.
    std::shared_ptr<FalscherEintrag> ordner(const QString& name) {
        for (auto& e : eintraege_)
            if (e->ordner_ && e->name_ == name) return e;
        // `pfad_` stays empty for folders made here; geraet() and datei() do set it.
        auto e = std::make_shared<FalscherEintrag>();
        e->name_ = name;
        e->ordner_ = true;
        e->kinder = std::make_shared<FalscherOrdner>();
        eintraege_.push_back(e);
        return e;
    }
};

// Defined down here because turning the pointer into its base type needs the complete
// FalscherOrdner. A file has no `kinder`, so asking it for a folder throws as well.
inline std::shared_ptr<platform::GeraetOrdner> FalscherEintrag::ordner() const {
    if (wirft_ordner || !kinder) throw std::runtime_error("GetFolder");
    return kinder;
}

class FalscheGeraete : public platform::Geraeteschicht {
public:
    std::vector<std::shared_ptr<FalscherEintrag>> wurzel_;
    bool wurzel_wirft = false;
    // Not owned, and must outlive the copies that use it. Without a clock a slow copy never ends.
    handy::Uhr* uhr = nullptr;
    int abziehen_nach = -1;  // the device is unplugged after this many finished copies
    QStringList kopiert;     // target paths, in the order the copies were started

    std::shared_ptr<FalscherEintrag> geraet(const QString& name, const QString& kennung) {
        auto e = std::make_shared<FalscherEintrag>();
        e->name_ = name;
        e->pfad_ = kennung;
        e->ordner_ = true;
        e->kinder = std::make_shared<FalscherOrdner>();
        wurzel_.push_back(e);
        return e;
    }
    // A file at the "/"-separated path below `geraet`, its folders made on the way.
    static std::shared_ptr<FalscherEintrag> datei(const std::shared_ptr<FalscherEintrag>& geraet, const QString& pfad,
                                                  const QByteArray& inhalt = "bild") {
        // "DCIM/Camera/a.jpg" splits into the folders DCIM and Camera and the name a.jpg.
        QStringList teile = pfad.split(u'/');
        const QString name = teile.takeLast();
        FalscherOrdner* hier = geraet->kinder.get();
        // Existing folders are reused, so files with a common path end up side by side.
        for (const QString& t : teile) hier = hier->ordner(t)->kinder.get();
        auto e = std::make_shared<FalscherEintrag>();
        e->name_ = name;
        e->pfad_ = geraet->pfad_ + u'/' + pfad;
        e->inhalt = inhalt;
        e->groesse_ = inhalt.size();
        // No check for duplicates: the same path given twice makes two entries of one name.
        hier->eintraege_.push_back(e);
        return e;
    }

    platform::GeraetEintraege wurzel() const override {
        if (wurzel_wirft) throw std::runtime_error("NameSpace(17)");
        return {wurzel_.begin(), wurzel_.end()};
    }

    std::shared_ptr<platform::GeraetKopie> kopieren(const platform::GeraetEintrag& datei, const QString& ziel) override {
        const auto& e = dynamic_cast<const FalscherEintrag&>(datei);
        // Noted before the outcome is known, so copies that fail or hang are in the list too.
        kopiert << ziel;
        auto k = std::make_shared<Kopie>();
        k->ziel = ziel;
        // The copy keeps its own content and target, so a slow one can still finish after the tree
        // has been cleared.
        k->inhalt = e.inhalt;
        k->uhr = uhr;
        if (abziehen_nach >= 0 && fertig_ >= abziehen_nach) {
            k->art = KopieArt::nie;
            return k;
        }
        k->art = e.kopie;
        k->ende = (uhr ? uhr->jetzt() : 0) + e.dauer;
        if (e.kopie == KopieArt::halb) schreiben(ziel, e.inhalt.left(e.inhalt.size() / 2));
        if (e.kopie == KopieArt::sofort || e.kopie == KopieArt::falsche_groesse) k->abschliessen();
        // A slow copy counts from its start, before its file exists. With `abziehen_nach` 2 the
        // second counted copy empties the root, and a third request gets a copy that never ends.
        if (e.kopie != KopieArt::nie && e.kopie != KopieArt::halb && ++fertig_ == abziehen_nach) wurzel_.clear();
        return k;
    }

private:
    static bool schreiben(const QString& ziel, const QByteArray& inhalt) {
        QFile f(ziel);
        // NewOnly: the layer never replaces anything.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
        return f.write(inhalt) == inhalt.size();
    }

    struct Kopie : platform::GeraetKopie {
        QString ziel;
        QByteArray inhalt;
        KopieArt art = KopieArt::sofort;
        handy::Uhr* uhr = nullptr;
        double ende = 0;
        // Mutable because stand() is const and yet completes a slow copy. Once set, the result no
        // longer changes.
        mutable std::optional<Stand> stand_;
        void abschliessen() const {
            // With the content "bild" the wrong size means "bildmehr", 8 bytes instead of 4.
            QByteArray daten = art == KopieArt::falsche_groesse ? inhalt + "mehr" : inhalt;
            // An existing target makes schreiben() return false, and the copy counts as failed.
            stand_ = schreiben(ziel, daten) ? Stand::fertig : Stand::gescheitert;
        }
        Stand stand() const override {
            if (stand_) return *stand_;
            // Started at 1000 with `dauer` 5, a poll at 1004 still says `laeuft`; the one at 1005
            // writes the file.
            if (art == KopieArt::langsam && uhr && uhr->jetzt() >= ende) abschliessen();
            return stand_.value_or(Stand::laeuft);
        }
    };
    int fertig_ = 0;
};

}  // namespace zv::test
