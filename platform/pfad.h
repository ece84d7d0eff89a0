#pragma once
// Every rule about path text lives here. On Linux "/" is the only separator and
// "\" is an ordinary character of a name.

#include <QString>
#include <QStringList>
#include <utility>

namespace zv::pfad {

inline constexpr QChar TRENNER = u'/';

// Lexical clean-up: repeated "/" collapse, "." drops, ".." removes the component
// before it (never above "/"), no trailing "/" except on "/" itself.
QString normalisieren(const QString& pfad);

// Case-insensitive identity: full Unicode lower-casing. Two names that differ
// only in case count as the same file or folder.
QString falten(const QString& pfad);

// Same file or folder after normalising and folding.
bool gleich(const QString& a, const QString& b);

// True when `pfad` lies strictly below `ordner` (compared normalised and folded).
bool liegt_in(const QString& pfad, const QString& ordner);

// Joins like the usual path join: an absolute later part replaces what came before.
QString verbinden(const QString& a, const QString& b);
template <typename... Rest>
QString verbinden(const QString& a, const QString& b, const Rest&... rest) {
    return verbinden(verbinden(a, b), rest...);
}

QString eltern(const QString& pfad);     // "/a/b" -> "/a", "/a" -> "/", "a" -> ""
QString basisname(const QString& pfad);  // "/a/b.jpg" -> "b.jpg"

// Stem and extension of a base name: the extension runs from the last "." to the
// end, provided some character other than "." stands before it
// (".jpg" has none, "a..jpg" is "a." + ".jpg").
std::pair<QString, QString> stamm_endung(const QString& name);
inline QString endung(const QString& name) { return stamm_endung(name).second; }

// Path text for the user, with the platform's own separator.
QString nativ(const QString& pfad);

}  // namespace zv::pfad
