// The source bar: chip labels, counts, offline marks, button rules, a rebuild
// from inside a chip's own click, and many sources wrapping into rows.

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "app/shell/farben.h"
#include "app/window/fluss_layout.h"
#include "app/window/quell_leiste.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/window/quellen/antworten.h"

using namespace zv;

namespace {

// A bar as the window has it: a widget whose horizontal layout the rebuild fills.
struct Leiste {
    QWidget bar;
    // bar must stay declared before lay: members are built in that order and the layout is handed
    // &bar, which then owns it.
    QHBoxLayout* lay = new QHBoxLayout(&bar);
    Leiste() { lay->setContentsMargins(12, 8, 12, 8); }
};

// Needs live chips: a QPointer turns null once its button is deleted, and the loop dereferences
// it.
QStringList texte(const QList<QPointer<QPushButton>>& knoepfe) {
    QStringList aus;
    for (const auto& k : knoepfe) aus.append(k->text());
    return aus;
}

}  // namespace

class QuellLeisteTest : public QObject {
    Q_OBJECT

private slots:
    // A chip shows the last path segment; a name that occurs twice gets its parent folder in
    // front. So /d/Handy/Camera and /e/Alt/Camera become Handy/Camera and Alt/Camera, while
    // /f/Fotos in the same list stays Fotos.
    void chipNamen_data() {
        QTest::addColumn<QStringList>("pfade");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("unique names stay short")
            << QStringList{"/d/Bilder/Urlaub", "/e/Camera/"} << QStringList{"Urlaub", "Camera"};
        QTest::newRow("colliding names get their parent")
            << QStringList{"/d/Handy/Camera", "/e/Alt/Camera", "/f/Fotos"}
            << QStringList{"Handy/Camera", "Alt/Camera", "Fotos"};
        // Labels can still be equal after that one step, so they don't identify a source.
        QTest::newRow("one parent level only")
            << QStringList{"/d/A/X/Fotos", "/e/B/X/Fotos"} << QStringList{"X/Fotos", "X/Fotos"};
        QTest::newRow("compared with case") << QStringList{"/d/Urlaub", "/e/urlaub"} << QStringList{"Urlaub", "urlaub"};
        // /Urlaub collides too but has no parent name to add, so the other one alone is
        // lengthened.
        QTest::newRow("directly below the root no parent")
            << QStringList{"/Urlaub", "/e/Urlaub"} << QStringList{"Urlaub", "e/Urlaub"};
        // The path is tidied first: /media//usb/./ ends in usb. The root has no last segment and
        // is shown whole.
        QTest::newRow("the root shows itself") << QStringList{"/", "/media//usb/./"} << QStringList{"/", "usb"};
    }
    void chipNamen() {
        QFETCH(QStringList, pfade);
        QFETCH(QStringList, namen);
        QCOMPARE(app::chip_namen(pfade), namen);
    }

    void chipsZeigenZahlUndOffline() {
        test::Heim h;
        const QString a = h.pfad(QStringLiteral("quellen/Alt/Fotos")), b = h.pfad(QStringLiteral("quellen/Neu/Fotos")),
                      weg = h.pfad(QStringLiteral("quellen/Stick")), karte = h.pfad(QStringLiteral("quellen/Karte"));
        for (const QString& o : {a, b, weg, karte}) QDir().mkpath(o);
        test::bild(a + QStringLiteral("/1.png"));
        test::bild(a + QStringLiteral("/2.png"));
        test::bild(karte + QStringLiteral("/3.png"));
        for (const QString& o : {a, b, weg, karte}) index::quelle_hinzufuegen(*h.con, o);
        // The scan has to come before the folders are changed. The counts on the chips come from
        // the index, so Karte still reads 1 after its only picture is gone.
        index::scan();
        QDir(weg).removeRecursively();  // unplugged: still counted, drawn muted
        // A card pulled from its reader leaves the folder it was mounted on, empty.
        QFile::remove(karte + QStringLiteral("/3.png"));

        Leiste l;
        const app::QuellLeiste q = app::quellen_neu(l.lay, *h.con, false, false, {});
        // The chips come out sorted, not in the order of adding. Stick is offline because its
        // folder is missing, Karte because its folder is empty while the index still holds a file.
        // Neu/Fotos is empty as well, but nothing was ever indexed there, so it counts as present.
        QCOMPARE(texte(q.chips), (QStringList{"Alt/Fotos  ·  2   ✕", "Karte  ·  1  · offline   ✕",
                                              "Neu/Fotos  ·  0   ✕", "Stick  ·  0  · offline   ✕"}));
        QCOMPARE(q.chips[0]->toolTip(), a + QStringLiteral("\nKlick = aus der Liste entfernen (Dateien bleiben unberührt)"));
        QCOMPARE(q.chips[0]->objectName(), QStringLiteral("chip"));
        QCOMPARE(q.chips[0]->styleSheet(), QString());
        QCOMPARE(q.chips[1]->styleSheet(), QStringLiteral("color: ") + app::MUT + u';');
        QCOMPARE(q.chips[3]->styleSheet(), QStringLiteral("color: ") + app::MUT + u';');

        // label, the wrapping part with stretch, the scan button at the right end
        QCOMPARE(l.lay->count(), 3);
        auto* etikett = qobject_cast<QLabel*>(l.lay->itemAt(0)->widget());
        QVERIFY(etikett);
        QCOMPARE(etikett->text(), QStringLiteral("Quellordner"));
        QCOMPARE(etikett->objectName(), QStringLiteral("mut"));
        // Top alignment keeps the label beside the first row when the chips wrap into several.
        QCOMPARE(l.lay->itemAt(0)->alignment(), Qt::AlignTop);
        QCOMPARE(l.lay->itemAt(1)->widget(), q.behaelter.data());
        QCOMPARE(l.lay->stretch(1), 1);
        QCOMPARE(l.lay->itemAt(2)->widget(), q.b_scan.data());
        QCOMPARE(q.b_scan->text(), QStringLiteral("Scannen"));
        QCOMPARE(q.b_scan->objectName(), QStringLiteral("akzent"));
        auto* fluss = dynamic_cast<app::FlussLayout*>(q.behaelter->layout());
        QVERIFY(fluss);
        QStringList rest;
        // The four chips take places 0 to 3, so the fixed buttons start at 4 and the phone button
        // sits at 5.
        for (int i = 4; i < fluss->count(); ++i)
            rest.append(qobject_cast<QPushButton*>(fluss->itemAt(i)->widget())->text());
        QCOMPARE(rest, (QStringList{"+ Ordner", "Vom Smartphone holen", "🔍 Feinsortieren"}));
        QCOMPARE(fluss->itemAt(5)->widget(), q.b_handy.data());
    }

    void jobKnoepfeNachDenLaufendenJobs_data() {
        QTest::addColumn<bool>("scan");
        QTest::addColumn<bool>("handy");
        QTest::newRow("idle") << false << false;
        QTest::newRow("scan runs") << true << false;
        QTest::newRow("import runs") << false << true;
    }
    void jobKnoepfeNachDenLaufendenJobs() {
        QFETCH(bool, scan);
        QFETCH(bool, handy);
        test::Heim h;
        Leiste l;
        const app::QuellLeiste q = app::quellen_neu(l.lay, *h.con, scan, handy, {});
        QVERIFY(q.chips.isEmpty());  // no source: no chip, no placeholder
        // Each button looks at its own job alone: a running import leaves the scan button enabled,
        // and a running scan leaves the phone button enabled.
        QCOMPARE(q.b_scan->isEnabled(), !scan);
        QCOMPARE(q.b_handy->isEnabled(), !handy);
    }

    void knoepfeRufenIhrZiel() {
        test::Heim h;
        QDir().mkpath(h.pfad(QStringLiteral("a")));
        index::quelle_hinzufuegen(*h.con, h.pfad(QStringLiteral("a")));
        QStringList gerufen;
        Leiste l;
        // q and auf are declared before the callbacks because the removal callback captures both
        // by reference: it rebuilds the bar with the same callbacks and replaces q while the old
        // chip's click is still being handled.
        app::QuellLeiste q;
        app::QuellLeisteAufrufe auf;
        auf.weg = [&](const index::Quelle& s) {
            gerufen.append(QStringLiteral("weg ") + s.path);
            // The chip's own click rebuilds the bar, as a confirmed removal does.
            q = app::quellen_neu(l.lay, *h.con, false, false, auf);
        };
        auf.dazu = [&] { gerufen.append(QStringLiteral("dazu")); };
        auf.handy = [&] { gerufen.append(QStringLiteral("handy")); };
        auf.fein = [&] { gerufen.append(QStringLiteral("fein")); };
        auf.scannen = [&] { gerufen.append(QStringLiteral("scannen")); };
        q = app::quellen_neu(l.lay, *h.con, false, false, auf);
        auto* fluss = q.behaelter->layout();
        // Place 0 is the single chip; starting at 1 leaves out its click, which would replace the
        // layout being walked here.
        for (int i = 1; i < fluss->count(); ++i) qobject_cast<QPushButton*>(fluss->itemAt(i)->widget())->click();
        q.b_scan->click();
        QCOMPARE(gerufen, (QStringList{"dazu", "handy", "fein", "scannen"}));

        gerufen.clear();
        const QPointer<QPushButton> alt = q.chips[0];
        const QPointer<QWidget> alter_behaelter = q.behaelter;
        alt->click();
        QCOMPARE(gerufen, QStringList{QStringLiteral("weg ") + h.pfad(QStringLiteral("a"))});
        QVERIFY(alt);  // still alive after its own click: deletion waits for the event loop
        QCOMPARE(l.lay->count(), 3);
        QVERIFY(q.behaelter != alter_behaelter);
        // deleteLater posts an event that normally waits for the event loop. The test sends it by
        // hand, for all receivers, so that the deletion can be checked now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alt && !alter_behaelter);
        // The callback recorded the click without removing the source, so the new bar has a chip
        // again.
        QCOMPARE(q.chips.size(), 1);
    }

    void dreissigQuellenBrechenUmUndZeigenAlles() {
        test::Heim h;
        for (int i = 0; i < 30; ++i) {
            const QString o = h.pfad(QStringLiteral("q/Ordner mit Fotos %1").arg(i));
            QDir().mkpath(o);
            index::quelle_hinzufuegen(*h.con, o);
        }
        QWidget fenster;
        auto* spalte = new QVBoxLayout(&fenster);
        Leiste l;  // after the window: goes first
        // addWidget makes the window the parent of bar, which is a member of l and not a heap
        // object. If the window were destroyed first it would delete bar itself, so l must be
        // declared after it.
        spalte->addWidget(&l.bar);
        spalte->addStretch(1);
        const app::QuellLeiste q = app::quellen_neu(l.lay, *h.con, false, false, {});
        fenster.resize(900, 400);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QCoreApplication::processEvents();

        QCOMPARE(fenster.width(), 900);  // wrapped, not widened
        QCOMPARE(q.chips.size(), 30);
        const QRect innen = q.behaelter->rect();
        // The height must be the one the layout works out for this very width; more would leave a
        // gap, less would cut off rows.
        QCOMPARE(q.behaelter->height(), q.behaelter->layout()->heightForWidth(innen.width()));
        QVERIFY(q.behaelter->height() > 5 * q.chips[0]->height());
        QVERIFY(l.bar.rect().contains(q.behaelter->geometry()));
        QList<QPushButton*> alle;
        for (const auto& c : q.chips) alle.append(c);
        for (int i = 30; i < q.behaelter->layout()->count(); ++i)
            alle.append(qobject_cast<QPushButton*>(q.behaelter->layout()->itemAt(i)->widget()));
        QCOMPARE(alle.size(), 33);
        // Widget geometry is relative to the parent, so it is compared with the container's own
        // rect, which starts at 0,0.
        for (QPushButton* w : alle) QVERIFY2(w->isVisible() && innen.contains(w->geometry()), qPrintable(w->text()));
        QVERIFY(l.bar.rect().contains(q.b_scan->geometry()));
    }
};

ZV_QTEST(QuellLeisteTest)
#include "quell_leiste_test.moc"
