// The program as it starts, ending itself once its window and its tray icon are on
// screen: what the start-up benchmark times and weighs against the bare Qt program.

#include "bench/quit_when_shown.h"
#include "ui/qt/program.h"

int main(int argc, char** argv) {
    return ui::RunProgram(argc, argv, bench::QuitWhenShown);
}
