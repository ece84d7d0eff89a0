/*
 * Builds the help menu, runs it under its button, and shows the about box. The menu does no work
 * of its own: its entries call the functions passed in HilfeAktionen, except the update tick,
 * which goes straight to the settings through `con`. hilfe_menue() builds, runs and discards one
 * menu per call, so the tick is read afresh each time.
 */
#include "app/help/hilfe_menue.h"

#include <QJsonValue>
#include <QMenu>
#include <QMessageBox>

#include "app/shell/farben.h"
#include "app/shell/konstanten.h"
#include "app/shell/modal.h"
#include "app/shell/produkt.h"
#include "engine/einstellungen.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

QMenu* hilfe_menue_bauen(QWidget* fenster, index::Verbindung& con, bool store, const HilfeAktionen& a) {
    auto* m = new QMenu(fenster);
    m->setStyleSheet(QStringLiteral("QMenu { background: ") + CARD + QStringLiteral("; border: 1px solid ") + LINE +
                     QStringLiteral("; padding: 4px; }QMenu::item { padding: 6px 18px; } QMenu::item:selected { "
                                    "background: ") +
                     LINE + QStringLiteral("; }"));
    // The lambda keeps its own copy of the function, so the menu does not need `a` to live on.
    // With the menu as context object the connection ends when the menu is destroyed.
    QObject::connect(m->addAction(t(QStringLiteral("Einführung erneut zeigen"))), &QAction::triggered, m,
                     [f = a.tour_starten] {
                         // An unset action leaves the entry without effect; calling an empty
                         // std::function would throw.
                         if (f) f();
                     });
    m->addSeparator();
    if (store) {
        // Disabled, so it reads as a note and cannot be triggered.
        m->addAction(t(QStringLiteral("Updates kommen automatisch über die Softwareverwaltung (Flatpak)")))->setEnabled(false);
    } else {
        QAction* beim_start = m->addAction(t(QStringLiteral("Beim Start nach Updates suchen")));
        beim_start->setCheckable(true);
        // The tick is on by default: toBool(true) also yields true when the value read is not a
        // boolean.
        beim_start->setChecked(index::einstellung(con, QStringLiteral("update_pruefen"), true).toBool(true));
        // Connected after the tick is set, so building the menu stores nothing.
        QObject::connect(beim_start, &QAction::toggled, m, [&con](bool an) {
            // `con` is captured by reference and must outlive the menu, which otherwise lasts as
            // long as `fenster`.
            index::einstellung_setzen(con, QStringLiteral("update_pruefen"), QJsonValue(an));
        });
        QObject::connect(m->addAction(t(QStringLiteral("Jetzt nach Updates suchen"))), &QAction::triggered, m,
                         [f = a.update_pruefen] {
                             // True marks the check as asked for by hand.
                             if (f) f(true);
                         });
    }
    m->addSeparator();
    QObject::connect(m->addAction(t(QStringLiteral("Über {produkt} {v}"), {{"produkt", PRODUKT()}, {"v", VERSION}})),
                     &QAction::triggered, m, [f = a.ueber] {
                         if (f) f();
                     });
    return m;
}

void hilfe_menue(QWidget* fenster, QWidget* b_hilfe, index::Verbindung& con, bool store, const HilfeAktionen& a) {
    QMenu* m = hilfe_menue_bauen(fenster, con, store, a);
    // exec blocks until the menu closes, and a chosen entry's action has run by the time it
    // returns.
    m->exec(b_hilfe->mapToGlobal(QPoint(0, b_hilfe->height())));
    // A new menu at every click; the old one goes, instead of piling up in the window.
    m->deleteLater();
}

void ueber(QWidget* fenster) {
    ueber_box(fenster, PRODUKT(),
              t(QStringLiteral("{produkt}\nVersion {v}\n\nEin Programm von Zentavio\nFragen, Fehler und "
                               "Ideen: {m}"),
                {{"produkt", PRODUKT()}, {"v", VERSION}, {"m", SUPPORT}}));
}

}  // namespace zv::app
