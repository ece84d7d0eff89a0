// The life of the main windows: the language switch replaces the window in
// place and swaps Qt's own catalogue; the last window closing ends the loop.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <stdexcept>

#include "app/shell/farben.h"
#include "app/shell/modal.h"
#include "app/shell/stil.h"
#include "app/start/fenster.h"
#include "app/window/hauptfenster.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "tests/hilfen/heim.h"

using namespace zv;

namespace {

// The texts of the buttons of a message box, read while it is open.
QStringList knopftexte_einer_frage() {
    QStringList texte;
    app::modal_umleiten([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            for (QAbstractButton* b : box->buttons()) texte.append(b->text().remove(u'&'));
        d.reject();
        return d.result();
    });
    app::standard_box(nullptr, QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                      QMessageBox::Ok | QMessageBox::Cancel);
    app::modal_umleiten(nullptr);
    texte.sort();
    return texte;
}

}  // namespace

class FensterTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString programm;

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        programm = test::heim_einrichten(tmp.path());
        index::init(programm);
        absturz::init(programm);
    }

    void cleanup() {
        app::_aufraeumen();
        QDir(programm + QStringLiteral("/translations")).removeRecursively();
        sprache::setzen(QStringLiteral("de"));
    }

    void sprachwechselErsetztDasFensterAmOrt() {
        app::fenster_oeffnen(QStringLiteral("de"));
        QCOMPARE(app::_fenster.size(), 1);
        QCOMPARE(app::_fenster[0]->windowTitle(), QStringLiteral("Zentavio Vazaderevudar"));
        QCOMPARE(app::_qt_uebersetzer.size(), 1);
        const QRect ort(120, 80, 1100, 700);  // above the window's minimum size in every language
        app::_fenster[0]->setGeometry(ort);

        const struct {
            const char* code;
            const char* titel;
            qsizetype uebersetzer;
        } schritte[] = {
            {"es", "Zentavio Organizador de fotos", 1},
            {"en", "Zentavio Photo Organizer", 0},
            {"de", "Zentavio Vazaderevudar", 1},
        };
        for (const auto& s : schritte) {
            QPointer<app::Hauptfenster> altes = app::_fenster[0];
            app::fenster_oeffnen(QString::fromLatin1(s.code), altes);
            QCOMPARE(app::_fenster.size(), 1);
            QVERIFY(app::_fenster[0] != altes);
            QVERIFY(app::_fenster[0]->isVisible());
            QCOMPARE(app::_fenster[0]->geometry(), ort);
            QCOMPARE(app::_fenster[0]->windowTitle(), QString::fromUtf8(s.titel));
            QCOMPARE(app::_qt_uebersetzer.size(), s.uebersetzer);
            // Closed at once, deleted only through the event loop.
            QVERIFY(altes && !altes->isVisible());
            QTRY_VERIFY(!altes);
        }
    }

    void qtKnoepfeInDerSprache() {
        app::fenster_oeffnen(QStringLiteral("es"));
        QCOMPARE(knopftexte_einer_frage(), (QStringList{"Aceptar", "Cancelar"}));
        app::fenster_oeffnen(QStringLiteral("en"), app::_fenster[0]);
        QCOMPARE(knopftexte_einer_frage(), (QStringList{"Cancel", "OK"}));
    }

    // The program's own "translations" folder comes before Qt's: a German
    // catalogue placed there under the Spanish name is the one that shows.
    void katalogDesProgrammsZuerst() {
        QDir().mkpath(programm + QStringLiteral("/translations"));
        QVERIFY(QFile::copy(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"),
                            programm + QStringLiteral("/translations/qtbase_es.qm")));
        app::fenster_oeffnen(QStringLiteral("es"));
        QCOMPARE(knopftexte_einer_frage(), (QStringList{"Abbrechen", "OK"}));
    }

    // A stored code the texts do not know: English texts, while Qt's catalogue
    // is still looked up under the code itself.
    void unbekannterCode() {
        app::fenster_oeffnen(QStringLiteral("fr"));
        QCOMPARE(sprache::aktiv(), QStringLiteral("en"));
        QCOMPARE(app::_fenster[0]->windowTitle(), QStringLiteral("Zentavio Photo Organizer"));
        QCOMPARE(app::_qt_uebersetzer.size(), 1);
        QCOMPARE(knopftexte_einer_frage(), (QStringList{"Annuler", "OK"}));
    }

    // The window is a class in the program's namespace; the sheet's QMainWindow rule still reaches it.
    void fensterImDunklenStil() {
        qApp->setStyleSheet(app::STIL);
        app::Hauptfenster fenster;
        QCOMPARE(fenster.size(), QSize(1280, 820));
        fenster.centralWidget()->hide();  // its bars and panes have sheets of their own
        QCOMPARE(fenster.grab().toImage().pixelColor(640, 410), QColor(app::BG));
        qApp->setStyleSheet(QString());
    }

    void wirfenderSlotWirdProtokolliertUndEsGehtWeiter() {
        QFile::remove(absturz::LOG);
        QStringList gezeigt;
        absturz::anzeige_setzen([&](const QString&, const QString& text) {
            gezeigt.append(text);
            return true;
        });
        app::fenster_oeffnen(QStringLiteral("de"));
        bool weiter = false;
        QTimer::singleShot(0, app::_fenster[0], [] { throw std::runtime_error("Knopf kaputt"); });
        QTimer::singleShot(0, app::_fenster[0], [&] { weiter = true; });
        QTRY_VERIFY(weiter);
        QCOMPARE(gezeigt.size(), 1);
        QVERIFY(app::_fenster[0]->isVisible());
        QFile log(absturz::LOG);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("std::runtime_error: Knopf kaputt"));
        absturz::anzeige_setzen(&absturz::dialog_zeigen);
    }

    void letztesFensterZuEndetMitNull() {
        app::fenster_oeffnen(QStringLiteral("de"));
        QTimer::singleShot(0, app::_fenster[0], [] { app::_fenster[0]->close(); });
        QTimer wache;
        connect(&wache, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        wache.start(10000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    FensterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fenster_test.moc"
