// The start of a phone import as the user meets it: no device, a choice of
// devices, the question, and the worker that fetches the files.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <optional>

#include "app/phone/handy_start.h"
#include "app/workers/handy_thread.h"
#include "platform/geraete.h"
#include "tests/app/target/ziel_hilfe.h"
#include "tests/phone/attrappe.h"

using namespace zv;

namespace {

// Drives app::handy_start without real phones: a device layer is put in place first, either a
// folder tree or a fake, then a Nutzer that answers the dialogs, then a Fenster that supplies the
// callbacks. The tests compare what those two recorded, the returned thread pointer and, in some
// cases, the files below the test home. Where a thread starts, the test spins the event loop until
// its QPointer is null, so the thread is gone before the recorders and the device layer leave
// their scope.
struct Box {
    QString titel, text, info;
};

// The user, scripted: the entry picked in the device choice and the button
// clicked in the question; what was shown is recorded.
struct Nutzer {
    std::optional<int> wahl;  // nothing: the choice is cancelled
    QString klick;            // empty: the question is closed with Esc
    QList<Box> boxen;
    QStringList angeboten;    // the choice's entries
    QString vorgewaehlt;
    int auswahlen = 0;

    // The lambda holds this and reads wahl and klick only when a dialog opens, so a test may set
    // both after construction, as long as it does so before handy_start.
    Nutzer() {
        app::modal_umleiten([this](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxen.append({box->windowTitle(), box->text(), box->informativeText()});
                // Buttons are found by their exact label. A klick that matches none ends in
                // reject(), just like the empty one.
                for (QAbstractButton* k : box->buttons())
                    if (!klick.isEmpty() && k->text() == klick) {
                        k->click();
                        return box->result();
                    }
                box->reject();
                return box->result();
            }
            auto* frage = qobject_cast<QInputDialog*>(&d);
            // A dialog of another kind is turned away and leaves no trace in the record.
            if (!frage) return QDialog::Rejected;
            ++auswahlen;
            angeboten = frage->comboBoxItems();
            // Read before the index is changed, so this is the entry the dialog itself
            // preselected.
            vorgewaehlt = frage->textValue();
            if (!wahl) return QDialog::Rejected;
            // Picks by row, not by text: with two entries "Pixel", wahl 1 still means the second.
            frage->findChild<QComboBox*>()->setCurrentIndex(*wahl);
            frage->accept();
            return frage->result();
        });
    }
};

// What the window was asked to do, in order.
struct Fenster {
    QStringList schritte;
    QPointer<app::HandyThread> handy;
    // Stays empty until the thread emits fertig.
    std::optional<handy::HandyErgebnis> ergebnis;
    bool pass_steht = true;  // false: the window's pass did not stop in time

    // The lambdas and the fertig handler write through this, so a Fenster must outlive the thread
    // it was handed.
    app::HandyStartAufrufe aufrufe() {
        return {[this] {
                    schritte << QStringLiteral("pass anhalten");
                    return pass_steht;
                },
                [this](app::HandyThread* t) {
                    // Connected before it runs, so no report is lost.
                    schritte << (t->isRunning() || t->isFinished() ? QStringLiteral("läuft schon")
                                                                   : QStringLiteral("anschliessen"));
                    handy = t;
                    // A direct connection runs the handler inside the emit, in the emitting
                    // thread, so the result is stored without waiting for an event loop. With the
                    // thread as context object, the connection ends when the thread is deleted.
                    QObject::connect(t, &app::HandyThread::fertig, t,
                                     [this](const handy::HandyErgebnis& e) { ergebnis = e; }, Qt::DirectConnection);
                }};
    }
};

void schreiben(const QString& datei, const QByteArray& inhalt) {
    // QFile::open does not create missing folders, so the parents have to exist first.
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

const QString KEIN = QStringLiteral("Kein Smartphone gefunden");
const QString HOLEN = QStringLiteral("Vom Smartphone holen");

}  // namespace

class HandyStartTest : public QObject {
    Q_OBJECT

    std::optional<test::Heim> heim;
    // Built anew on each call because heim changes with every data row; valid only between init()
    // and cleanup().
    QString geraete_wurzel() const { return heim->pfad(QStringLiteral("geraete")); }
    QString vom_handy() const { return heim->home + QStringLiteral("/Pictures/Vom Handy"); }

private slots:
    // When set, this variable takes precedence over ~/.config, so a value from the calling session
    // could lead lookups out of the home directory.
    void initTestCase() { unsetenv("XDG_CONFIG_HOME"); }
    // QTest calls init() and cleanup() around each data row, so files copied in one row cannot
    // satisfy the checks of the next.
    void init() { heim.emplace(); }
    void cleanup() { heim.reset(); }

    void keinGeraetGibtDieErklaerung_data() {
        QTest::addColumn<bool>("wurzel_da");
        QTest::newRow("nichts angesteckt") << true;
        // The root folder is not created here, and the user must still get the same explanation as
        // with an empty one.
        QTest::newRow("Auflisten scheitert") << false;
    }
    void keinGeraetGibtDieErklaerung() {
        QFETCH(bool, wurzel_da);
        if (wurzel_da) QDir().mkpath(geraete_wurzel());
        const auto schicht = platform::ordner_geraete(geraete_wurzel());
        // Locals are destroyed in reverse order, so setzen goes before the layer it was given;
        // keep it declared after schicht.
        platform::GeraeteschichtSetzen setzen(*schicht);
        Nutzer nutzer;
        Fenster fenster;
        QCOMPARE(app::handy_start(&heim->fenster, false, fenster.aufrufe()), nullptr);
        QCOMPARE(nutzer.boxen.size(), 1);
        QCOMPARE(nutzer.boxen[0].titel, KEIN);
        QCOMPARE(nutzer.boxen[0].text, QStringLiteral("Steck dein Handy mit dem USB-Kabel an den PC und entsperre es."));
        QVERIFY(nutzer.boxen[0].info.startsWith(QStringLiteral("Android: Tippe auf die Meldung")));
        QCOMPARE(nutzer.auswahlen, 0);
        // Without a device the window's pass is not even asked to stop.
        QVERIFY(fenster.schritte.isEmpty());
    }

    void jetztHolenHoltDieDateienDesGewaehltenGeraets_data() {
        QTest::addColumn<QStringList>("geraete");
        QTest::addColumn<int>("wahl");
        // -1 leaves wahl unset. If the choice opened for a single device after all, it would be
        // cancelled and no thread returned.
        QTest::newRow("ein Gerät, keine Wahl") << QStringList{QStringLiteral("Pixel")} << -1;
        QTest::newRow("zwei Geräte, das zweite") << QStringList{QStringLiteral("Kamera"), QStringLiteral("Pixel")} << 1;
    }
    void jetztHolenHoltDieDateienDesGewaehltenGeraets() {
        QFETCH(QStringList, geraete);
        QFETCH(int, wahl);
        const QString speicher = QStringLiteral("/Interner Speicher/DCIM/Camera/");
        // File name and content both carry the device's name, e.g. Pixel/Interner
        // Speicher/DCIM/Camera/Pixel.jpg holding "Pixel", so the copy shows which device it came
        // from.
        for (const QString& g : geraete) schreiben(geraete_wurzel() + u'/' + g + speicher + g + QStringLiteral(".jpg"), g.toUtf8());
        const auto schicht = platform::ordner_geraete(geraete_wurzel());
        platform::GeraeteschichtSetzen setzen(*schicht);
        Nutzer nutzer;
        if (wahl >= 0) nutzer.wahl = wahl;
        nutzer.klick = QStringLiteral("Jetzt holen");
        Fenster fenster;

        QPointer<app::HandyThread> t = app::handy_start(&heim->fenster, false, fenster.aufrufe());
        QVERIFY(t);
        QCOMPARE(fenster.handy, t);
        QCOMPARE(nutzer.auswahlen, wahl >= 0 ? 1 : 0);
        if (wahl >= 0) {
            QCOMPARE(nutzer.angeboten, geraete);
            // The first entry is preselected, so wahl 1 proves that the user's pick counts and not
            // the default.
            QCOMPARE(nutzer.vorgewaehlt, geraete.first());
        }
        const QString name = QStringLiteral("Pixel");
        const QString ziel = vom_handy() + u'/' + name;
        QCOMPARE(nutzer.boxen.size(), 1);
        QCOMPARE(nutzer.boxen[0].titel, HOLEN);
        QCOMPARE(nutzer.boxen[0].text, QStringLiteral("Neue Fotos und Videos von „Pixel“ auf den PC kopieren?"));
        QVERIFY(nutzer.boxen[0].info.startsWith(QStringLiteral("Sie landen in\n") + ziel + u'\n'));
        // The order matters: the pass has to stop before the thread is handed over, and
        // "anschliessen" shows that the thread was not yet running then.
        QCOMPARE(fenster.schritte, (QStringList{QStringLiteral("pass anhalten"), QStringLiteral("anschliessen")}));

        // Waits for the thread object to be deleted. ergebnis is written from the handler, so it
        // is read only after this point.
        QTRY_VERIFY(t.isNull());
        QVERIFY(fenster.ergebnis);
        QCOMPARE(fenster.ergebnis->kopiert, 1);
        QCOMPARE(fenster.ergebnis->ziel, ziel);
        // The path on the device is kept below the target: Vom Handy/Pixel/Interner
        // Speicher/DCIM/Camera/Pixel.jpg.
        QFile kopie(ziel + speicher + QStringLiteral("Pixel.jpg"));
        QVERIFY(kopie.open(QIODevice::ReadOnly));
        QCOMPARE(kopie.readAll(), QByteArray("Pixel"));
        // Only the chosen device was read.
        QCOMPARE(QDir(vom_handy()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{name});
    }

    // Each of two devices with the same name fetches from itself.
    void gleichNamigeGeraeteBleibenGetrennt() {
        // Two folders under one root cannot share a name, so this case needs the fake layer
        // instead of ordner_geraete.
        test::FalscheGeraete schicht;
        schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("/mtp/eins"));
        schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("/mtp/zwei"));
        platform::GeraeteschichtSetzen setzen(schicht);
        for (const auto& [wahl, kennung] : {std::pair{0, QStringLiteral("/mtp/eins")}, std::pair{1, QStringLiteral("/mtp/zwei")}}) {
            Nutzer nutzer;
            nutzer.wahl = wahl;
            nutzer.klick = QStringLiteral("Jetzt holen");
            Fenster fenster;
            QPointer<app::HandyThread> t = app::handy_start(&heim->fenster, false, fenster.aufrufe());
            QVERIFY(t);
            QCOMPARE(nutzer.angeboten, (QStringList{QStringLiteral("Pixel"), QStringLiteral("Pixel")}));
            // The names are equal, so only kennung tells which device was taken. It has to be read
            // before the wait below, after which t is null.
            QCOMPARE(t->kennung, kennung);
            QTRY_VERIFY(t.isNull());
        }
    }

    void ohneJaStartetNichts_data() {
        QTest::addColumn<bool>("laeuft");
        QTest::addColumn<int>("wahl");  // -1: the choice is cancelled
        QTest::addColumn<QString>("klick");
        QTest::addColumn<int>("boxen");
        // Choice and click would both let the import through, so only laeuft can be what stops it,
        // before any dialog opens.
        QTest::newRow("ein Import läuft schon") << true << 0 << QStringLiteral("Jetzt holen") << 0;
        QTest::newRow("Wahl abgebrochen") << false << -1 << QStringLiteral("Jetzt holen") << 0;
        QTest::newRow("Abbrechen") << false << 0 << QStringLiteral("Abbrechen") << 1;
        QTest::newRow("Esc") << false << 0 << QString() << 1;
    }
    void ohneJaStartetNichts() {
        QFETCH(bool, laeuft);
        QFETCH(int, wahl);
        QFETCH(QString, klick);
        QFETCH(int, boxen);
        // Two devices are needed: with a single one the choice is skipped, and the row that
        // cancels it would test nothing.
        for (const QString& g : {QStringLiteral("Kamera"), QStringLiteral("Pixel")})
            schreiben(geraete_wurzel() + u'/' + g + QStringLiteral("/DCIM/a.jpg"), "bild");
        const auto schicht = platform::ordner_geraete(geraete_wurzel());
        platform::GeraeteschichtSetzen setzen(*schicht);
        Nutzer nutzer;
        if (wahl >= 0) nutzer.wahl = wahl;
        nutzer.klick = klick;
        Fenster fenster;
        QCOMPARE(app::handy_start(&heim->fenster, laeuft, fenster.aufrufe()), nullptr);
        QCOMPARE(nutzer.auswahlen, laeuft ? 0 : 1);
        QCOMPARE(nutzer.boxen.size(), boxen);
        QVERIFY(fenster.schritte.isEmpty());
        // A refused start must not leave an empty target folder behind either.
        QVERIFY(!QFileInfo::exists(vom_handy()));
    }

    // Mended: a pass that does not stop in time (a read hanging on a network
    // share) keeps the import from starting beside it; the window said why.
    void passHaeltNichtAn() {
        schreiben(geraete_wurzel() + QStringLiteral("/Pixel/DCIM/a.jpg"), "bild");
        const auto schicht = platform::ordner_geraete(geraete_wurzel());
        platform::GeraeteschichtSetzen setzen(*schicht);
        Nutzer nutzer;
        nutzer.klick = QStringLiteral("Jetzt holen");
        Fenster fenster;
        fenster.pass_steht = false;
        QCOMPARE(app::handy_start(&heim->fenster, false, fenster.aufrufe()), nullptr);
        QCOMPARE(nutzer.boxen.size(), 1);
        // The user has already said yes when the pass is asked to stop; its false ends the start
        // before a thread reaches the window.
        QCOMPARE(fenster.schritte, QStringList{QStringLiteral("pass anhalten")});
        QVERIFY(!QFileInfo::exists(vom_handy()));
    }
};

QTEST_MAIN(HandyStartTest)
#include "handy_start_test.moc"
