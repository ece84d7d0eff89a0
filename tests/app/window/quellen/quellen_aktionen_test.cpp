// Adding source folders through the dialog loop, the refusal of the target
// root and every folder above it, and removing a source.

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/window/quellen_aktionen.h"
#include "engine/einstellungen.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "platform/pfad.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/window/quellen/antworten.h"

using namespace zv;

namespace {

// These labels must match the button texts of the boxes exactly: the script's clicks name a button
// by its text, and boxenSagenWasGeschah compares the lists of buttons with them.
const QString WEITER = QStringLiteral("Weiteren Ordner hinzufügen");
const QString FERTIG = QStringLiteral("Fertig – jetzt einlesen");
const QString FEIN = QStringLiteral("Jetzt feinsortieren");
const QString ANDERER = QStringLiteral("Anderen Ordner wählen");

// What the window was asked to do.
struct Zaehler {
    int quellen_neu = 0, alles_neu = 0, scannen = 0, fein = 0;
    QList<bool> scan_laeuft;  // answers of the running-scan question, in order; then false
    // The callbacks are filled by position: rebuild the bar, rebuild everything, scan, fine
    // sorting, is a scan running. They hold this, so the counter object has to outlive the call
    // that uses them.
    app::QuellAufrufe aufrufe() {
        // Each question uses up one answer, so {false, true} says no at first and yes the second
        // time.
        return {[this] { ++quellen_neu; }, [this] { ++alles_neu; }, [this] { ++scannen; }, [this] { ++fein; },
                [this] { return !scan_laeuft.isEmpty() && scan_laeuft.takeFirst(); }};
    }
};

QStringList quell_pfade(index::Verbindung& con) {
    QStringList aus;
    for (const index::Quelle& q : index::quellen(con)) aus.append(q.path);
    return aus;
}

}  // namespace

class QuellenAktionenTest : public QObject {
    Q_OBJECT

    QString z_;  // the target root of the refusal table

private slots:
    void zielUndAllesDarueberWirdVerweigert_data() {
        // Set here because QTest runs the data function on the same object before the rows; the
        // test function reads z_ as the target root.
        z_ = QStringLiteral("/home/u/Pictures/Bilder sortiert");
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("verweigert");
        QTest::newRow("the root itself") << z_ << true;
        QTest::newRow("other case") << QStringLiteral("/HOME/u/pictures/bilder SORTIERT") << true;
        QTest::newRow("trailing separator") << z_ + u'/' << true;
        // Paths are compared tidied and without case: this spelling comes down to
        // /home/u/Pictures/Bilder sortiert.
        QTest::newRow("untidy spelling") << QStringLiteral("//home/u/./Pictures/x/../Bilder sortiert/") << true;
        QTest::newRow("pictures folder") << QStringLiteral("/home/u/Pictures") << true;
        QTest::newRow("home folder, other case") << QStringLiteral("/home/U/") << true;
        QTest::newRow("the root of all") << QStringLiteral("/") << true;
        // The rule runs upwards only. A folder inside the target root may be a source, and the
        // loop test adds one (IN_ZIEL).
        QTest::newRow("a month folder inside") << z_ + QStringLiteral("/2024-05") << false;
        // A string prefix of the target root, but no folder above it: the comparison has to
        // respect the separators. The next row, /home/u/Pic, is told apart the same way.
        QTest::newRow("sibling with a common prefix") << QStringLiteral("/home/u/Pictures/Bilder") << false;
        QTest::newRow("prefix of a folder above") << QStringLiteral("/home/u/Pic") << false;
        QTest::newRow("beside") << QStringLiteral("/home/u/Pictures/Bilder sortiert 2") << false;
    }
    void zielUndAllesDarueberWirdVerweigert() {
        QFETCH(QString, pfad);
        QFETCH(bool, verweigert);
        QCOMPARE(app::als_quelle_verweigert(pfad, z_), verweigert);
        // Without a target root nothing is refused, not even /.
        QVERIFY(!app::als_quelle_verweigert(pfad, QString()));
    }

    // Names in capitals stand for paths that the test function looks up, because they depend on
    // the temporary home. starts lists where each folder dialog opens, such as QUELLEN, the parent
    // of A, after A was chosen.
    void hinzufuegenSchleife_data() {
        QTest::addColumn<QStringList>("ordner");  // A, B, HOME, ZIEL, ZIEL_ANDERS, IN_ZIEL, "" = cancel
        QTest::addColumn<QStringList>("klicks");
        QTest::addColumn<QStringList>("quellen");
        QTest::addColumn<QStringList>("starts");  // BILDER, QUELLEN, TMP
        QTest::addColumn<int>("scans");
        QTest::addColumn<int>("fein");
        QTest::newRow("two folders, one scan") << QStringList{"A", "B"} << QStringList{WEITER, FERTIG}
                                               << QStringList{"A", "B"} << QStringList{"BILDER", "QUELLEN"} << 1 << 0;
        // Cancelling the second dialog ends the loop but keeps A, and the scan still follows.
        QTest::newRow("dialog cancelled after one") << QStringList{"A", ""} << QStringList{WEITER} << QStringList{"A"}
                                                    << QStringList{"BILDER", "QUELLEN"} << 1 << 0;
        QTest::newRow("question closed ends the loop")
            << QStringList{"A", "B"} << QStringList{""} << QStringList{"A"} << QStringList{"BILDER"} << 1 << 0;
        QTest::newRow("first dialog cancelled")
            << QStringList{} << QStringList{} << QStringList{} << QStringList{"BILDER"} << 0 << 0;
        // Choosing fine sorting replaces the scan, although A was added just before.
        QTest::newRow("target root, then fine sorting")
            << QStringList{"A", "ZIEL"} << QStringList{WEITER, FEIN} << QStringList{"A"}
            << QStringList{"BILDER", "QUELLEN"} << 0 << 1;
        // Closing a refusal box leads to the next dialog, unlike closing the question after an
        // accepted folder. HOME is refused as a folder above the target root, and its parent TMP
        // is where the third dialog opens.
        QTest::newRow("refused twice, then another")
            << QStringList{"ZIEL_ANDERS", "HOME", "B"} << QStringList{ANDERER, "", FERTIG} << QStringList{"B"}
            << QStringList{"BILDER", "BILDER", "TMP"} << 1 << 0;
        QTest::newRow("inside the target root")
            << QStringList{"IN_ZIEL"} << QStringList{FERTIG} << QStringList{"IN_ZIEL"} << QStringList{"BILDER"} << 1 << 0;
        // A known folder is treated as accepted: no second entry, but the question and the scan
        // come as usual.
        QTest::newRow("already registered") << QStringList{"A"} << QStringList{FERTIG} << QStringList{"A"}
                                            << QStringList{"BILDER"} << 1 << 0;
    }
    void hinzufuegenSchleife() {
        QFETCH(QStringList, ordner);
        QFETCH(QStringList, klicks);
        QFETCH(QStringList, quellen);
        QFETCH(QStringList, starts);
        QFETCH(int, scans);
        QFETCH(int, fein);
        test::Heim h;
        const QString ziel = index::ziel_wurzel(*h.con);
        const QHash<QString, QString> ort{
            {"A", h.pfad(QStringLiteral("quellen/A"))},
            {"B", h.pfad(QStringLiteral("quellen/B"))},
            {"HOME", h.home},
            {"ZIEL", ziel},
            {"ZIEL_ANDERS", ziel.toUpper() + u'/'},
            {"IN_ZIEL", ziel + QStringLiteral("/2024-05")},
            {"BILDER", h.home + QStringLiteral("/Pictures")},
            {"QUELLEN", h.pfad(QStringLiteral("quellen"))},
            {"TMP", h.tmp.path()},
        };
        auto aufloesen = [&](const QStringList& l) {
            QStringList aus;
            // An unknown name gives an empty path, and that is how the cancel entry passes
            // through.
            for (const QString& s : l) aus.append(ort.value(s));
            return aus;
        };
        for (const char* o : {"A", "B", "IN_ZIEL"}) QDir().mkpath(ort[QString::fromLatin1(o)]);
        // This setup hangs on the row's tag. If the row is renamed, the text here must follow, or
        // A is simply added anew and the row passes without testing the duplicate.
        if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("already registered"))
            index::quelle_hinzufuegen(*h.con, ort["A"]);

        test::Skript skript;
        skript.ordner = aufloesen(ordner);
        skript.klicks = klicks;
        Zaehler z;
        QWidget fenster;
        app::quelle_dazu(&fenster, *h.con, z.aufrufe());

        QCOMPARE(quell_pfade(*h.con), aufloesen(quellen));
        QCOMPARE(skript.starts, aufloesen(starts));
        QCOMPARE(z.scannen, scans);
        QCOMPARE(z.fein, fein);
        // The bar is rebuilt after each accepted folder, so its chip shows behind the next box.
        int angenommen = 0;
        // A true comparison adds 1. Refused folders show another title and don't count, so in the
        // row with two refusals and then B the sum is 1.
        for (const test::Box& b : skript.boxen) angenommen += b.titel == QStringLiteral("Weitere Ordner?");
        QCOMPARE(z.quellen_neu, angenommen);
    }

    // The first dialog starts in the desktop's pictures folder, beside the
    // first target root; without one in the home folder's "Pictures".
    void bilderordnerDesDesktops_data() {
        QTest::addColumn<QByteArray>("eintrag");  // the line of user-dirs.dirs; empty: no such file
        QTest::addColumn<QString>("ordner");      // below the home folder
        QTest::newRow("German desktop") << QByteArray("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n") << "Bilder";
        QTest::newRow("no pictures folder set") << QByteArray() << "Pictures";
    }
    void bilderordnerDesDesktops() {
        QFETCH(QByteArray, eintrag);
        QFETCH(QString, ordner);
        // Saved because the variable belongs to the whole process and later tests would see the
        // change.
        const QByteArray config_alt = qgetenv("XDG_CONFIG_HOME");
        test::Heim h;
        // Qt reads user-dirs.dirs from this folder; pointing it into the temporary home keeps the
        // desktop settings of the machine out of the result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(h.home + QStringLiteral("/.config")));
        if (!eintrag.isEmpty()) {
            QDir().mkpath(h.home + QStringLiteral("/.config"));
            QFile f(h.home + QStringLiteral("/.config/user-dirs.dirs"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(eintrag);
        }
        test::Skript skript;  // the dialog is cancelled
        Zaehler z;
        app::quelle_dazu(nullptr, *h.con, z.aufrufe());
        const QString bilder = h.home + u'/' + ordner;
        // Read while the variable is still set. The comparisons wait until it is restored, since a
        // failing QCOMPARE returns at once and would skip that.
        const QString wurzel = index::ziel_wurzel(*h.con);
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed rather than written back.
        if (config_alt.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_alt);
        QCOMPARE(skript.starts, QStringList{bilder});
        QCOMPARE(wurzel, bilder + QStringLiteral("/Bilder sortiert"));
    }

    void boxenSagenWasGeschah() {
        test::Heim h;
        const QString a = h.pfad(QStringLiteral("quellen/Urlaub 2019"));
        QDir().mkpath(a);
        test::Skript skript;
        // The slash at the end of the first path must not reach the box: the name shown is „Urlaub
        // 2019“. After ANDERER the list is used up, so the third dialog counts as cancelled and
        // ends the loop.
        skript.ordner = {a + u'/', index::ziel_wurzel(*h.con)};
        skript.klicks = {WEITER, ANDERER};
        Zaehler z;
        app::quelle_dazu(nullptr, *h.con, z.aufrufe());
        QCOMPARE(skript.boxen.size(), 2);
        QCOMPARE(skript.boxen[0].titel, QStringLiteral("Weitere Ordner?"));
        QCOMPARE(skript.boxen[0].text, QStringLiteral("„Urlaub 2019“ ist dabei."));
        QVERIFY(skript.boxen[0].info.startsWith(QStringLiteral("Tipp: Füge gleich alle Ordner")));
        QCOMPARE(skript.boxen[0].knoepfe, (QStringList{WEITER, FERTIG}));
        QCOMPARE(skript.boxen[1].titel, QStringLiteral("Zielordner"));
        QVERIFY(skript.boxen[1].text.startsWith(QStringLiteral("Das ist dein Zielordner")));
        QCOMPARE(skript.boxen[1].knoepfe, (QStringList{FEIN, ANDERER}));
        // The refused folder still moved the next dialog's start to its parent.
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("quelle_start")).toString(),
                 pfad::eltern(index::ziel_wurzel(*h.con)));
        QCOMPARE(z.scannen, 1);
    }

    // The running-scan question is asked up to twice, before and after the confirmation box,
    // because a scan may start while that box is open. {true} stops before the confirmation;
    // {false, true} lets the user say yes and refuses then, which gives the second box.
    void entfernen_data() {
        QTest::addColumn<QStringList>("klicks");
        QTest::addColumn<QList<bool>>("scan_laeuft");
        QTest::addColumn<bool>("entfernt");
        QTest::addColumn<QStringList>("titel");
        QTest::newRow("no keeps it") << QStringList{"No"} << QList<bool>{} << false
                                     << QStringList{"Quellordner entfernen"};
        QTest::newRow("yes removes it") << QStringList{"Yes"} << QList<bool>{} << true
                                        << QStringList{"Quellordner entfernen"};
        QTest::newRow("refused while a scan runs")
            << QStringList{"Yes"} << QList<bool>{true} << false << QStringList{"Quellordner entfernen"};
        QTest::newRow("a scan started during the question")
            << QStringList{"Yes"} << QList<bool>{false, true} << false
            << QStringList{"Quellordner entfernen", "Quellordner entfernen"};
    }
    void entfernen() {
        QFETCH(QStringList, klicks);
        QFETCH(QList<bool>, scan_laeuft);
        QFETCH(bool, entfernt);
        QFETCH(QStringList, titel);
        test::Heim h;
        const QString a = h.pfad(QStringLiteral("a"));
        QDir().mkpath(a);
        test::bild(a + QStringLiteral("/1.png"));
        index::quelle_hinzufuegen(*h.con, a);
        index::scan();
        const index::Quelle q = index::quellen(*h.con).first();
        test::Skript skript;
        skript.klicks = klicks;
        Zaehler z;
        z.scan_laeuft = scan_laeuft;
        app::quelle_weg(nullptr, *h.con, q, z.aufrufe());

        QCOMPARE(index::quellen(*h.con).isEmpty(), entfernt);
        // value gives 0 for an id that is not in the map, so the check holds whether a removed
        // source has no entry or a count of zero.
        QCOMPARE(index::dateien_je_quelle(*h.con).value(q.id), entfernt ? 0 : 1);
        QVERIFY(QFile::exists(a + QStringLiteral("/1.png")));  // files on disk stay
        QCOMPARE(z.quellen_neu, entfernt ? 1 : 0);
        QCOMPARE(z.alles_neu, entfernt ? 1 : 0);
        QStringList gezeigt;
        for (const test::Box& b : skript.boxen) gezeigt.append(b.titel);
        QCOMPARE(gezeigt, titel);
        // scan_laeuft is still whole here; takeFirst used up the copy inside z.
        const bool verweigert = scan_laeuft.contains(true);
        // Without a refusal the first box is the confirmation. Otherwise the refusal is the last
        // box, whether it stands alone or follows the confirmation.
        if (!verweigert) QCOMPARE(skript.boxen[0].text, q.path + QStringLiteral("\n\naus der Liste entfernen?\nDie Dateien selbst bleiben unberührt."));
        else QVERIFY(skript.boxen.last().text.startsWith(QStringLiteral("Während eines Scans")));
    }
};

ZV_QTEST(QuellenAktionenTest)
#include "quellen_aktionen_test.moc"
