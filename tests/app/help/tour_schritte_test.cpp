// The main window's eleven tour steps, starting the tour and remembering its
// end in the catalogue.

#include <QApplication>
#include <QJsonValue>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "app/help/tour_schritte.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "languages/sprache.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// Stands in for the main window: its tab bar and the nine target members.
struct Fenster {
    // Has to stay the first member: reiter is created with it as parent, and its destructor
    // deletes the tab bar, the targets and a tour still open.
    QWidget w;
    QTabBar* reiter = new QTabBar(&w);
    // Guarded pointers, so a target that has been deleted reads as null.
    QList<QPointer<QWidget>> ziele;
    QPointer<app::Tour> tour;
    Fenster() {
        w.resize(1200, 800);
        for (const char* r : {"Bilder", "Videos", "Doppelte"}) reiter->addTab(QString::fromUtf8(r));
        // The offsets place each widget further right and down than the last, from 20,60 to
        // 820,380, so no two share a rectangle.
        for (int k = 0; k < 9; ++k) {
            auto* z = new QWidget(&w);
            z->setGeometry(20 + 100 * k, 60 + 40 * k, 80, 30);
            ziele.append(z);
        }
        // The third target is the real tab bar. The plain widget made for this slot remains a
        // child of w but is no longer in the list.
        ziele[2] = reiter;
        w.show();
    }
    // Each function looks up ziele[k] when it is called, not when it is made, so later changes to
    // the list are seen. The functions hold this and must not outlive the Fenster.
    app::TourZiele getter() {
        auto g = [this](int k) { return [this, k] { return ziele[k].data(); }; };
        return {g(0), g(1), g(2), g(3), g(4), g(5), g(6), g(7), g(8)};
    }
};

}  // namespace

class TourSchritteTest : public QObject {
    Q_OBJECT

private slots:
    // The language is global. Resetting it here also covers a test that stopped early at a failed
    // check.
    void cleanup() { sprache::setzen(QStringLiteral("de")); }

    void elfSchritteInIhrerReihenfolge() {
        sprache::setzen(QStringLiteral("de"));
        Fenster f;
        const QList<app::TourSchritt> s = app::tour_schritte(f.getter());
        const QStringList titel = {
            "Willkommen bei Zentavio", "1. Quellordner",       "2. Scannen", "3. Bilder, Videos, Doppelte",
            "4. Nach Monaten",         "5. Auswählen",         "6. Wohin",   "7. Zum Löschen vormerken",
            "8. Rückgängig",           "9. Sprache und Hilfe", "Fertig!"};
        // Opening words and paragraph count of each text.
        const QList<std::pair<QString, int>> texte = {
            {"Hier bringst du Ordnung in deine Fotos und Videos: nach Aufnahmedatum", 3},
            {"Hier sagst du, wo deine Fotos liegen – z. B. Handy-Backup, Kamera oder WhatsApp. Mit „+ Ordner“", 1},
            {"Liest alle Quellordner ein und bestimmt für jedes Bild das Aufnahmedatum.", 3},
            {"Bilder und Videos haben je einen eigenen Reiter", 1},
            {"Deine Bilder, geordnet nach Aufnahmemonat.", 1},
            {"Ein Klick setzt einen Haken, nochmal klicken nimmt ihn weg.", 1},
            {"Deine Zielordner. Lege mit „+ Neues Thema“ einen Ordner an", 1},
            {"Bilder mit der Maus hierher ziehen oder Entf drücken.", 1},
            {"Hat etwas nicht gepasst? „Rückgängig“ holt die letzte Aktion zurück", 1},
            {"Links wählst du die Sprache. Mit „?“ startest du diese Einführung jederzeit wieder.", 1},
            {"Fang am besten so an: „+ Ordner“ → Ordner mit deinen Fotos wählen → das Scannen startet von selbst.", 2},
        };
        QCOMPARE(s.size(), 11);
        for (int k = 0; k < 11; ++k) {
            QCOMPARE(s[k].titel, titel[k]);
            QVERIFY2(s[k].text.startsWith(texte[k].first), qPrintable(s[k].text));
            // Paragraphs are separated by a blank line, so a count of 3 means two separators in
            // the text.
            QCOMPARE(s[k].text.split(QStringLiteral("\n\n")).size(), texte[k].second);
            QVERIFY(!s[k].text.startsWith(u'\n') && !s[k].text.endsWith(u'\n'));
            // The first and last steps have no target. The steps between are shifted by one: step
            // 1 takes ziele[0], step 3 the tab bar in ziele[2] and step 9 ziele[8].
            QCOMPARE(s[k].ziel(), k == 0 || k == 10 ? nullptr : f.ziele[k - 1].data());
        }
        QVERIFY(s[5].text.contains(QStringLiteral("Mit ↺ ↻ unten drehst du angehakte Bilder.")));
        QVERIFY(s[10].text.endsWith(QStringLiteral("\n\nViel Spaß beim Aufräumen!")));
    }

    // Every title and text is a key of the tables: in English and Spanish
    // nothing of the tour stays German.
    void inJederSprache() {
        Fenster f;
        sprache::setzen(QStringLiteral("de"));
        const QList<app::TourSchritt> de = app::tour_schritte(f.getter());
        for (const char* code : {"en", "es"}) {
            sprache::setzen(QString::fromLatin1(code));
            // The steps carry finished texts in the language active at the call, so they are built
            // anew after each change of language.
            const QList<app::TourSchritt> s = app::tour_schritte(f.getter());
            for (int k = 0; k < 11; ++k) {
                QVERIFY2(s[k].titel != de[k].titel, qPrintable(de[k].titel));
                QVERIFY2(s[k].text != de[k].text, qPrintable(de[k].text.left(40)));
            }
        }
        sprache::setzen(QStringLiteral("en"));
        // The loop only proves that the texts differ from the German ones; this checks one of them
        // for the right wording.
        QCOMPARE(app::tour_schritte(f.getter()).last().titel, QStringLiteral("All set!"));
    }

    // Started on the duplicate tab: tab 0 first; a second start while the
    // tour runs changes nothing; Escape ends it and stores tour_gesehen.
    void startenUndMerken() {
        Fenster f;
        index::Verbindung con(QStringLiteral(":memory:"));
        con.skript(index::SCHEMA);
        QApplication::setActiveWindow(&f.w);
        f.reiter->setCurrentIndex(2);
        // Clears the pointer by hand because a finished tour is deleted only later, from the event
        // loop. Without that, f.tour would still be set right after Escape and the next start
        // would find a running tour.
        const auto fertig = [&] {
            f.tour = nullptr;
            app::tour_gesehen_merken(con);
        };
        app::tour_starten(&f.w, f.reiter, f.tour, f.getter(), fertig);
        QVERIFY(f.tour);
        QCOMPARE(f.reiter->currentIndex(), 0);
        QCOMPARE(f.tour->schritte.size(), 11);

        app::Tour* erste = f.tour;
        // Tab 1 is neither the tab the test began on nor the one a start selects, so a second
        // start that switched tabs would show.
        f.reiter->setCurrentIndex(1);
        app::tour_starten(&f.w, f.reiter, f.tour, f.getter(), fertig);
        QCOMPARE(f.tour.data(), erste);
        QCOMPARE(f.reiter->currentIndex(), 1);
        QCOMPARE(f.w.findChildren<app::Tour*>().size(), 1);

        // Starting the tour stores nothing; the row appears only when it ends.
        QVERIFY(index::einstellung(con, QStringLiteral("tour_gesehen")).isNull());
        // Ended in the middle on purpose: a tour broken off with Escape counts as seen, just like
        // one read to the end.
        f.tour->_gehe(4);
        QTest::keyClick(f.tour->b_weiter, Qt::Key_Escape);
        QVERIFY(!f.tour);
        QCOMPARE(index::einstellung(con, QStringLiteral("tour_gesehen"), false), QJsonValue(true));
        QVERIFY(!con.in_transaktion());  // committed at once

        app::tour_starten(&f.w, f.reiter, f.tour, f.getter(), fertig);  // from the help menu: again
        QVERIFY(f.tour);
        // The new tour begins at the first step, not at step 4 where the last one was left.
        QCOMPARE(f.tour->i, 0);
    }

    // In fine-sort mode the target column and its delete field are hidden:
    // their steps stand in the middle like steps without a target.
    void verborgeneZieleOhneLoch() {
        Fenster f;
        // ziele[5] belongs to step 6, because step 0 has no target. Step 5 uses ziele[4], which
        // stays visible and still gives a rectangle.
        f.ziele[5]->hide();
        auto* tour = new app::Tour(&f.w, app::tour_schritte(f.getter()), [] {});
        tour->_gehe(6);
        QVERIFY(!tour->_ziel());
        tour->_gehe(5);
        QVERIFY(tour->_ziel());
    }
};

ZV_QTEST(TourSchritteTest)
#include "tour_schritte_test.moc"
