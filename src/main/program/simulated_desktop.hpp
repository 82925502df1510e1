#pragma once
// The desktop the program runs on where the real frameworks do not exist: the DAW (its
// scripting service is the DAW simulator on 127.0.0.1:31416) installed, running and frontmost,
// with a menu bar made from the menu-bar title table, so that DAW actions and menu clicks
// land somewhere. The desktop reads its own settings from the environment:
//   KEYWREN_SIM_TRACE   a file to trace what the desktop is asked to do into (clicks, posted
//                       keys, activations ...), appended to, one timestamped line each;
//                       "stderr" traces to standard error instead, each line after "sim: "
//   KEYWREN_SIM_FAULTS  comma-separated: no-accessibility (no Accessibility permission, so no
//                       event tap), no-run-loop-source
namespace keywren::program {

void set_up_simulated_desktop() noexcept;

}  // namespace keywren::program
