/*
 * Shows folders of the file system as devices with entries and copies files in the background. A
 * folder object lists one level into entries, and an entry that is a folder makes the next folder
 * object on request, so a tree is read step by step and each listing is fresh. A copy runs on a
 * detached thread and reports through a state it shares with the returned object. Callers reach
 * the current layer through geraeteschicht(), which prefers one that was set over the standard
 * one.
 */
#include "platform/geraete.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/geraete_intern.h"
#include "platform/pfad.h"
#include "platform/verzeichnis.h"

namespace zv::platform {

namespace {

class DateisystemEintrag : public GeraetEintrag {
public:
    DateisystemEintrag(QString pfad, QString name, bool ordner, bool dateisystem, bool einhaengung)
        : pfad_(std::move(pfad)), name_(std::move(name)), ordner_(ordner), dateisystem_(dateisystem),
          einhaengung_(einhaengung) {}

    bool ist_ordner() const override { return ordner_; }
    bool ist_dateisystem() const override { return dateisystem_; }
    QString name() const override { return name_; }
    QString pfad() const override { return pfad_; }
    // 0 means an empty file as well as an unknown size; groesse_angabe tells the two apart.
    qint64 groesse() const override { return groesse_angabe().value_or(0); }
    // A mount point's own name is no file name; its display name is.
    QString dateiname() const override { return einhaengung_ ? QString() : name_; }
    // Asks the disk at each call, so the size may differ from one call to the next, and a file
    // that has vanished since the listing gives nothing.
    std::optional<qint64> groesse_angabe() const override {
        if (ordner_) return std::nullopt;
        const auto info = datei_info(pfad_);
        if (!info) return std::nullopt;
        return info->size;
    }
    std::shared_ptr<GeraetOrdner> ordner() const override {
        if (!ordner_) throw std::runtime_error("not a folder: " + pfad_.toStdString());
        return dateisystem_ordner(pfad_, dateisystem_);
    }

private:
    QString pfad_, name_;
    bool ordner_, dateisystem_, einhaengung_;
};

class DateisystemOrdner : public GeraetOrdner {
public:
    DateisystemOrdner(QString pfad, bool dateisystem) : pfad_(std::move(pfad)), dateisystem_(dateisystem) {}

    GeraetEintraege eintraege() const override {
        Verzeichnis v(pfad_, true);
        if (!v.gelesen()) throw std::runtime_error("cannot list " + pfad_.toStdString());
        std::vector<const VerzeichnisEintrag*> sortiert;
        for (const auto& e : v.eintraege()) sortiert.push_back(&e);
        // Sorts by plain comparison of the names, so the order does not depend on the disk or the
        // language: "10" comes before "9" and "B" before "a".
        std::sort(sortiert.begin(), sortiert.end(), [](auto* a, auto* b) { return a->name < b->name; });
        GeraetEintraege aus;
        for (const VerzeichnisEintrag* e : sortiert) {
            EintragTyp typ = e->typ;
            // Only an entry whose type the listing left open costs a second query. Whatever is
            // then neither folder nor file is left out.
            if (typ == EintragTyp::unbekannt) typ = v.typ_ohne_folgen(*e);
            if (typ != EintragTyp::ordner && typ != EintragTyp::datei) continue;
            aus.push_back(std::make_shared<DateisystemEintrag>(pfad::verbinden(pfad_, e->name), e->name,
                                                               typ == EintragTyp::ordner, dateisystem_, false));
        }
        return aus;
    }

private:
    QString pfad_;
    bool dateisystem_;
};

class DateisystemKopie : public GeraetKopie {
public:
    DateisystemKopie(const QString& von, const QString& nach) : zustand_(std::make_shared<Zustand>()) {
        // The thread owns copies of everything it touches: it may outlive the caller's wait.
        std::thread([von, nach, z = zustand_] {
            // Starts as failure, so an errno and an exception end alike. An exception that left
            // the thread function would end the whole process.
            Stand ende = Stand::gescheitert;
            try {
                if (kopieren(von, nach) == 0) ende = Stand::fertig;
            } catch (...) {
            }
            // The result is set under the mutex, so a waiter cannot miss the notification between
            // testing the state and going to sleep.
            std::lock_guard sperre(z->mutex);
            z->stand = ende;
            z->geendet.notify_all();
        }).detach();
    }
    Stand stand() const override {
        std::lock_guard sperre(zustand_->mutex);
        return zustand_->stand;
    }
    // Waits at most `hoechstens` seconds. With 0.5 and a copy that takes two seconds it returns
    // laeuft after half a second; the copy goes on and can be waited for again.
    Stand abwarten(double hoechstens) const override {
        std::unique_lock sperre(zustand_->mutex);
        zustand_->geendet.wait_for(sperre, std::chrono::duration<double>(hoechstens),
                                   [&] { return zustand_->stand != Stand::laeuft; });
        return zustand_->stand;
    }

private:
    struct Zustand {
        std::mutex mutex;
        std::condition_variable geendet;
        Stand stand = Stand::laeuft;
    };
    std::shared_ptr<Zustand> zustand_;
};

class OrdnerGeraete : public Geraeteschicht {
public:
    explicit OrdnerGeraete(QString wurzel) : wurzel_(std::move(wurzel)) {}

    // Each folder directly below the root counts as one device; files there are skipped. The
    // entries are rebuilt as mount points so that dateiname() is empty for them. Throws when the
    // root cannot be listed.
    GeraetEintraege wurzel() const override {
        GeraetEintraege aus;
        for (const auto& e : DateisystemOrdner(wurzel_, false).eintraege())
            if (e->ist_ordner()) aus.push_back(einhaengung_eintrag(e->pfad(), e->name(), false));
        return aus;
    }
    std::shared_ptr<GeraetKopie> kopieren(const GeraetEintrag& datei, const QString& ziel) override {
        return dateisystem_kopie(datei.pfad(), ziel);
    }

private:
    QString wurzel_;
};

Geraeteschicht*& gesetzte_schicht() {
    static Geraeteschicht* schicht = nullptr;
    return schicht;
}

}  // namespace

std::shared_ptr<GeraetOrdner> dateisystem_ordner(const QString& pfad, bool dateisystem) {
    return std::make_shared<DateisystemOrdner>(pfad, dateisystem);
}

std::shared_ptr<GeraetEintrag> einhaengung_eintrag(const QString& pfad, const QString& name, bool dateisystem) {
    return std::make_shared<DateisystemEintrag>(pfad, name, true, dateisystem, true);
}

std::shared_ptr<GeraetKopie> dateisystem_kopie(const QString& von, const QString& nach) {
    return std::make_shared<DateisystemKopie>(von, nach);
}

std::unique_ptr<Geraeteschicht> ordner_geraete(const QString& wurzel) {
    return std::make_unique<OrdnerGeraete>(wurzel);
}

Geraeteschicht& geraeteschicht() {
    // Looked up first, so the standard layer is not built as long as another one is set.
    if (Geraeteschicht* s = gesetzte_schicht()) return *s;
    static const std::unique_ptr<Geraeteschicht> standard = eingehaengte_geraete();
    return *standard;
}

// Keeps only a pointer, so `schicht` must outlive this object. Nested objects must end in reverse
// order, or an earlier layer comes back too soon.
GeraeteschichtSetzen::GeraeteschichtSetzen(Geraeteschicht& schicht) : alt_(gesetzte_schicht()) {
    gesetzte_schicht() = &schicht;
}
GeraeteschichtSetzen::~GeraeteschichtSetzen() { gesetzte_schicht() = alt_; }

}  // namespace zv::platform
