/*
 * Checks where the catalogue folder, the database and the thumbnails end up for a given program
 * folder and environment. The tests prepare folders on disk or change the environment, call
 * index::init() and then read the global paths it has set. A daten folder beside the program wins
 * over the per-user folder, which follows XDG_DATA_HOME or else lies under ~/.local/share. Moving
 * an old folder is a separate step that runs before init(). The lookup of helper programs and some
 * fixed tables are tested as well.
 */
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "engine/konstanten_intern.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Konstanten : public test::Umgebung {
protected:
    QString alt() const { return xdg + QStringLiteral("/Morvellan-Produkt"); }
    QString neu() const { return xdg + QStringLiteral("/Zentavio/Photo Organizer"); }
    QString portabel() const { return programm + QStringLiteral("/daten"); }
};

// No init() call here, so this reads the paths in place when the test body starts.
TEST_F(Konstanten, PerUserOrdnerOhneAnlegen) {
    EXPECT_EQ(index::PROGRAMM_ORDNER, programm);
    EXPECT_EQ(index::DATEN, neu());
    EXPECT_EQ(index::DB_PFAD, neu() + QStringLiteral("/index.db"));
    EXPECT_EQ(index::THUMBS, neu() + QStringLiteral("/thumbs"));
    EXPECT_FALSE(QFileInfo::exists(neu()));  // only the first connection creates it
    EXPECT_EQ(index::_JAHR_MAX, QDate::currentDate().year() + 1);
}

TEST_F(Konstanten, OhneXdgLiegtDerOrdnerUnterLocalShare) {
    // Built while XDG_DATA_HOME still has its value, so it has to stay above unsetenv(), which
    // changes the environment of the whole process.
    const test::UmgebungsWert gemerkt("XDG_DATA_HOME");
    unsetenv("XDG_DATA_HOME");
    index::init(programm);
    EXPECT_EQ(index::DATEN, home + QStringLiteral("/.local/share/Zentavio/Photo Organizer"));
}

TEST_F(Konstanten, PortablerOrdnerGewinntUndNichtsWirdVerschoben) {
    QDir().mkpath(portabel());
    test::datei_schreiben(alt() + QStringLiteral("/index.db"), "alt");
    index::init(programm);
    EXPECT_EQ(index::DATEN, portabel());
    EXPECT_TRUE(QFileInfo::exists(alt() + QStringLiteral("/index.db")));
    EXPECT_FALSE(QFileInfo::exists(neu()));
}

TEST_F(Konstanten, EineDateiNamensDatenIstKeinPortablerBetrieb) {
    test::datei_schreiben(portabel(), "keine Ordner");
    index::init(programm);
    EXPECT_EQ(index::DATEN, neu());
}

TEST_F(Konstanten, AlterOrdnerWirdEinmalUmgezogen) {
    test::datei_schreiben(alt() + QStringLiteral("/index.db"), "katalog");
    // Two folder levels deep, so the move has to carry the whole tree and not just the files at
    // the top.
    test::datei_schreiben(alt() + QStringLiteral("/thumbs/ab/ab12.jpg"), "bild");
    index::alten_ordner_umziehen(programm);
    index::init(programm);
    EXPECT_EQ(index::DATEN, neu());
    EXPECT_EQ(test::datei_lesen(neu() + QStringLiteral("/index.db")), QByteArray("katalog"));
    EXPECT_EQ(test::datei_lesen(neu() + QStringLiteral("/thumbs/ab/ab12.jpg")), QByteArray("bild"));
    EXPECT_FALSE(QFileInfo::exists(alt()));
}

TEST_F(Konstanten, KeinUmzugWennDerNeueOrdnerDaIst) {
    test::datei_schreiben(alt() + QStringLiteral("/index.db"), "alt");
    test::datei_schreiben(neu() + QStringLiteral("/index.db"), "neu");
    index::init(programm);
    EXPECT_EQ(test::datei_lesen(neu() + QStringLiteral("/index.db")), QByteArray("neu"));
    EXPECT_EQ(test::datei_lesen(alt() + QStringLiteral("/index.db")), QByteArray("alt"));
}

TEST_F(Konstanten, KeinUmzugWennAnDerNeuenStelleEineDateiLiegt) {
    test::datei_schreiben(alt() + QStringLiteral("/index.db"), "alt");
    test::datei_schreiben(neu(), "eine Datei");
    index::init(programm);
    // The file in the way is neither replaced nor turned into a folder.
    EXPECT_TRUE(QFileInfo(neu()).isFile());
    EXPECT_EQ(test::datei_lesen(alt() + QStringLiteral("/index.db")), QByteArray("alt"));
}

TEST_F(Konstanten, KeinUmzugWennDerAltePfadEineDateiIst) {
    test::datei_schreiben(alt(), "eine Datei");
    index::init(programm);
    EXPECT_TRUE(QFileInfo(alt()).isFile());
    EXPECT_FALSE(QFileInfo::exists(neu()));
}

TEST_F(Konstanten, WerkzeugNimmtDieEigeneKopieNurWennSieAusfuehrbarIst) {
    EXPECT_EQ(index::werkzeug(QStringLiteral("ffprobe")), QStringLiteral("ffprobe"));
    const QString eigen = programm + QStringLiteral("/ffmpeg/ffprobe");
    test::datei_schreiben(eigen, "#!/bin/sh\n");
    // The copy exists but lacks the execute bit, so the bare name is still returned.
    EXPECT_EQ(index::werkzeug(QStringLiteral("ffprobe")), QStringLiteral("ffprobe"));
    QFile::setPermissions(eigen, QFile::permissions(eigen) | QFileDevice::ExeOwner);
    EXPECT_EQ(index::werkzeug(QStringLiteral("ffprobe")), eigen);
    // Tools are looked up one by one: an own ffprobe does not imply an own ffmpeg in the same
    // folder.
    EXPECT_EQ(index::werkzeug(QStringLiteral("ffmpeg")), QStringLiteral("ffmpeg"));
}

TEST(KonstantenTabellen, AusrichtungUndRueckweg) {
    EXPECT_EQ(index::_AUSRICHTUNG.size(), 8);
    // The way back from a number must lead to the same key, for example {false, 90} to 6 to
    // {false, 90}. Two keys sharing a number would fail here, as the lookup gives back one key per
    // number.
    for (auto it = index::_AUSRICHTUNG.cbegin(); it != index::_AUSRICHTUNG.cend(); ++it)
        EXPECT_EQ(index::_AUSRICHTUNG_ZURUECK.value(it.value()), it.key());
    EXPECT_EQ(index::_AUSRICHTUNG.value({false, 90}), 6);
    EXPECT_EQ(index::_AUSRICHTUNG.value({true, 270}), 5);
    EXPECT_TRUE(index::_RE_MONATSORDNER.match(QStringLiteral("2020-08")).hasMatch());
    EXPECT_FALSE(index::_RE_MONATSORDNER.match(QStringLiteral("2020-13")).hasMatch());
    // The month 01 is valid, so the year alone rules this name out.
    EXPECT_FALSE(index::_RE_MONATSORDNER.match(QStringLiteral("2100-01")).hasMatch());
}

}  // namespace
