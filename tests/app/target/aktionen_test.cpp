// Creating, renaming and deleting folders of the target tree, and the tree menu.

#include <QAction>
#include <QMenu>

#include "app/target/anschluss.h"
#include "app/target/baum_menue.h"
#include "app/target/ordner_aktionen.h"
#include "engine/fehler.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/ziel_hilfe.h"

using namespace zv;
using app::ZielBaum;

// Runs the folder actions against real directories in a temporary home and compares the disk, the
// tree's current folder and the recorded message boxes. `wurzel_mit` lays out the folders below a
// root, `ZielBaum` shows them, and `test::Antworten` supplies the typed name or the pressed
// button. In the tests with a tree, its rows must be listed before one is looked up by name.
// Renaming and deleting are called directly with a path, while the menu tests reach the actions
// through the entries built for a clicked position.
class AktionenTest : public QObject {
    Q_OBJECT

private slots:
    // With "Reisen" marked, "Sommer" goes to the root when the box is unticked and to
    // "Reisen/Sommer" when it is ticked. Typing the name of a folder that exists is no error: that
    // folder simply becomes the current one.
    void neuesThemaLandetInDerWurzelOderImMarkiertenOrdner_data() {
        QTest::addColumn<bool>("ankreuzen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("erwartet");  // below the root
        QTest::newRow("box left unticked") << false << QStringLiteral("Sommer") << QStringLiteral("Sommer");
        QTest::newRow("box ticked") << true << QStringLiteral("Sommer") << QStringLiteral("Reisen/Sommer");
        QTest::newRow("name exists") << false << QStringLiteral("Reisen") << QStringLiteral("Reisen");
    }
    void neuesThemaLandetInDerWurzelOderImMarkiertenOrdner() {
        QFETCH(bool, ankreuzen);
        QFETCH(QString, name);
        QFETCH(QString, erwartet);
        test::Heim h;
        // "Alt" sits inside "Reisen" so that the last check can tell whether the row with the
        // taken name left the old contents alone.
        const QString w = h.wurzel_mit({QStringLiteral("Reisen/Alt")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 1));
        // The marked folder is what the prompt offers as the parent, so it has to be set before
        // the action runs.
        baum.setCurrentIndex(test::zeile(baum, QStringLiteral("Reisen")));
        test::Antworten antw;
        antw.eingabe = name;
        antw.ankreuzen = ankreuzen;
        app::_neuer_ordner(&h.fenster, *h.con, baum);
        QVERIFY(QFileInfo(w + u'/' + erwartet).isDir());
        QCOMPARE(baum.pfad().value_or(QString()), w + u'/' + erwartet);
        QVERIFY(antw.boxen.isEmpty());
        QVERIFY(QFileInfo(w + QStringLiteral("/Reisen/Alt")).isDir());
    }

    // A file in the way is no folder to sort into: the error goes to the crash log.
    void einNeuerOrdnerDenDasSystemAblehntIstEinFehler() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna")});
        // A plain file takes the place where the folder "Sommer" would have to be made, so
        // creating it must fail.
        QFile im_weg(w + QStringLiteral("/Sommer"));
        QVERIFY(im_weg.open(QIODevice::WriteOnly));
        im_weg.close();
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 1));
        baum.setCurrentIndex(test::zeile(baum, QStringLiteral("Anna")));
        test::Antworten antw;
        antw.eingabe = QStringLiteral("Sommer");
        QVERIFY_THROWS_EXCEPTION(zv::Fehler, app::_neuer_ordner(&h.fenster, *h.con, baum));
        // The failure leaves the tree where it was: "Anna" is still current, and the file in the
        // way has not been replaced.
        QCOMPARE(*baum.pfad(), w + QStringLiteral("/Anna"));
        QVERIFY(QFileInfo(w + QStringLiteral("/Sommer")).isFile());
    }

    // Another spelling of a sibling's name counts as taken: the catalogue tells
    // folders apart without regard to letter case.
    void umbenennenAufEinenVorhandenenNamenWirdAbgewiesen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("same case") << QStringLiteral("Urlaub");
        QTest::newRow("other case") << QStringLiteral("URLAUB");
    }
    void umbenennenAufEinenVorhandenenNamenWirdAbgewiesen() {
        QFETCH(QString, name);
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Urlaub"), QStringLiteral("Familie")});
        // The photo shows at the end that the refused rename neither moved nor emptied "Familie".
        QFile foto(w + QStringLiteral("/Familie/a.jpg"));
        QVERIFY(foto.open(QIODevice::WriteOnly));
        foto.write("jpeg");
        foto.close();
        test::Antworten antw;
        antw.eingabe = name;
        app::_ordner_umbenennen(h.dienste(), w + QStringLiteral("/Familie"));
        QCOMPARE(antw.boxen.size(), 1);
        QCOMPARE(antw.boxen[0].art, QMessageBox::Warning);
        QCOMPARE(antw.boxen[0].titel, QStringLiteral("Umbenennen"));
        // The message repeats the name as typed, so the second row expects „URLAUB“ and not the
        // sibling's own spelling.
        QCOMPARE(antw.boxen[0].text, QStringLiteral("„%1“ gibt es dort schon").arg(name));
        QCOMPARE(QDir(w).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("Familie"), QStringLiteral("Urlaub")}));
        QVERIFY(QFileInfo(w + QStringLiteral("/Familie/a.jpg")).isFile());
    }

    void umbenennenGibtDemOrdnerDenNeuenNamen() {
        test::Heim h;
        // The subfolder has to move along with its parent, which the check for "/Familie
        // 2020/2020-05" confirms.
        const QString w = h.wurzel_mit({QStringLiteral("Familie/2020-05")});
        test::Antworten antw;
        // The name passes through the same tidying as a new folder's: the outer blanks go and the
        // inner one stays, giving "Familie 2020".
        antw.eingabe = QStringLiteral(" Familie 2020 ");
        app::_ordner_umbenennen(h.dienste(), w + QStringLiteral("/Familie"));
        QVERIFY(antw.boxen.isEmpty());
        QVERIFY(QFileInfo(w + QStringLiteral("/Familie 2020/2020-05")).isDir());
        QVERIFY(!QFileInfo::exists(w + QStringLiteral("/Familie")));
    }

    // Mended: the model drops the old row after the rename, which made a
    // neighbour current; the next move would have gone there.
    void derUmbenannteOrdnerBleibtAktuell_data() {
        // Three places the current folder can be in: on the renamed folder, below it, or
        // elsewhere. In the first two its path must follow, so "Familie/2020-05" turns into
        // "Familie 2023/2020-05"; in the third it must not change.
        QTest::addColumn<QString>("aktuell");  // below the root, before the rename
        QTest::addColumn<QString>("danach");
        QTest::newRow("the renamed folder") << QStringLiteral("Familie") << QStringLiteral("Familie 2023");
        QTest::newRow("a folder inside it")
            << QStringLiteral("Familie/2020-05") << QStringLiteral("Familie 2023/2020-05");
        QTest::newRow("another folder") << QStringLiteral("Urlaub") << QStringLiteral("Urlaub");
    }
    void derUmbenannteOrdnerBleibtAktuell() {
        QFETCH(QString, aktuell);
        QFETCH(QString, danach);
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Familie/2020-05"), QStringLiteral("Urlaub")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 2));
        app::ZielAnschluss a;
        a.dienste.fenster = &h.fenster;
        a.dienste.con = &*h.con;
        // Collects the path of each folder that becomes current, so that a brief jump to a
        // neighbour is noticed even if the final state is right.
        QStringList hinweise;
        connect(baum.selectionModel(), &QItemSelectionModel::currentChanged, &baum,
                [&](const QModelIndex& i) { hinweise.append(baum.pfad(i).value_or(QString())); });
        QMenu m;
        // The menu is filled for the row at this point, and its entries act on that folder even if
        // another one becomes current later.
        const auto l = app::_baum_menue_fuellen(m, a, baum,
                                                baum.visualRect(test::zeile(baum, QStringLiteral("Familie"))).center());
        QCOMPARE(l[2].aktion->text(), QStringLiteral("Umbenennen …"));
        // Has to come after the menu is filled, because opening the menu on a folder makes that
        // folder current and would overwrite the choice of this row.
        baum.setCurrentIndex(baum.index_von(w + u'/' + aktuell));
        QCOMPARE(*baum.pfad(), w + u'/' + aktuell);
        // Forgets the changes made while setting up; only what the rename causes is judged at the
        // end.
        hinweise.clear();

        test::Antworten antw;
        antw.eingabe = QStringLiteral("Familie 2023");
        l[2].tun();
        QVERIFY(antw.boxen.isEmpty());
        QVERIFY(QFileInfo(w + QStringLiteral("/Familie 2023/2020-05")).isDir());
        // Once the model has seen the rename on the disk.
        QTRY_VERIFY_WITH_TIMEOUT(!test::zeile(baum, QStringLiteral("Familie")).isValid() &&
                                     test::zeile(baum, QStringLiteral("Familie 2023")).isValid(),
                                 20000);
        // Lets updates that are still queued after the model's change run, so that the current
        // folder is compared in its settled state.
        QCoreApplication::processEvents();
        QCOMPARE(baum.pfad().value_or(QString()), w + u'/' + danach);
        // The move button follows the current folder: it never showed a neighbour.
        for (const QString& p : std::as_const(hinweise))
            QVERIFY2(!p.endsWith(QStringLiteral("/Urlaub")) || danach == QStringLiteral("Urlaub"), qPrintable(p));
    }

    void einOrdnerMitEinerVerstecktenDateiBleibtStehen() {
        test::Heim h;
        // The hidden file lies two levels down, so the count of 1 is only reached by a search that
        // goes into subfolders and includes hidden files.
        const QString w = h.wurzel_mit({QStringLiteral("Alt/innen")});
        QFile versteckt(w + QStringLiteral("/Alt/innen/.nomedia"));
        QVERIFY(versteckt.open(QIODevice::WriteOnly));
        versteckt.close();
        test::Antworten antw;
        // Yes is ready as the answer, yet the one box is an Information: with a file inside, the
        // user is not even asked.
        antw.antwort = QMessageBox::Yes;
        app::_ordner_loeschen(h.dienste(), w + QStringLiteral("/Alt"));
        QCOMPARE(antw.boxen.size(), 1);
        QCOMPARE(antw.boxen[0].art, QMessageBox::Information);
        QCOMPARE(antw.boxen[0].titel, QStringLiteral("Löschen"));
        QCOMPARE(antw.boxen[0].text, QStringLiteral("„Alt“ enthält 1 Dateien und bleibt stehen.\n\n"
                                                    "Erst die Bilder woanders hin verschieben (oder „Rückgängig“)."));
        QVERIFY(QFileInfo(w + QStringLiteral("/Alt/innen/.nomedia")).exists());
    }

    // Anything but Yes keeps the folder, and that includes closing the box without pressing a
    // button.
    void einLeererOrdnerGehtNurNachJa_data() {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("weg");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("closed") << int(QMessageBox::NoButton) << false;
    }
    void einLeererOrdnerGehtNurNachJa() {
        QFETCH(int, antwort);
        QFETCH(bool, weg);
        test::Heim h;
        // A folder holding nothing but further folders still counts as empty: with Yes, "a/b" and
        // "c" go together with "Leer".
        const QString w = h.wurzel_mit({QStringLiteral("Leer/a/b"), QStringLiteral("Leer/c")});
        test::Antworten antw;
        antw.antwort = static_cast<QMessageBox::StandardButton>(antwort);
        app::_ordner_loeschen(h.dienste(), w + QStringLiteral("/Leer"));
        QCOMPARE(antw.boxen.size(), 1);
        QCOMPARE(antw.boxen[0].art, QMessageBox::Question);
        QCOMPARE(antw.boxen[0].text, QStringLiteral("Leeren Ordner „Leer“ löschen?"));
        QCOMPARE(QFileInfo::exists(w + QStringLiteral("/Leer")), !weg);
        // The root itself has to survive, although "Leer" was the one folder in it.
        QVERIFY(QFileInfo(w).isDir());
    }

    void dasBaumMenue() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna"), QStringLiteral("Urlaub")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 2));
        QStringList gezeigt;
        QList<QUrl> geoeffnet;
        app::ZielAnschluss a;
        a.dienste.fenster = &h.fenster;
        a.dienste.con = &*h.con;
        // An absent path would be noted as an empty string, so a call without a folder cannot pass
        // for one with "Urlaub".
        a.dienste.ordner_zeigen = [&](const std::optional<QString>& p) { gezeigt.append(p.value_or(QString())); };
        // Catches the URLs instead of starting a file manager; returning true reports that opening
        // worked.
        platform::gui::oeffner_umleiten([&](const QUrl& u) {
            geoeffnet.append(u);
            return true;
        });
        // Writes a separator as "-", so that one list comparison covers the texts, the order and
        // the dividing line.
        const auto texte = [](const QList<app::MenueEintrag>& l) {
            QStringList t;
            for (const auto& e : l) t.append(e.aktion->isSeparator() ? QStringLiteral("-") : e.aktion->text());
            return t;
        };

        // Beside the folders: one entry, and the marked folder stays marked.
        baum.setCurrentIndex(test::zeile(baum, QStringLiteral("Anna")));
        {
            QMenu m;
            // The point lies far below the two rows, so no folder is hit and the menu offers only
            // a new one.
            const auto l = app::_baum_menue_fuellen(m, a, baum, QPoint(20, 390));
            QCOMPARE(texte(l), QStringList{QStringLiteral("Neues Thema …")});
            QCOMPARE(*baum.pfad(), w + QStringLiteral("/Anna"));
        }

        QMenu m;
        const QModelIndex urlaub = test::zeile(baum, QStringLiteral("Urlaub"));
        // A click on "Urlaub" gives the full menu and also moves the mark there from "Anna".
        const auto l = app::_baum_menue_fuellen(m, a, baum, baum.visualRect(urlaub).center());
        QCOMPARE(texte(l), (QStringList{QStringLiteral("Hier anzeigen (feinsortieren)"), QStringLiteral("Unterordner anlegen …"),
                                        QStringLiteral("Umbenennen …"), QStringLiteral("Löschen (nur wenn leer)"),
                                        QStringLiteral("-"), QStringLiteral("Im Dateimanager öffnen")}));
        QCOMPARE(*baum.pfad(), w + QStringLiteral("/Urlaub"));
        for (const auto& e : l)
            QVERIFY(e.aktion->isEnabled());

        // The entries are addressed by position: 0 shows the folder, 1 creates a subfolder, and 5
        // opens it, since the separator takes up index 4.
        l[0].tun();
        QCOMPARE(gezeigt, QStringList{w + QStringLiteral("/Urlaub")});
        l[5].tun();
        QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(w + QStringLiteral("/Urlaub"))});

        test::Antworten antw;
        antw.eingabe = QStringLiteral("Strand");
        // The subfolder goes into the clicked folder with no box to tick: "Strand" lands in
        // "Urlaub", after a single prompt, and becomes current.
        l[1].tun();
        QCOMPARE(antw.abfragen, 1);
        QVERIFY(QFileInfo(w + QStringLiteral("/Urlaub/Strand")).isDir());
        QCOMPARE(*baum.pfad(), w + QStringLiteral("/Urlaub/Strand"));
    }
};

ZV_QTEST(AktionenTest)
#include "aktionen_test.moc"
