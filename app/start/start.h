#pragma once
// The program's own start, after the crash log, the engine and the languages
// are set up.

namespace zv::app {

// The desktop identity the program's windows are grouped under.
inline constexpr const char* KENNUNG = "Zentavio.PhotoOrganizer";

// Prepares the application (identity, style sheet, icon, dark title bars),
// takes the data folder's lock, chooses the language from the setting
// `sprache` or the desktop, opens the main window and runs the event loop;
// returns its exit code. While another program holds the lock, it only says
// so and gives 0. An error on the way is logged and shown while the
// application object still exists, and gives 1.
int main(int& argc, char** argv);

}  // namespace zv::app
