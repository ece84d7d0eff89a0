#pragma once
// A window's worth of fine-sorting parts on a private catalogue: the left
// list, the grid, the status bar, the Escape action, the painter's faded ids,
// and the window's operations as recorders.

#include <QAction>
#include <QListView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStatusBar>

#include "app/fine/anschluss.h"
#include "app/fine/eintrag.h"
#include "app/fine/liste.h"
#include "app/fine/schnitt.h"
#include "app/shell/farben.h"
#include "engine/abfragen.h"
#include "engine/ordner_zahlen.h"
#include "platform/pfad.h"
#include "tests/app/target/ziel_hilfe.h"
#include "tests/hilfen/zeilen.h"

namespace zv::test {

// A record that only carries its catalogue id.
inline index::Datei mit_id(qint64 id) {
    index::Datei d;
    d.id = id;
    return d;
}

struct Einsortiert {
    QString ziel;
    std::optional<QList<index::Datei>> aus;
};

struct Fein {
    Heim h;
    QString wurzel;
    QListWidget monate;
    QStandardItemModel raster_model{6, 1};
    QListView raster;
    QStatusBar status;
    QAction esc{nullptr};
    QSet<qint64> geschnitten;
    app::ZielBaum baum;
    app::Schnitt schnitt;
    app::FeinAnschluss a;

    // the window's state
    QString art = index::ART_BILD;
    std::optional<QString> offen;
    QString fein_modus = app::ART_ALLE;
    std::optional<index::OrdnerZahlen> fein_o;
    bool erlaubt = true;

    // what reached the window
    QList<Einsortiert> einsortiert;
    QList<std::optional<QString>> gezeigt;
    int vorgemerkt = 0, neu_gebaut = 0, doppelte = 0;

    explicit Fein(const QStringList& ordner = {}) {
        wurzel = h.wurzel_mit(ordner);
        offen = wurzel;
        raster.setModel(&raster_model);
        raster.setSelectionMode(QAbstractItemView::MultiSelection);
        baum.wurzel_setzen(wurzel);
        a.dienste.fenster = &h.fenster;
        a.dienste.con = &*h.con;
        a.monate = &monate;
        a.raster = &raster;
        a.status = &status;
        a.esc_schnitt = &esc;
        a.geschnitten = &geschnitten;
        a.baum = &baum;
        a.dienste.darf_aendern = [this] { return erlaubt; };
        a.offen = [this] { return offen; };
        a.filter_neu = [this] {
            ++neu_gebaut;
            links();
        };
        a.dienste.ordner_zeigen = [this](const std::optional<QString>& p) { gezeigt.append(p); };
        a.dienste.einsortieren = [this](const QString& z, const std::optional<QList<index::Datei>>& aus) {
            einsortiert.append({z, aus});
        };
        a.dienste.vormerken = [this] { ++vorgemerkt; };
        a.doppelte_zeigen = [this] { ++doppelte; };
    }

    index::Filter filter() const {
        index::Filter f;
        f.ordner = offen;
        return f;
    }
    // The window's _fein_links: the list for the open folder.
    void links() {
        if (offen) fein_o = app::_fein_links(monate, *h.con, art, filter(), fein_modus, schnitt);
    }
    QString unter(const QString& rel) const { return wurzel + u'/' + rel; }

    // A sorted row below the root (no file on disk).
    qint64 zeile(const QString& rel, const char* status = "einsortiert") {
        const QByteArray p = pfad::normalisieren(unter(rel)).toUtf8();
        Zeile z{p.constData()};
        z.status = status;
        return einfuegen(*h.con, z);
    }
    // `n` rows in the folder `rel`, committed at once.
    void zeilen(const QString& rel, int n) {
        for (int i = 0; i < n; ++i) zeile(rel + QStringLiteral("/b%1.jpg").arg(i));
        h.con->commit();
    }

    // The left-list row whose text is `text`.
    QListWidgetItem* reihe(const QString& text) {
        for (int r = 0; r < monate.count(); ++r)
            if (monate.item(r)->text() == text) return monate.item(r);
        return nullptr;
    }
    QStringList texte() const {
        QStringList l;
        for (int r = 0; r < monate.count(); ++r) l << monate.item(r)->text();
        return l;
    }
};

}  // namespace zv::test
