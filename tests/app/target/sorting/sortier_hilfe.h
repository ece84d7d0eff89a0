#pragma once
// A private home with a scanned source folder of real photos, the window's
// callbacks as recorders, and answers to every modal dialog in place of the user.

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QTableWidget>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <deque>
#include <functional>

#include "app/target/lauf_dialog.h"
#include "app/target/sortier_anschluss.h"
#include "app/target/vorschau_dialog.h"
#include "app/workers/ausfuehr_thread.h"
#include "app/workers/rueckgaengig_thread.h"
#include "engine/abfragen.h"
#include "engine/katalog.h"
#include "engine/kopien.h"
#include "engine/pruefsummen.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "tests/app/target/ziel_hilfe.h"
#include "tests/hilfen/zeilen.h"

namespace zv::test {

// A JPEG of noise, well above the scan's 50 KiB floor; every seed another picture.
inline void foto_schreiben(const QString& pfad, quint32 saat, int breite = 320, int hoehe = 240) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    QRandomGenerator rng(saat);
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) bild.setPixel(x, y, rng.generate() | 0xff000000u);
    QDir().mkpath(QFileInfo(pfad).path());
    QVERIFY(bild.save(pfad, "JPG", 95));
    QVERIFY(QFileInfo(pfad).size() > 60 * 1024);
}

inline void datei_schreiben(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

inline QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a test answers to the next dialogs, in order; a dialog nobody expected fails the test.
struct Dialoge {
    // A message box as shown, and a dry run as shown.
    struct Box {
        QMessageBox::Icon art;
        QString titel, text, info, standard;
        QStringList knoepfe;
    };
    QList<Box> boxen;
    QList<QList<std::pair<QString, QString>>> laeufe;  // the dry runs' rows
    QStringList koepfe;                                // their summaries
    std::deque<std::function<int(QDialog&)>> antworten;
    int unerwartet = 0;

    Dialoge() {
        app::modal_umleiten([this](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                Box b{box->icon(), box->windowTitle(), box->text(), box->informativeText(),
                      box->defaultButton() ? box->defaultButton()->text() : QString(), {}};
                for (QAbstractButton* k : box->buttons()) b.knoepfe << k->text();
                boxen << b;
            }
            if (auto* v = qobject_cast<app::VorschauDialog*>(&d)) {
                QList<std::pair<QString, QString>> zeilen;
                for (int r = 0; r < v->tabelle->rowCount(); ++r)
                    zeilen.append({v->tabelle->item(r, 0)->text(), v->tabelle->item(r, 1)->text()});
                laeufe << zeilen;
                koepfe << v->kopf->text();
            }
            if (antworten.empty()) {
                ++unerwartet;
                return QDialog::Rejected;
            }
            auto a = std::move(antworten.front());
            antworten.pop_front();
            return a(d);
        });
    }
    ~Dialoge() { app::modal_umleiten(nullptr); }

    // Clicks the box's button with this text.
    void klicken(const QString& text) {
        antworten.push_back([text](QDialog& d) {
            for (QAbstractButton* k : static_cast<QMessageBox&>(d).buttons())
                if (k->text() == text) {
                    k->click();
                    return d.result();
                }
            return int(QDialog::Rejected);
        });
    }
    // A standard button of a plain box.
    void antwort(QMessageBox::StandardButton b) {
        antworten.push_back([b](QDialog&) { return int(b); });
    }
    // Closes the dialog without a button (Escape, the window's close button).
    void schliessen() {
        antworten.push_back([](QDialog& d) {
            d.reject();
            return d.result();
        });
    }
    // Confirms the dry run, after `vorher` has toggled what it wants.
    void bestaetigen(std::function<void(app::VorschauDialog&)> vorher = {}) {
        antworten.push_back([vorher](QDialog& d) {
            auto& v = static_cast<app::VorschauDialog&>(d);
            if (vorher) vorher(v);
            v.accept();
            return v.result();
        });
    }
    void ablehnen(std::function<void(app::VorschauDialog&)> vorher = {}) {
        antworten.push_back([vorher](QDialog& d) {
            auto& v = static_cast<app::VorschauDialog&>(d);
            if (vorher) vorher(v);
            v.reject();
            return v.result();
        });
    }
};

// The window's side: recorded reports, a real sort run and a real undo behind their progress dialog.
struct Fenster {
    Heim& h;
    QStringList berichte;  // epilogue and status texts
    QList<QStringList> fehler;
    int hinweise = 0;
    bool erlaubt = true;
    QPointer<app::AusfuehrThread> ausf;
    QPointer<app::LaufDialog> fort;
    int starts = 0;
    int undo_starts = 0;
    std::optional<std::pair<int, QStringList>> ergebnis;
    std::function<void()> beim_start;  // looks at the catalogue as the run begins

    explicit Fenster(Heim& h_) : h(h_) {}

    app::SortierAnschluss anschluss() {
        app::SortierAnschluss a;
        a.dienste.fenster = &h.fenster;
        a.dienste.con = &*h.con;
        a.dienste.darf_aendern = [this] { return erlaubt && ausf.isNull(); };
        a.dienste.nach_aktion = [this](const QString& text, const QStringList& f) {
            berichte << text;
            fehler << f;
        };
        a.dienste.melden = [this](const QString& text) { berichte << text; };
        a.dienste.fehler_zeigen = [this](const QStringList& f) { fehler << f; };
        a.dienste.wohin_hinweis = [this] { ++hinweise; };
        a.ausfuehren_starten = [this](const QList<index::PlanEintrag>& plan_, bool kopieren) {
            ++starts;
            if (beim_start) beim_start();
            fort = new app::LaufDialog(&h.fenster, kopieren, app::zu_bewegen(plan_));
            auto* w = new app::AusfuehrThread(plan_, kopieren);  // deletes itself once finished
            ausf = w;
            QObject::connect(w, &app::AusfuehrThread::fortschritt, fort, &app::LaufDialog::schritt);
            QObject::connect(w, &app::AusfuehrThread::fertig, &h.fenster, [this](int ok, const QStringList& f) {
                if (fort) fort->beenden();
                ausf.clear();
                ergebnis = {ok, f};
            });
            w->start();
        };
        a.rueckgaengig_starten = [this](const app::SortierAnschluss::RueckgaengigEnde& ende) {
            ++undo_starts;
            fort = new app::LaufDialog(&h.fenster, QStringLiteral("…"));
            auto* w = new app::RueckgaengigThread;  // deletes itself once finished
            ausf = w;
            QObject::connect(w, &app::AusfuehrThread::fortschritt, fort, &app::LaufDialog::schritt_von);
            QObject::connect(w, &app::AusfuehrThread::fertig, &h.fenster, [this, ende](int ok, const QStringList& f) {
                if (fort) fort->beenden();
                ausf.clear();
                ende(ok, f);
            });
            w->start();
        };
        return a;
    }

    bool lauf_abwarten() { return QTest::qWaitFor([&] { return ergebnis.has_value() && ausf.isNull(); }, 20000); }
    // Until no run holds the guard.
    bool ruhig() { return QTest::qWaitFor([&] { return ausf.isNull(); }, 20000); }
};

// A source folder with photos, scanned and checksummed as the program does it.
inline QString quelle_scannen(Heim& h, const QStringList& namen, const QString& ordner = QStringLiteral("quelle")) {
    const QString q = h.pfad(ordner);
    quint32 saat = 1;
    for (const QString& n : namen) foto_schreiben(q + u'/' + n, saat++);
    index::quelle_hinzufuegen(*h.con, q);
    index::scan();
    index::pruefsummen();
    return q;
}

inline QList<index::Datei> neue(Heim& h) { return index::dateien(*h.con, index::ART_BILD); }

inline index::Datei zeile(Heim& h, qint64 id) {
    const QList<index::Datei> z = index::dateien_nach_id(*h.con, {id});
    return z.isEmpty() ? index::Datei{} : z.front();
}

inline qint64 protokollzeilen(Heim& h) {
    index::Abfrage a = h.con->abfrage("SELECT COUNT(*) AS n FROM actions");
    a.naechste();
    return a.ganz("n");
}

}  // namespace zv::test
