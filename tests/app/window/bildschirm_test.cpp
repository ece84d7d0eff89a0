// The window on a real desktop's screen (run on 1366 x 768 and on 1280 x 800):
// it opens inside the screen, keeps its place and width through a language
// switch, shows every tab and control at its narrowest in every language,
// does not widen for a long folder name, and its dialogs are dark.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "app/shell/fenster_platz.h"
#include "app/shell/stil.h"
#include "app/start/fenster.h"
#include "app/shell/modal.h"
#include "app/target/ziel_baum.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/hilfen/heim.h"

using namespace zv;

namespace {

const QStringList SPRACHEN = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es")};

// The colour most pixels of `bild` have.
QColor haeufigste(const QImage& bild) {
    QHash<QRgb, int> zahl;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) ++zahl[bild.pixel(x, y)];
    QRgb beste = 0;
    int n = -1;
    for (auto it = zahl.cbegin(); it != zahl.cend(); ++it)
        if (it.value() > n) {
            beste = it.key();
            n = it.value();
        }
    return QColor(beste);
}

int hellste(const QImage& bild) {
    int h = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) h = std::max(h, QColor(bild.pixel(x, y)).lightness());
    return h;
}

// Runs `oeffnen`, which opens a modal dialog; `ansehen` gets that dialog
// once it shows, and the dialog is closed after it.
void im_dialog(const std::function<void()>& oeffnen, const std::function<void(QDialog&)>& ansehen) {
    bool gesehen = false;
    app::modal_umleiten([&](QDialog& d) {
        d.show();
        if (QTest::qWaitForWindowExposed(&d)) {
            ansehen(d);
            gesehen = true;
        }
        d.reject();
        return d.result();
    });
    oeffnen();
    app::modal_umleiten(nullptr);
    QVERIFY(gesehen);
}

// Background and text of a dark view: a dark ground, light letters on it.
void dunkel_mit_heller_schrift(QWidget& w, const char* was) {
    const QImage bild = w.grab().toImage();
    QVERIFY2(haeufigste(bild).lightness() < 60, qPrintable(QStringLiteral("%1: ground %2").arg(QLatin1String(was), haeufigste(bild).name())));
    QVERIFY2(hellste(bild) > 180, was);
}

}  // namespace

class BildschirmTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        const QString programm = test::heim_einrichten(tmp.path());
        index::init(programm);
        absturz::init(programm);
        {
            auto con = index::connect();
            index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), true);
            index::einstellung_setzen(con, QStringLiteral("update_pruefen"), false);
        }
        // As the program starts.
        qApp->setPalette(app::dunkle_palette());
        qApp->setStyleSheet(app::STIL);
    }

    void cleanup() {
        app::_aufraeumen();
        sprache::setzen(QStringLiteral("de"));
    }

    // The first window lies inside the screen with room for a frame, its action
    // bar included; a window moved partly off the screen comes back onto it
    // with a language switch.
    void fensterImBildschirm() {
        app::fenster_oeffnen(QStringLiteral("de"));
        app::Hauptfenster* w = app::_fenster[0];
        test::FensterZugang z(*w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect frei = w->screen()->availableGeometry();
        QVERIFY2(frei.height() < 830, "run this test on a laptop-sized screen");
        // Placed by the window manager, with its frame: the size must leave room for that.
        const QSize platz = frei.marginsRemoved(app::RAHMEN_ANNAHME).size();
        QVERIFY2(w->width() <= platz.width() && w->height() <= platz.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
        const QRect leiste(z.aktionsleiste->mapToGlobal(QPoint(0, 0)), z.aktionsleiste->size());
        QVERIFY(frei.contains(leiste));

        w->setGeometry(frei.right() - 500, frei.bottom() - 300, 1100, 700);
        z.sprachwahl->setCurrentIndex(z.sprachwahl->findData(QStringLiteral("en")));
        QTRY_VERIFY(app::_fenster.size() == 1 && app::_fenster[0] != w);
        QVERIFY(frei.contains(app::_fenster[0]->frameGeometry()));
        QCOMPARE(app::_fenster[0]->size(), QSize(1100, 700));
    }

    // At its narrowest the window shows every bar whole and every tab
    // clickable, without scroll arrows, in every language.
    void schmalstesFensterZeigtAlles() {
        for (const QString& code : SPRACHEN) {
            sprache::setzen(code);
            app::Hauptfenster w;
            test::FensterZugang z(w);
            w.resize(100, 700);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.width(), app::FENSTER_MINDESTBREITE);
            for (QWidget* teil : {z.reiter->parentWidget(), z.quell_leiste, z.filterzeile,
                                  static_cast<QWidget*>(z.teiler), z.aktionsleiste})
                QVERIFY2(teil->minimumSizeHint().width() <= w.width(),
                         qPrintable(code + QStringLiteral(": %1 px").arg(teil->minimumSizeHint().width())));
            for (QToolButton* pfeil : z.reiter->findChildren<QToolButton*>()) QVERIFY(!pfeil->isVisible());
            for (int i : {2, 1, 0}) {
                const QRect r = z.reiter->tabRect(i);
                QVERIFY2(z.reiter->rect().contains(r), qPrintable(code + u' ' + z.reiter->tabText(i)));
                QVERIFY(w.rect().contains(QRect(z.reiter->mapTo(&w, r.topLeft()), r.size())));
                QTest::mouseClick(z.reiter, Qt::LeftButton, {}, r.center());
                QCOMPARE(z.reiter->currentIndex(), i);
            }
        }
    }

    // A topic folder with a long name shortens the move button's text; the
    // window keeps its width, the whole name is in the tooltip.
    void langerOrdnernameVerbreitertNichts() {
        const QString name = QStringLiteral("Sommerurlaub an der Ostsee mit Oma und Opa 2023");
        QString wurzel;
        {
            auto con = index::connect();
            wurzel = index::ziel_wurzel(con);
        }
        QVERIFY(QDir().mkpath(wurzel + u'/' + name));
        for (const QString& code : SPRACHEN) {
            sprache::setzen(code);
            app::Hauptfenster w;
            test::FensterZugang z(w);
            w.resize(app::FENSTER_MINDESTBREITE, 700);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QModelIndex ordner = z.baum->index_von(wurzel + u'/' + name);
            QVERIFY(ordner.isValid());
            z.baum->setCurrentIndex(ordner);
            QVERIFY(z.b_verschieben->toolTip().contains(name));
            QVERIFY(!z.b_verschieben->text().contains(name));
            QVERIFY(z.b_verschieben->accessibleName().contains(name));
            QTest::qWait(20);
            QCOMPARE(w.width(), app::FENSTER_MINDESTBREITE);
            QVERIFY2(z.aktionsleiste->minimumSizeHint().width() <= w.width(),
                     qPrintable(code + QStringLiteral(": %1 px").arg(z.aktionsleiste->minimumSizeHint().width())));
        }
    }

    // A window of 1000 x 700 keeps its place and size into Spanish and back.
    void sprachwechselBehaeltDieGroesse() {
        app::fenster_oeffnen(QStringLiteral("de"));
        const QRect ort(20, 30, 1000, 700);
        app::_fenster[0]->setGeometry(ort);
        for (const QString& code : {QStringLiteral("es"), QStringLiteral("de")}) {
            app::Hauptfenster* alt = app::_fenster[0];
            test::FensterZugang za(*alt);
            za.sprachwahl->setCurrentIndex(za.sprachwahl->findData(code));
            QTRY_VERIFY(app::_fenster.size() == 1 && app::_fenster[0] != alt);
            QVERIFY(QTest::qWaitForWindowExposed(app::_fenster[0]));
            QTest::qWait(20);
            QCOMPARE(app::_fenster[0]->geometry(), ort);
        }
    }

    // The guide and the folder dialog: dark grounds with light text, no light
    // viewport left by Qt's defaults.
    void dialogeSindDunkel() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        im_dialog([&] { z._workflow_zeigen(); },
                  [](QDialog& d) {
                      auto* rolle = d.findChild<QScrollArea*>();
                      QVERIFY(rolle);
                      dunkel_mit_heller_schrift(*rolle->viewport(), "guide");
                  });
        QDir(tmp.path()).mkpath(QStringLiteral("Fotos/Urlaub"));
        im_dialog([&] { app::ordner_waehlen(&w, QStringLiteral("Quellordner wählen"), tmp.path()); },
                  [](QDialog& d) {
                      QVERIFY(qobject_cast<QFileDialog*>(&d));
                      QAbstractItemView* liste = nullptr;
                      for (auto* v : d.findChildren<QAbstractItemView*>())
                          if (v->isVisible() && v->objectName() != QLatin1String("sidebar") &&
                              !qobject_cast<QComboBox*>(v->parentWidget()))
                              liste = v;
                      QVERIFY(liste);
                      QTRY_VERIFY(liste->model()->rowCount(liste->rootIndex()) > 0);
                      QTest::qWait(50);
                      dunkel_mit_heller_schrift(*liste->viewport(), "folder list");
                      dunkel_mit_heller_schrift(d, "folder dialog");
                  });
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    BildschirmTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "bildschirm_test.moc"
