/*
 * Turns the catalogue's source records into the widgets of the source bar and swaps them into a
 * layout that held the previous set. quellen_neu drives it: it reads counts and records, gets the
 * captions from chip_namen and chip_text, builds the buttons through knopf and empties the layout
 * last. Clicks run the callbacks handed in, so what a button does is decided by the caller, which
 * also gets pointers to the new widgets.
 */
#include "app/window/quell_leiste.h"

#include <QHash>
#include <QLabel>

#include "app/shell/farben.h"
#include "app/shell/klartext.h"
#include "app/window/fluss_layout.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

QString kurz(const QString& pfad) {
    const QString norm = pfad::normalisieren(pfad);
    const QString name = pfad::basisname(norm);
    return name.isEmpty() ? norm : name;
}

QStringList chip_namen(const QStringList& pfade) {
    // Two passes: the first counts the short names, the second decides. /a/Fotos, /b/Fotos and
    // /c/Musik give "Fotos" a count of 2, so the first two are shown with "a" and "b" in front,
    // while Musik stays short. A parent without a name, as with a folder directly below a root,
    // adds nothing.
    QHash<QString, int> namen;
    for (const QString& p : pfade) ++namen[kurz(p)];
    QStringList aus;
    for (const QString& p : pfade) {
        const QString k = kurz(p);
        const QString eltern = pfad::basisname(pfad::eltern(pfad::normalisieren(p)));
        aus.append(namen.value(k) > 1 && !eltern.isEmpty() ? pfad::nativ(pfad::verbinden(eltern, k)) : k);
    }
    return aus;
}

QString chip_text(const QString& name, qint64 zahl, bool online) {
    // The count is written without group separators: "Fotos", 12345 and offline give "Fotos  ·
    // 12345  · offline   ✕".
    return name + QStringLiteral("  ·  ") + QString::number(zahl) +
           (online ? QString() : QStringLiteral("  · offline")) + QStringLiteral("   ✕");
}

namespace {

QPushButton* knopf(const QString& text, const std::function<void()>& aufruf) {
    auto* b = new QPushButton(text);
    // The connection keeps its own copy of the callback, because the caller may pass a temporary
    // struct. An empty callback makes a button that does nothing; calling it would throw.
    QObject::connect(b, &QPushButton::clicked, b, [aufruf] {
        if (aufruf) aufruf();
    });
    return b;
}

}  // namespace

QuellLeiste quellen_neu(QHBoxLayout* quell_lay, index::Verbindung& con, bool scan_laeuft, bool handy_laeuft,
                        const QuellLeisteAufrufe& aufrufe) {
    // Read first: an error here leaves the old bar as it was.
    const QHash<qint64, qint64> zahl = index::dateien_je_quelle(con);
    const QList<index::Quelle> qs = index::quellen(con);

    QuellLeiste leiste;
    auto* etikett = new QLabel(t(QStringLiteral("Quellordner")));
    etikett->setObjectName(QStringLiteral("mut"));
    etikett->setContentsMargins(0, 7, 0, 0);

    auto* behaelter = new QWidget;
    auto* fluss = new FlussLayout(behaelter);
    leiste.behaelter = behaelter;

    QStringList pfade;
    for (const index::Quelle& q : qs) pfade.append(q.path);
    const QStringList namen = chip_namen(pfade);
    for (qsizetype i = 0; i < qs.size(); ++i) {
        const index::Quelle q = qs[i];
        const bool online = index::quelle_erreichbar(con, q, zahl.value(q.id, 0));
        // QPushButton reads a single "&" as a shortcut mark, so the folder name passes through
        // ohne_kuerzel first. Callback and record are captured by value, since the click comes
        // long after this function has returned.
        auto* chip = knopf(chip_text(ohne_kuerzel(namen[i]), zahl.value(q.id, 0), online), [weg = aufrufe.weg, q] {
            if (weg) weg(q);
        });
        chip->setObjectName(QStringLiteral("chip"));
        chip->setToolTip(klartext_tipp(
            q.path + u'\n' + t(QStringLiteral("Klick = aus der Liste entfernen (Dateien bleiben unberührt)"))));
        if (!online) chip->setStyleSheet(QStringLiteral("color: ") + MUT + u';');
        fluss->addWidget(chip);
        leiste.chips.append(chip);
    }

    fluss->addWidget(knopf(t(QStringLiteral("+ Ordner")), aufrufe.dazu));
    QPushButton* b_handy = knopf(t(QStringLiteral("Vom Smartphone holen")), aufrufe.handy);
    b_handy->setToolTip(t(QStringLiteral("Handy per USB-Kabel anstecken – neue Fotos und Videos werden auf den PC kopiert")));
    b_handy->setEnabled(!handy_laeuft);
    fluss->addWidget(b_handy);
    leiste.b_handy = b_handy;
    QPushButton* b_fein = knopf(t(QStringLiteral("🔍 Feinsortieren")), aufrufe.fein);
    b_fein->setStyleSheet(QStringLiteral("QPushButton { color: ") + ACC + QStringLiteral("; border-color: ") + ACC +
                          QStringLiteral("; }"));
    b_fein->setToolTip(t(QStringLiteral("Den schon sortierten Bestand Ordner für Ordner durchsehen, umbenennen, "
                                        "umsortieren und aufräumen – ohne Quelle, ohne Scannen")));
    fluss->addWidget(b_fein);

    QPushButton* b_scan = knopf(t(QStringLiteral("Scannen")), aufrufe.scannen);
    b_scan->setObjectName(QStringLiteral("akzent"));
    b_scan->setEnabled(!scan_laeuft);
    leiste.b_scan = b_scan;

    // Swap: the old content goes through the event loop, after the click that
    // led here has been handled.
    while (QLayoutItem* alt = quell_lay->takeAt(0)) {
        if (QWidget* w = alt->widget()) {
            // deleteLater leaves the widget a child of the window until the event loop runs, so
            // without hiding it could still show among the new ones.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that does not delete its widget.
        delete alt;
    }
    quell_lay->addWidget(etikett, 0, Qt::AlignTop);
    // The stretch gives the wrapping part all the spare width.
    quell_lay->addWidget(behaelter, 1);
    quell_lay->addWidget(b_scan);
    return leiste;
}

}  // namespace zv::app
