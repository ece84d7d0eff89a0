// The right-click menus of the folder list and the grid, and the done marks
// set and cleared through them.

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/fine/menue.h"
#include "engine/fertig.h"
#include "tests/app/fine/fein_hilfe.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// Flattens a filled menu into one list, so that wording, order and dividers are compared in a
// single step. A separator has no text worth comparing and becomes "|", the mark used in the
// expected lists.
QStringList texte(const QList<app::MenueEintrag>& liste) {
    QStringList l;
    for (const app::MenueEintrag& e : liste) l << (e.aktion->isSeparator() ? QStringLiteral("|") : e.aktion->text());
    return l;
}

// Calls the entry's function directly, so no menu has to be open. The text must match exactly,
// icon included; the first match runs and ends the search.
void waehlen(const QList<app::MenueEintrag>& liste, const QString& text) {
    for (const app::MenueEintrag& e : liste)
        if (e.aktion->text() == text) return e.tun();
    // QFAIL returns from this helper only: the test is marked as failed, but its next lines still
    // run.
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

// The entries of a folder row that is not marked as done, in menu order. For a done folder the
// third text is a different one, see fertigAnUndAus.
const QStringList ORDNER_EINTRAEGE = {"Öffnen",
                                      "✂ Ausschneiden",
                                      "✓ Als fertig markieren",
                                      "🔎 Doppelte in diesem Ordner",
                                      "Unterordner anlegen …",
                                      "Umbenennen …",
                                      "Löschen (nur wenn leer)",
                                      "|",
                                      "Im Dateimanager öffnen"};

}  // namespace

class FeinMenueTest : public QObject {
    Q_OBJECT

private slots:
    // The rows without entries mostly have images cut, so that an empty list comes from the row
    // kind or the mode and not from an empty cut.
    void linkeListe_data() {
        QTest::addColumn<bool>("fein");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("schnitt");  // "", "ordner:<rel>" or "bilder"
        QTest::addColumn<QStringList>("erwartet");
        // The paste entry names what was cut: a folder by its name, images by their number. It
        // says 2 because linkeListe cuts the ids 4 and 5.
        const QStringList einfuegen_ordner = {"📋 „Anna“ hier einfügen", "Ausschneiden abbrechen"};
        const QStringList einfuegen_bilder = {"📋 2 Bilder hier einfügen", "Ausschneiden abbrechen"};
        QTest::newRow("everything, nothing cut") << true << "alle"
                                                 << "" << QStringList{};
        QTest::newRow("everything, folder cut") << true << "alle"
                                                << "ordner:Anna" << einfuegen_ordner;
        // A "&" of the name is a character in the menu, not the mark of a shortcut key ("&&").
        QTest::newRow("everything, folder with & cut")
            << true << "alle"
            << "ordner:Tom & Jerry" << QStringList{"📋 „Tom && Jerry“ hier einfügen", "Ausschneiden abbrechen"};
        QTest::newRow("up entry") << true << "hoch"
                                  << "bilder" << QStringList{};
        QTest::newRow("loose entry") << true << "lose"
                                     << "bilder" << QStringList{};
        QTest::newRow("deletion entry") << true << "korb"
                                        << "bilder" << QStringList{};
        QTest::newRow("folder, nothing cut") << true << "ordner"
                                             << "" << ORDNER_EINTRAEGE;
        // Paste comes first, divided from the folder's own entries: 2 + 1 + 9 strings.
        QTest::newRow("folder, another folder cut")
            << true << "ordner"
            << "ordner:Anna" << einfuegen_ordner + QStringList{"|"} + ORDNER_EINTRAEGE;
        // "URLAUB" and the row's "Urlaub" count as the same folder, so pasting it into itself is
        // not offered. The folder's own entries stay.
        QTest::newRow("folder, itself cut in other case") << true << "ordner"
                                                          << "ordner:URLAUB" << ORDNER_EINTRAEGE;
        QTest::newRow("folder, images cut") << true << "ordner"
                                            << "bilder" << einfuegen_bilder + QStringList{"|"} + ORDNER_EINTRAEGE;
        QTest::newRow("browse mode") << false << "ordner"
                                     << "bilder" << QStringList{};
        QTest::newRow("beside the rows") << true << ""
                                         << "bilder" << QStringList{};
    }
    void linkeListe() {
        QFETCH(bool, fein);
        QFETCH(QString, art);
        QFETCH(QString, schnitt);
        test::Fein f({QStringLiteral("Urlaub"), QStringLiteral("Anna")});
        if (schnitt == QStringLiteral("bilder")) f.schnitt.bilder_schnitt = QList<qint64>{4, 5};
        // mid(7) drops the seven characters of "ordner:", so "ordner:Anna" leaves "Anna".
        if (schnitt.startsWith(QStringLiteral("ordner:"))) f.schnitt.ausgeschnitten = f.unter(schnitt.mid(7));
        // All kinds get the same folder path, so only the kind makes the difference. An empty kind
        // gives an invalid QVariant, as for a click that hits no row.
        const QVariant daten = art.isEmpty() ? QVariant() : app::fein_daten(art, f.unter(QStringLiteral("Urlaub")));
        QMenu menue;
        QTEST(texte(app::_links_menue_fuellen(menue, f.a, f.schnitt, fein, daten, false)), "erwartet");
    }

    // The entries call the operations with the row's folder; paste on
    // "Alles hier" goes into the open folder.
    void linkeListeRuftDieOperationen() {
        test::Fein f({QStringLiteral("Urlaub"), QStringLiteral("Anna")});
        const QString urlaub = f.unter(QStringLiteral("Urlaub"));
        QMenu m1;
        const auto liste =
            app::_links_menue_fuellen(m1, f.a, f.schnitt, true, app::fein_daten(app::ART_ORDNER, urlaub), false);
        // One entry does two things: it shows the folder and starts the search for duplicates,
        // once each.
        waehlen(liste, QStringLiteral("🔎 Doppelte in diesem Ordner"));
        QCOMPARE(f.gezeigt, (QList<std::optional<QString>>{urlaub}));
        QCOMPARE(f.doppelte, 1);
        waehlen(liste, QStringLiteral("✂ Ausschneiden"));
        QCOMPARE(*f.schnitt.ausgeschnitten, urlaub);
        // The list was not built by the test; cutting alone brings up the row with its new mark.
        QVERIFY(f.reihe(QStringLiteral("✂ Urlaub")));

        // The data of "Alles hier" is made without a folder, so the paste takes its target from
        // f.offen, which has to be set before the entry runs.
        f.offen = f.unter(QStringLiteral("Anna"));
        QMenu m2;
        // The first menu was filled while nothing was cut and has no paste entry, so a new one is
        // filled after the cut.
        waehlen(app::_links_menue_fuellen(m2, f.a, f.schnitt, true, app::fein_daten(app::ART_ALLE), false),
                QStringLiteral("📋 „Urlaub“ hier einfügen"));
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Anna/Urlaub"))).isDir());
        QVERIFY(!f.schnitt.aktiv());
    }

    void fertigAnUndAus() {
        test::Fein f({QStringLiteral("Urlaub")});
        // The rows must exist first, since menue_fuer reads the data and the done flag from the
        // list item.
        f.links();
        // Looks the row up again on each call, so that the flag is the current one and no item
        // pointer is kept while marking changes the list.
        const auto menue_fuer = [&](QMenu& m) {
            QListWidgetItem* it = f.reihe(QStringLiteral("📁 Urlaub"));
            return app::_links_menue_fuellen(m, f.a, f.schnitt, true, it->data(Qt::UserRole),
                                             it->data(app::ROLLE_FERTIG).toBool());
        };
        QMenu m1;
        waehlen(menue_fuer(m1), QStringLiteral("✓ Als fertig markieren"));
        // The catalogue returns done folders in folded form, so the path is folded before the
        // lookup.
        QVERIFY(index::fertige_ordner(*f.h.con).contains(pfad::falten(f.unter(QStringLiteral("Urlaub")))));
        QVERIFY(f.reihe(QStringLiteral("📁 Urlaub"))->data(app::ROLLE_FERTIG).toBool());
        QMenu m2;
        const QStringList zwei = texte(menue_fuer(m2));
        QVERIFY(zwei.contains(QStringLiteral("○ Markierung „fertig“ entfernen")));
        QVERIFY(!zwei.contains(QStringLiteral("✓ Als fertig markieren")));
        waehlen(menue_fuer(m2), QStringLiteral("○ Markierung „fertig“ entfernen"));
        QVERIFY(index::fertige_ordner(*f.h.con).isEmpty());
        QVERIFY(!f.reihe(QStringLiteral("📁 Urlaub"))->data(app::ROLLE_FERTIG).toBool());
        QVERIFY(f.reihe(QStringLiteral("📁 Urlaub"))->toolTip().isEmpty());
    }

    // Rename and delete rewrite or remove folders: not while a sort run moves files.
    void ordnerAktionenWartenAufDenSortierlauf() {
        test::Fein f({QStringLiteral("Leer")});
        test::Antworten antw;
        // Yes would confirm the deletion. If the lock did not hold, the folder would be gone and
        // the test would fail.
        antw.antwort = QMessageBox::Yes;
        f.erlaubt = false;
        QMenu m;
        const auto liste =
            app::_links_menue_fuellen(m, f.a, f.schnitt, true,
                                      app::fein_daten(app::ART_ORDNER, f.unter(QStringLiteral("Leer"))), false);
        waehlen(liste, QStringLiteral("Löschen (nur wenn leer)"));
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Leer"))).isDir());
        // No box was shown: the lock is checked before the user is asked.
        QVERIFY(antw.boxen.isEmpty());
        f.erlaubt = true;
        // The same entry now works without filling the menu again, so the permission is read when
        // the entry runs.
        waehlen(liste, QStringLiteral("Löschen (nur wenn leer)"));
        QVERIFY(!QFileInfo::exists(f.unter(QStringLiteral("Leer"))));
    }

    // A menu opens only with entries, and at the row under the click.
    void menueOeffnetNurMitEintraegen() {
        test::Fein f({QStringLiteral("Urlaub")});
        f.links();
        f.monate.resize(200, 400);
        f.monate.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.monate));
        // Stays -1 as long as no menu opens, which tells "no menu" from a menu with 0 entries.
        int eintraege = -1;
        QTimer wache;
        // The count is checked right after the call that shows the menu, so that call has to last
        // until the menu closes. The timer fires while the popup is open, counts its entries and
        // closes it; without it the test would hang there.
        QObject::connect(&wache, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                eintraege = m->actions().size();
                m->close();
            }
        });
        wache.start(20);
        const auto mitte = [&](const QString& text) { return f.monate.visualItemRect(f.reihe(text)).center(); };
        app::links_menue_zeigen(f.a, f.schnitt, true, mitte(QStringLiteral("Alles hier")));
        // Close to the lower edge of the 200 x 400 list, below its few rows.
        app::links_menue_zeigen(f.a, f.schnitt, true, QPoint(100, 390));
        app::raster_menue_zeigen(f.a, f.schnitt, true, QStringLiteral("alle"), QPoint(5, 5));
        QCOMPARE(eintraege, -1);
        app::links_menue_zeigen(f.a, f.schnitt, true, mitte(QStringLiteral("📁 Urlaub")));
        // actions() counts the separator too, just as the list counts its "|": 9 on both sides.
        QCOMPARE(eintraege, ORDNER_EINTRAEGE.size());
    }

    void raster_data() {
        QTest::addColumn<bool>("fein");
        QTest::addColumn<QString>("modus");
        QTest::addColumn<int>("gewaehlt");
        QTest::addColumn<bool>("geschnitten");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList einfuegen = {"📋 1 Bild hier einfügen", "Ausschneiden abbrechen"};
        QTest::newRow("nothing") << true << "alle" << 0 << false << QStringList{};
        QTest::newRow("one tile") << true << "alle" << 1 << false << QStringList{"✂ 1 Bild ausschneiden"};
        // The cut entry comes before the paste entries, with no separator between them. The paste
        // text says 1 because raster cuts a single id, 9.
        QTest::newRow("two tiles, one cut")
            << true << "lose" << 2 << true << QStringList{"✂ 2 Bilder ausschneiden"} + einfuegen;
        QTest::newRow("only a cut") << true << "alle" << 0 << true << einfuegen;
        QTest::newRow("deletion view") << true << "korb" << 2 << true << QStringList{};
        QTest::newRow("browse mode") << false << "alle" << 2 << true << QStringList{};
    }
    void raster() {
        QFETCH(bool, fein);
        QFETCH(QString, modus);
        QFETCH(int, gewaehlt);
        QFETCH(bool, geschnitten);
        test::Fein f;
        if (geschnitten) f.schnitt.bilder_schnitt = QList<qint64>{9};
        QList<index::Datei> aus;
        // The ids start at 1 and stay clear of the cut id 9, so the old and new cut can be told
        // apart below.
        for (int i = 0; i < gewaehlt; ++i) aus.append(test::mit_id(i + 1));
        QMenu menue;
        const auto liste = app::_raster_menue_fuellen(menue, f.a, f.schnitt, fein, modus, aus);
        QTEST(texte(liste), "erwartet");
        // With no tile selected the first entry would be paste, not cut, and first() must not be
        // called on an empty list.
        if (gewaehlt && !liste.isEmpty()) {
            liste.first().tun();
            // The new cut replaces the old one: with two tiles {9} becomes {1, 2}, not {9, 1, 2}.
            QCOMPARE(*f.schnitt.bilder_schnitt, gewaehlt == 1 ? QList<qint64>({1}) : QList<qint64>({1, 2}));
        }
    }
};

ZV_QTEST(FeinMenueTest)
#include "menue_test.moc"
