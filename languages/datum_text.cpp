/*
 * Turns stored month keys and ISO time stamps into display text for the active language. The date
 * functions cut fixed character positions out of the string instead of parsing it, so zeitpunkt
 * first checks the form with ist_iso and passes anything else through. No zone is converted: the
 * digits are shown as stored.
 */
#include "languages/datum_text.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <stdexcept>

#include "languages/sprache.h"

namespace zv::sprache {

namespace {

// Any code other than "en" and "es" gets the German names.
const QStringList& monatsnamen(const QString& code) {
    static const QStringList de = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const QStringList en = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    static const QStringList es = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                   "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    if (code == u"en") return en;
    if (code == u"es") return es;
    return de;
}

// Date, optional time with minutes, optional seconds and fraction, optional zone.
bool ist_iso(const QString& s) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d{1,6})?)?(?:Z|[+-]\\d{2}:?\\d{2})?)?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    // The pattern checks only digits, so "2020-02-30" matches it and is refused here by the
    // calendar.
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid()) return false;
    if (m.capturedLength(4) == 0) return true;
    // Seconds are optional in the pattern; without them the time is checked with 0.
    const int sekunden = m.capturedLength(6) ? m.captured(6).toInt() : 0;
    return QTime(m.captured(4).toInt(), m.captured(5).toInt(), sekunden).isValid();
}

}  // namespace

QString monat(const QString& ym) {
    const auto ziffer = [&](qsizetype i) { return i < ym.size() && ym[i] >= u'0' && ym[i] <= u'9'; };
    // Both characters must be digits, because toInt alone would take "+8" for 8. "2020-08" gives
    // 8, the entry at index 7.
    const int n = ziffer(5) && ziffer(6) ? ym.mid(5, 2).toInt() : 0;
    if (n < 1 || n > 12)
        throw std::invalid_argument("not a month key: " + ym.toStdString());
    return monatsnamen(aktiv())[n - 1] + u' ' + ym.left(4);
}

QString datum(const std::optional<QString>& iso) {
    // 16 is the length of "2020-08-12T12:30", the shortest text that holds all the parts cut out
    // below.
    if (!iso || iso->size() < 16) return QStringLiteral("?");
    const QString jahr = iso->mid(0, 4), mon = iso->mid(5, 2), tag = iso->mid(8, 2), zeit = iso->mid(11, 5);
    const QString code = aktiv();
    QString text;
    if (code == u"en")
        text = mon + u'/' + tag + u'/' + jahr;
    else if (code == u"es")
        text = tag + u'/' + mon + u'/' + jahr;
    else
        text = tag + u'.' + mon + u'.' + jahr;
    // For "2020-08-12T12:30" German gives "12.08.2020 12:30"; at 00:00 just "12.08.2020".
    return zeit == u"00:00" ? text : text + u' ' + zeit;
}

std::optional<QString> zeitpunkt(const std::optional<QString>& iso) {
    if (!iso || !ist_iso(*iso)) return iso;
    return datum(iso);
}

}  // namespace zv::sprache
