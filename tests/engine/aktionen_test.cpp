/*
 * Checks the helpers behind the action log: batch numbers, time stamps, logged rows and error
 * lines. A batch number is worked out from the rows already in the actions table and reserves
 * nothing, so it changes only once rows have been written with _protokollieren().
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "engine/aktionen_intern.h"
#include "engine/fehler.h"
#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Aktionen : public test::SpeicherKatalogUmgebung {};

TEST_F(Aktionen, BatchNummerIstHoechsteAllerZeilenPlusEins) {
    EXPECT_EQ(index::_batch_nummer(con), 1);
    EXPECT_EQ(index::_batch_nummer(con), 1);  // taking a number writes nothing
    EXPECT_FALSE(con.in_transaktion());

    const QString ts = index::_zeitstempel();
    // Two rows may share a batch. The second has no file id, which is stored as NULL and shown as
    // "-" below.
    index::_protokollieren(con, 1, ts, index::OP_MOVE, "/a/x.jpg", "/z/x.jpg", 5);
    index::_protokollieren(con, 1, ts, index::OP_MOVE, "/a/x.cr2", "/z/x.cr2", std::nullopt);
    index::_protokollieren(con, 7, ts, index::op_rotate(270), "/z/x.jpg", "/z/x.jpg", 5);
    con.ausfuehren("UPDATE actions SET undone = 1 WHERE batch_id = 7");
    con.commit();
    // The highest number in the table is 7, so the next is 8, although only two batches exist.
    EXPECT_EQ(index::_batch_nummer(con), 8);  // undone rows still count

    index::Abfrage a = con.abfrage("SELECT op, file_id, undone FROM actions ORDER BY id");
    QStringList zeilen;
    while (a.naechste())
        zeilen << a.text("op") + u'|' + (a.ist_null("file_id") ? QStringLiteral("-") : a.text("file_id")) + u'|' +
                      a.text("undone");
    EXPECT_EQ(zeilen, (QStringList{"move|5|0", "move|-|0", "rotate:270|5|1"}));
}

TEST_F(Aktionen, ZeitstempelUndFehlerzeile) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(index::_zeitstempel())
                    .hasMatch());
    // Only the file name is kept from the path; the text after it comes from a string or from the
    // exception's message.
    EXPECT_EQ(index::_fehlerzeile(QStringLiteral("/a/b/IMG_1.JPG"), QStringLiteral("weg")),
              QStringLiteral("IMG_1.JPG: weg"));
    EXPECT_EQ(index::_fehlerzeile(QStringLiteral("/a/Ä.jpg"), ExistiertFehler(QStringLiteral("/z/Ä.jpg"))),
              QStringLiteral("Ä.jpg: /z/Ä.jpg"));
    EXPECT_EQ(index::_fehlerzeile(QStringLiteral("x.jpg"), std::runtime_error("kaputt")), QStringLiteral("x.jpg: kaputt"));
}

}  // namespace
