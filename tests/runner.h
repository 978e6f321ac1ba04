// The interpreter run in this process on a script held in a string: what
// it writes, and what it can be asked to write besides, each caught apart.
#ifndef ARBREB_TESTS_RUNNER_H
#define ARBREB_TESTS_RUNNER_H

#include "script.h"

#include <string>

struct ScriptRun {
    std::string out;      // standard output, with --pas's steps
    std::string problems; // o.problemes
    std::string steps;    // the page's stream of o.ligne_suivie
    std::string story;    // and that line's story
    std::string svg, tex; // and the tree at the end, drawn with its marks
    int status = -1;
};

// Runs text, named "script", with o; the streams that o leaves null are
// caught into the run's fields.
ScriptRun run_script(const std::string &text, options_script o = {});

#endif
