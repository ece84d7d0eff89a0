// The help menu's entries with and without the Store, the setting it shows
// and writes, and the about box.

#include <QJsonValue>
#include <QMenu>
#include <QTest>

#include "app/help/hilfe_menue.h"
#include "app/shell/konstanten.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "languages/sprache.h"
#include "tests/app/help/boxen.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

// Flattens the menu to its texts in the order of m->actions(), with a dash for a separator, so one
// comparison covers wording, order and separators. Positions in this list are the indices the
// tests use on m->actions(), and separators count.
QStringList eintraege(const QMenu* m) {
    QStringList l;
    for (const QAction* a : m->actions()) l.append(a->isSeparator() ? QStringLiteral("—") : a->text());
    return l;
}

}  // namespace

class HilfeMenueTest : public QObject {
    Q_OBJECT

    QWidget* fenster = nullptr;  // made once the application exists
    // One in-memory database serves all slots: the schema goes in once in initTestCase, so init
    // has to empty the settings table before each test.
    index::Verbindung con{QStringLiteral(":memory:")};
    QStringList gerufen;
    // The callbacks only log a word to gerufen, which shows the entries that ran and their order.
    // The update callback also logs its flag, so a menu entry that passed false would read "auto"
    // and fail.
    app::HilfeAktionen aktionen{[this] { gerufen.append(QStringLiteral("tour")); },
                                [this](bool von_hand) {
                                    gerufen.append(von_hand ? QStringLiteral("von Hand") : QStringLiteral("auto"));
                                },
                                [this] { gerufen.append(QStringLiteral("über")); }};

private slots:
    void initTestCase() {
        con.skript(index::SCHEMA);
        fenster = new QWidget;
    }
    void cleanupTestCase() { delete fenster; }
    void init() {
        sprache::setzen(QStringLiteral("de"));
        gerufen.clear();
        con.ausfuehren("DELETE FROM settings");
        // Closes the delete's transaction, so the in_transaktion() check in updateEinstellung sees
        // only what the toggle left behind.
        con.commit();
    }

    void imPaket() {
        QMenu* m = app::hilfe_menue_bauen(fenster, con, true, aktionen);
        QCOMPARE(m->parent(), fenster);
        // With true, a single disabled hint replaces the two update entries. That makes index 2
        // the hint and index 4 the about entry, with separators at 1 and 3.
        QCOMPARE(eintraege(m),
                 (QStringList{"Einführung erneut zeigen", "—", "Updates kommen automatisch über die Softwareverwaltung (Flatpak)",
                              "—", "Über Zentavio Vazaderevudar 1.0.5"}));
        QVERIFY(!m->actions()[2]->isEnabled());
        m->actions()[0]->trigger();
        m->actions()[4]->trigger();
        QCOMPARE(gerufen, (QStringList{"tour", "über"}));
        // The menu is a child of fenster, which lives until cleanupTestCase, so each test deletes
        // its own menu.
        delete m;
    }

    // Ticked without a row; building writes nothing, a toggle stores at once.
    void updateEinstellung() {
        QMenu* m = app::hilfe_menue_bauen(fenster, con, false, aktionen);
        QCOMPARE(eintraege(m), (QStringList{"Einführung erneut zeigen", "—", "Beim Start nach Updates suchen",
                                            "Jetzt nach Updates suchen", "—", "Über Zentavio Vazaderevudar 1.0.5"}));
        QAction* beim_start = m->actions()[2];
        QVERIFY(beim_start->isCheckable() && beim_start->isChecked());
        QVERIFY(index::einstellung(con, QStringLiteral("update_pruefen")).isNull());
        beim_start->trigger();
        // The default passed is the opposite of the expected value, here and in the check for true
        // below, so a missing row cannot pass as a stored one.
        QCOMPARE(index::einstellung(con, QStringLiteral("update_pruefen"), true), QJsonValue(false));
        QVERIFY(!con.in_transaktion());
        m->actions()[3]->trigger();
        QCOMPARE(gerufen, (QStringList{"von Hand"}));
        delete m;

        m = app::hilfe_menue_bauen(fenster, con, false, aktionen);  // a new menu shows the stored state
        QVERIFY(!m->actions()[2]->isChecked());
        m->actions()[2]->trigger();
        QCOMPARE(index::einstellung(con, QStringLiteral("update_pruefen"), false), QJsonValue(true));
        delete m;
    }

    void englisch() {
        sprache::setzen(QStringLiteral("en"));
        QMenu* m = app::hilfe_menue_bauen(fenster, con, false, aktionen);
        QCOMPARE(m->actions().last()->text(), QStringLiteral("About Zentavio Photo Organizer 1.0.5"));
        delete m;
    }

    void ueber() {
        test::Boxen boxen;
        // The box is shown while boxen is alive, and its contents are then read from
        // boxen.gesehen.
        app::ueber(fenster);
        QCOMPARE(boxen.gesehen.size(), 1);
        QCOMPARE(boxen.gesehen[0].titel, QStringLiteral("Zentavio Vazaderevudar"));
        QVERIFY(boxen.gesehen[0].text.startsWith(QStringLiteral("Zentavio Vazaderevudar\nVersion 1.0.5\n\n")));
        QVERIFY(boxen.gesehen[0].text.endsWith(app::SUPPORT));
        QCOMPARE(boxen.gesehen[0].knoepfe.size(), 1);
    }
};

ZV_QTEST(HilfeMenueTest)
#include "hilfe_menue_test.moc"
