#pragma once
// What the operating system is asked for. One implementation per platform; the
// rest of the program includes only this header.

#include <QString>

namespace zv::platform {

// Folder of the running program file, absolute.
QString programm_ordner();

// The user's home folder ($HOME, else the password database).
QString home_ordner();

// Per-user application-data base: $XDG_DATA_HOME, else $HOME/.local/share, else
// the home folder. The catalogue and the crash log both use it.
QString daten_basis();

// Locale name of the user-interface language ("de-AT", "es_MX", …), or empty.
QString ui_sprache();

// Suffix of executable files ("" here).
QString exe_endung();

// Name and version of the operating system as Qt reports them
// ("Debian GNU/Linux 12 (bookworm), linux 6.1.0-18-amd64").
QString system_name();

// Hands heap memory freed by the program back to the system. glibc keeps it
// for later allocations otherwise, so dropping a large list would leave the
// program's resident size where it was.
void speicher_zurueckgeben();

// Tells the user about a failure when no window can be shown: here the title
// and the message go to standard error. Errors of that write are ignored.
void meldung_ohne_fenster(const QString& titel, const QString& text);

}  // namespace zv::platform

namespace zv::platform {

// Renames without ever replacing what is at `nach`. Returns 0 or the errno
// (EEXIST when something is there, EXDEV across devices).
int umbenennen_ohne_ersetzen(const QString& von, const QString& nach);

// The longest file name, in bytes, that the file system holding `ordner` (or
// its nearest existing parent folder) takes; 255 when that cannot be asked.
int namen_grenze(const QString& ordner);

// This process's id.
qint64 prozess_nummer();

// Whether a process of this id runs (also one of another user, which cannot
// be signalled); false for an id that no process has.
bool prozess_laeuft(qint64 pid);

}  // namespace zv::platform
