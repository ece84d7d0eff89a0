#pragma once
// The duplicate page on a real catalogue: a stand-in window that records what
// the page asks of it, a thumbnail cache with a generator of our own, rows
// written as the scan leaves them, and answers for question boxes.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "app/duplicates/doppelt_seite.h"
#include "app/duplicates/gruppe_widget.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/modal.h"
#include "app/workers/pruef_thread.h"
#include "engine/fehler.h"
#include "engine/katalog.h"
#include "platform/dateiinfo.h"
#include "tests/hilfen/katalogzeile.h"

namespace zv::test {

// What the page asked of the window, in order.
struct FensterProtokoll {
    QStringList rufe;
    QStringList status_texte;
    QStringList fein;
    int kopien_neu = 0;
    int abdruecke_starten = 0;
    int bilder = 0;
    int passe_gebaut = 0;
    bool darf_aendern = true;
    QPointer<app::PruefThread> abdruck;
};

// A pass that reports once and then waits until it is let go.
struct Schleuse {
    QSemaphore frei;
    std::atomic<bool> gelaufen{false};
    // Ends with an engine error instead of a result.
    std::atomic<bool> werfen{false};
    app::PruefThread* bauen() {
        return new app::PruefThread([this](const index::Fortschritt& f, index::Abbruch*) {
            f(QStringLiteral("Prüfsummen"), 1, 2);
            frei.acquire();
            gelaufen = true;
            if (werfen) throw DateisystemFehler(QStringLiteral("Platte weg"));
            return true;
        });
    }
};

inline app::DoppeltFenster fenster_fuer(index::Verbindung& con, app::ThumbCache& cache, FensterProtokoll& p,
                                        Schleuse& schleuse) {
    app::DoppeltFenster f;
    f.dienste.con = &con;
    f.cache = &cache;
    f.abdruck = [&p] { return p.abdruck.data(); };
    f.abdruecke_starten = [&p] {
        ++p.abdruecke_starten;
        p.rufe.append(QStringLiteral("abdruecke_starten"));
    };
    f.kopien_neu = [&p] {
        ++p.kopien_neu;
        p.rufe.append(QStringLiteral("kopien_neu"));
    };
    f.dienste.nach_aktion = [&p](const QString& text, const QStringList& fehler) {
        p.status_texte.append(text);
        p.rufe.append(QStringLiteral("nach_aktion") + (fehler.isEmpty() ? QString() : QStringLiteral(" mit Fehlern")));
    };
    f.dienste.darf_aendern = [&p] { return p.darf_aendern; };
    f.fein_starten = [&p](const QString& pfad) { p.fein.append(pfad); };
    f.bilder_zeigen = [&p] { ++p.bilder; };
    f.pass_bauen = [&p, &schleuse] {
        ++p.passe_gebaut;
        return schleuse.bauen();
    };
    return f;
}

// A stand-in thumbnail: a wide grey picture, made at once.
inline QImage grau_bild(const index::Datei&) {
    QImage bild(180, 120, QImage::Format_RGB32);
    bild.fill(QColor(90, 90, 90));
    return bild;
}

// The grey stand-in, held back until `tor` has been released.
inline app::Erzeuger gesperrt(std::shared_ptr<QSemaphore> tor) {
    return [tor](const index::Datei& f) {
        tor->acquire();
        tor->release();
        return grau_bild(f);
    };
}

// Answers the question boxes that open, in order, with the given buttons
// (NoButton: Return, which presses the box's default button); `waehrend`
// runs while the box of that answer is open. The boxes come through the
// window's modal seam.
class Beantworter {
public:
    struct Antwort {
        QMessageBox::StandardButton knopf;
        std::function<void()> waehrend;
    };
    struct Gesehen {
        QString titel, text;
        QMessageBox::Icon symbol;
        QMessageBox::StandardButton vorgabe;  // the default button
    };

    explicit Beantworter(std::initializer_list<Antwort> antworten) : offen_(antworten) {
        app::modal_umleiten([this](QDialog& d) { return beantworten(d); });
    }
    ~Beantworter() { app::modal_umleiten(nullptr); }
    Beantworter(const Beantworter&) = delete;
    Beantworter& operator=(const Beantworter&) = delete;

    QList<Gesehen> gesehen;
    bool alle_beantwortet() const { return offen_.empty(); }

private:
    int beantworten(QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box || offen_.empty()) {
            d.reject();
            return d.result();
        }
        Antwort a = offen_.front();
        offen_.pop_front();
        // Shown and active as under exec, so Return reaches the box and not a
        // shortcut of the window behind it.
        box->show();
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box)) qWarning("the box did not become the active window");
        gesehen.append({box->windowTitle(), box->text(), box->icon(), box->standardButton(box->defaultButton())});
        if (a.waehrend) a.waehrend();
        if (a.knopf == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(a.knopf)->click();
        box->hide();
        return box->result();
    }
    std::deque<Antwort> offen_;
};

// The rows of the page's list that are group rows, in order.
inline QList<app::GruppeWidget*> zeilen(const app::DoppeltSeite& s) {
    QList<app::GruppeWidget*> z;
    for (int i = 0; i < s.liste->count(); ++i)
        if (auto* gw = qobject_cast<app::GruppeWidget*>(s.liste->itemAt(i)->widget())) z.append(gw);
    return z;
}

// The more button, or null.
inline QPushButton* mehr_knopf(const app::DoppeltSeite& s) {
    for (int i = 0; i < s.liste->count(); ++i)
        if (auto* k = qobject_cast<QPushButton*>(s.liste->itemAt(i)->widget())) return k;
    return nullptr;
}

inline void aufraeumen() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A JPEG of its own content; `n` varies the picture, `breite`/`hoehe` its size.
inline QByteArray jpeg(int n, int breite = 64, int hoehe = 48) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) bild.setPixel(x, y, qRgb((x * 7 + n * 31) % 256, (y * 5 + n * 17) % 256, n % 256));
    QByteArray b;
    QBuffer puffer(&b);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG", 90);
    return b;
}

// Writes the file and its row as a scan would: real size and time.
inline qint64 datei_mit_zeile(index::Verbindung& con, const QString& pfad, const QByteArray& inhalt,
                              index::Datei zeile = {}) {
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    f.write(inhalt);
    f.close();
    const auto info = platform::datei_info(pfad);
    zeile.path = pfad;
    zeile.size = info->size;
    zeile.mtime = info->mtime;
    return zeile_einfuegen(con, zeile);
}

}  // namespace zv::test
