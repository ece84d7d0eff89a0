// File, folder and device names are data: whatever characters a name holds,
// every box, label, button and tooltip that carries it shows exactly those
// characters. A name with a tag must not turn bold, become an image, run the
// lines of a box together or mark a shortcut key.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cstdlib>

#include "app/duplicates/datei_karte.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/grid/datei_model.h"
#include "app/start/fenster.h"
#include "app/shell/modal.h"
#include "app/target/name_abfrage.h"
#include "app/target/ordner_aktionen.h"
#include "app/target/ziel_baum.h"
#include "app/phone/handy_start.h"
#include "app/window/quellen_aktionen.h"
#include "crashlog/absturz.h"
#include "engine/einstellungen.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "platform/geraete.h"
#include "platform/pfad.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/hilfen/heim.h"

using namespace zv;

namespace {

// The characters a label shows: its text, or what Qt makes of it as rich text.
QString gezeigt(const QLabel* l) {
    const bool reich =
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!reich) return l->text();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
}

// The characters a tooltip shows.
QString gezeigt(const QString& tipp) {
    if (!Qt::mightBeRichText(tipp)) return tipp;
    QTextDocument d;
    d.setHtml(tipp);
    return d.toPlainText().replace(QChar::Nbsp, u' ');
}

// A button's caption as shown, its shortcut marks taken out.
QString gezeigt(QAbstractButton* b) { return QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name); }

// What one message box or dialog showed.
struct Gesehen {
    QStringList labels;   // every text label, in order, as shown
    QStringList knoepfe;  // check boxes and buttons, as shown
};

Gesehen lesen(QWidget& d) {
    Gesehen g;
    for (const QLabel* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty()) g.labels << gezeigt(l);
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) g.knoepfe << gezeigt(b);
    return g;
}

// Answers every dialog of the modal seam with "cancel", noting what it showed.
struct Zuschauer {
    QList<Gesehen> gesehen;
    Zuschauer() {
        app::modal_umleiten([this](QDialog& d) {
            gesehen.append(lesen(d));
            return int(QDialog::Rejected);
        });
    }
    ~Zuschauer() { app::modal_umleiten(nullptr); }
    QStringList labels() const { return gesehen.isEmpty() ? QStringList() : gesehen.last().labels; }
};

}  // namespace

class NamenTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString wurzel;  // every path of the test lies below a folder with a hostile name

    // The folder `name` below the root, made empty.
    QString ordner(const QString& name) {
        const QString p = wurzel + u'/' + name;
        QDir(p).removeRecursively();
        QDir().mkpath(p);
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        // The home too: the catalogue, the pictures folder and every dialog's path carry the name.
        wurzel = tmp.path() + QStringLiteral("/Q <b>q</b> {n} %1");
        const QString programm = test::heim_einrichten(wurzel);
        index::init(programm);
        absturz::init(programm);
        sprache::setzen(QStringLiteral("de"));
        // The pictures folder of the phone import is the home's own.
        unsetenv("XDG_CONFIG_HOME");
    }

    void init() {
        auto con = index::connect();
        index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), true);
        index::einstellung_setzen(con, QStringLiteral("update_pruefen"), false);
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), wurzel + QStringLiteral("/ziel"));
    }

    void cleanup() {
        app::ordnerwahl_umleiten(nullptr);
        app::_aufraeumen();
        QFile::remove(index::DB_PFAD);
    }

    void namen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("fett") << QStringLiteral("<b>fett.jpg");
        QTest::newRow("bild") << QStringLiteral("<img src=x>.jpg");
        // A name holds no "/": closing tags only in the root above, "…/Q <b>q</b> {n} %1".
        QTest::newRow("ordner") << QStringLiteral("Q <b>q<i> {n} %1");
        QTest::newRow("kuerzel") << QStringLiteral("Tom & Jerry");
        QTest::newRow("absatz") << QStringLiteral("<p>a<br>b &amp; c");
    }

    // The warning of a batch: each line as it came, on its own line.
    void fehlerbox_data() { namen_data(); }
    void fehlerbox() {
        QFETCH(QString, name);
        app::Hauptfenster w;
        const QStringList fehler{name + QStringLiteral(": kaputt"),
                                 QStringLiteral("Ordner nicht erreichbar: ") + wurzel};
        Zuschauer z;
        test::FensterZugang(w)._fehler_zeigen(fehler);
        QCOMPARE(z.gesehen.size(), 1);
        QCOMPARE(z.labels(), QStringList{fehler.join(u'\n')});
    }

    // Deleting, renaming and creating folders of the target tree.
    void ordnerfragen_data() { namen_data(); }
    void ordnerfragen() {
        QFETCH(QString, name);
        QWidget fenster;
        auto con = index::connect();
        const QString p = ordner(QStringLiteral("ziel/") + name);
        Zuschauer z;
        app::FensterDienste d;
        d.fenster = &fenster;
        d.con = &con;
        app::_ordner_loeschen(d, p);
        QCOMPARE(z.labels(), QStringList{QStringLiteral("Leeren Ordner „") + name + QStringLiteral("“ löschen?")});
        QFile(p + QStringLiteral("/a.jpg")).open(QIODevice::WriteOnly);
        app::_ordner_loeschen(d, p);
        QCOMPARE(z.labels().value(0).section(u'\n', 0, 0),
                 QStringLiteral("„") + name + QStringLiteral("“ enthält 1 Dateien und bleibt stehen."));
        app::_ordner_umbenennen(d, p);
        QCOMPARE(z.labels(), QStringList{QStringLiteral("Neuer Name für „") + name + QStringLiteral("“")});
        app::ZielBaum baum;
        app::_neuer_ordner(&fenster, con, baum, p);
        QCOMPARE(z.labels(), QStringList{QStringLiteral("Neuer Unterordner in „") + name + QStringLiteral("“")});
        app::_name_abfragen(&fenster, QStringLiteral("Neues Thema"), QStringLiteral("?"), {}, p);
        QVERIFY2(z.gesehen.last().knoepfe.contains(QStringLiteral("als Unterordner in „") + name + QStringLiteral("“")),
                 qPrintable(z.gesehen.last().knoepfe.join(u'|')));
    }

    // A tile's tooltip, a duplicate card's path line and its tooltip.
    void kachelUndKarte_data() { namen_data(); }
    void kachelUndKarte() {
        QFETCH(QString, name);
        index::Datei f;
        f.id = 1;
        f.path = wurzel + u'/' + name;
        f.size = 100000;
        app::DateiModel model;
        model.setzen({f});
        QCOMPARE(gezeigt(model.data(model.index(0), Qt::ToolTipRole).toString()), f.path);

        // Short enough for the card's path line to show it whole.
        f.path = u'/' + name;
        app::DateiKarte karte(f, false, false);
        QLabel* pfad_zeile = nullptr;
        for (QLabel* l : karte.findChildren<QLabel*>())
            if (l->text() == f.path) pfad_zeile = l;
        QVERIFY(pfad_zeile);
        QCOMPARE(gezeigt(pfad_zeile), f.path);
        QCOMPARE(gezeigt(pfad_zeile->toolTip()), f.path);
    }

    // The window: source chip, fine-sort header, folder chip, target label,
    // the move button, the scan's progress line and the duplicate page.
    void fenster_data() { namen_data(); }
    void fenster() {
        QFETCH(QString, name);
        const QString quelle = ordner(name);
        const QString thema = ordner(QStringLiteral("ziel/") + name);
        {
            auto con = index::connect();
            index::quelle_hinzufuegen(con, quelle);
        }
        app::Hauptfenster w;
        test::FensterZugang z(w);
        const QString hinweis = QStringLiteral("Klick = aus der Liste entfernen (Dateien bleiben unberührt)");
        QPushButton* chip = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>(QStringLiteral("chip")))
            if (!chip && b->toolTip().contains(u'\n')) chip = b;
        QVERIFY(chip);
        QCOMPARE(gezeigt(chip->toolTip()), quelle + u'\n' + hinweis);
        QVERIFY2(gezeigt(chip).startsWith(name + QStringLiteral("  ·  0")), qPrintable(gezeigt(chip)));
        QCOMPARE(gezeigt(z.ziel_text), wurzel + QStringLiteral("/ziel"));

        z.fein = true;
        z._ordner_zeigen(thema);
        QCOMPARE(gezeigt(z.fein_name), name);
        QCOMPARE(gezeigt(z.fein_pfad), QStringLiteral("ziel › ") + name);
        z.fein = false;
        z._ordner_zeigen(thema);
        QCOMPARE(gezeigt(z.b_ordner_ansicht), QStringLiteral("📁 ") + name + QStringLiteral("   ✕"));

        z.baum->setCurrentIndex(z.baum->index_von(thema));
        z._wohin_hinweis();
        QCOMPARE(gezeigt(z.b_verschieben), QStringLiteral("Verschieben nach „") + name + QStringLiteral("“"));

        z._scan_fortschritt(QStringLiteral("Dateien finden · ") + quelle, 3, 0);
        QCOMPARE(gezeigt(z.fort_text), QStringLiteral("Dateien finden · ") + quelle + QStringLiteral("  ·  3"));

        z.doppelt->ordner = thema;
        z.doppelt->kopf();
        z.doppelt->_info();
        QCOMPARE(gezeigt(z.doppelt->titel), QStringLiteral("🔎 Doppelte in „") + name + QStringLiteral("“"));
        QVERIFY2(
            gezeigt(z.doppelt->info).endsWith(QStringLiteral("in „") + name + QStringLiteral("“ mit Unterordnern")),
            qPrintable(gezeigt(z.doppelt->info)));
        QCOMPARE(gezeigt(z.doppelt->b_zurueck), QStringLiteral("‹ Zurück zu „") + name + QStringLiteral("“"));
    }

    // Adding and removing source folders.
    void quellen_data() { namen_data(); }
    void quellen() {
        QFETCH(QString, name);
        QWidget fenster;
        auto con = index::connect();
        const QString quelle = ordner(name);
        app::ordnerwahl_umleiten([&](QWidget*, const QString&, const QString&) { return quelle; });
        Zuschauer z;
        app::quelle_dazu(&fenster, con, {});
        QCOMPARE(z.labels().value(0), QStringLiteral("„") + name + QStringLiteral("“ ist dabei."));
        const index::Quelle q = index::quellen(con).value(0);
        QCOMPARE(q.path, quelle);
        app::quelle_weg(&fenster, con, q, {});
        QCOMPARE(z.labels(), QStringList{quelle + QStringLiteral("\n\naus der Liste entfernen?\nDie Dateien selbst "
                                                                 "bleiben unberührt.")});
    }

    // The question before a phone of that name is fetched from.
    void handy_data() { namen_data(); }
    void handy() {
        QFETCH(QString, name);
        const QString geraete = ordner(QStringLiteral("geraete"));
        QDir().mkpath(geraete + u'/' + name + QStringLiteral("/Interner Speicher/DCIM"));
        const auto schicht = platform::ordner_geraete(geraete);
        platform::GeraeteschichtSetzen setzen(*schicht);
        QWidget fenster;
        Zuschauer z;
        QCOMPARE(app::handy_start(&fenster, false, {}), nullptr);
        QCOMPARE(z.gesehen.size(), 1);
        QCOMPARE(z.labels().value(0),
                 QStringLiteral("Neue Fotos und Videos von „") + name + QStringLiteral("“ auf den PC kopieren?"));
    }
};

QTEST_MAIN(NamenTest)
#include "namen_test.moc"
