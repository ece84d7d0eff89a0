#pragma once
// File operations that change the disk. Each returns 0 or an errno and never
// replaces anything. They all pass one seam, so tests can make a single step
// fail (a locked file, a full disk) or change the disk just before it (a
// target that appears, a file that vanishes); tests run as root, where
// permissions cannot make a file fail.

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zv::platform {

enum class Vorgang {
    ordner_anlegen,  // a: folder
    umbenennen,      // a -> b
    kopieren,        // a -> b, before anything is written
    kopie_block,     // a -> b (the temporary file), after each written block
    loeschen,        // a
    papierkorb,      // a
    warten,          // a pause between two attempts; a: milliseconds
    neu_schreiben,   // a: the new file's name pattern, b: the file beside which it goes
    ersetzen,        // a -> b, replacing b
    ordner_entfernen,  // a: an empty folder
};

// Called before the step (after each block for kopie_block). Nothing: the
// real step follows. A number: the step is taken as done with that result
// (0 without doing anything, else that errno).
using Eingriff = std::function<std::optional<int>(Vorgang, const QString& a, const QString& b)>;

// Installs `eingriff` for its lifetime (tests only); not thread-safe.
class EingriffSetzen {
public:
    explicit EingriffSetzen(Eingriff eingriff);
    ~EingriffSetzen();
    EingriffSetzen(const EingriffSetzen&) = delete;
    EingriffSetzen& operator=(const EingriffSetzen&) = delete;

private:
    Eingriff alt_;
};

// Creates the folder with every missing parent; an existing folder is fine.
int ordner_anlegen(const QString& ordner);

// Renames without replacing (EEXIST when something is at `nach`, EXDEV across devices).
int umbenennen(const QString& von, const QString& nach);

// Copies content, access and modification times (nanoseconds) and mode bits
// to a temporary name beside `nach` that carries this process's id, flushes
// it to the disk, checks its size and renames it into place without
// replacing. On any failure nothing is left at `nach` and no temporary file
// stays behind.
int kopieren(const QString& von, const QString& nach);

// Removes the temporary copies (of `kopieren`'s own naming) that a process no
// longer running left in `ordner` when it was killed mid-copy. Those of a
// running process, or being written here, and anything else stay.
void alte_kopien_entfernen(const QString& ordner);
// The same once per folder of a run: `erledigt` holds the folders done.
void alte_kopien_entfernen(const QString& ordner, QSet<QString>& erledigt);
// The same for the one entry at `pfad`, for a walk that meets it.
void alte_kopie_entfernen(const QString& pfad);

// Removes a file (or a link, never what it points to).
int loeschen(const QString& pfad);

// Writes `inhalt` into a hidden file of a fresh unique name beside the file
// `wie`, with its owner (as far as allowed) and mode bits, flushes it to the
// disk and puts its path into `neu`. The name is created exclusively, so
// nothing that lies there already (a file of the user's, a link) is removed
// or written through. On failure nothing stays behind and `neu` is empty.
int neu_schreiben(const QString& wie, const QByteArray& inhalt, QString& neu);

// Renames `von` to `nach`, replacing the file there: only for a fresh file
// taking the place of the one it was made from (a rotation).
int ersetzen(const QString& von, const QString& nach);

// Removes an empty folder; a folder that is not empty stays (ENOTEMPTY).
int ordner_entfernen(const QString& ordner);

// Waits `ms` milliseconds between two attempts.
void warten(int ms);

// Whether anything is at `pfad`, a dangling link included.
bool vorhanden(const QString& pfad);

// Moves a file into the desktop's trash so that it can be restored there.
// Nothing on success, else the reason. A trash path that is not absolute or
// not inside a "files" folder of a trash counts as failure; the file is then
// put back where it was when that is possible.
std::optional<QString> in_papierkorb(const QString& pfad);

// Squares the trash with a move into it that was cut short, for the files of
// `pfad`'s folder and stem (the file and its RAW companions), in the home
// trash and in the trash of the drive that holds the folder: an information
// file left without its file is removed, and one left empty beside its file
// gets the file's origin. Trashed files and all else stay.
void papierkorb_reste_entfernen(const QString& pfad);

// The operating system's text for an errno.
QString fehlertext(int nummer);

}  // namespace zv::platform
