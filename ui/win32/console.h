#pragma once

// A program of the Windows subsystem starts without a console. Where its standard output
// or error leads nowhere (started from a console window, nothing redirected), they are
// connected to the console of the process that started it, if it has one, so that the
// answers on the command line reach the user there; output redirected to a file or a pipe
// stays where it goes.
namespace ui {

void AttachParentConsole();
// Lets go of that console once nothing more is written to it: otherwise closing the
// console window would end the program with it.
void DetachConsole();

} // namespace ui
