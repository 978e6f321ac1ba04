/*
 * Puts the script in a temporary file, lends another to each output stream left null, runs the
 * interpreter while standard output is captured, then reads those files back into the result.
 */
#include "runner.h"

#include "model.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The text of f, which it closes.
std::string read_back(std::FILE *f)
{
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        s += static_cast<char>(c);
    std::fclose(f);
    return s;
}

} // namespace

ScriptRun run_script(const std::string &text, options_script o)
{
    std::FILE *in = std::tmpfile();
    std::fputs(text.c_str(), in);
    std::rewind(in);
    // The order must match that of fields below, because one index pairs a stream with its string.
    std::FILE **streams[] = {&o.problemes, &o.pas, &o.recit, &o.dessin_svg, &o.dessin_tex};
    bool caught[std::size(streams)] = {};
    // Entry 0, problemes, is also replaced when it is stderr. A stream that the caller supplied is
    // neither read nor closed here.
    for (std::size_t i = 0; i < std::size(streams); i++)
        if (*streams[i] == nullptr || (i == 0 && *streams[i] == stderr)) {
            *streams[i] = std::tmpfile();
            caught[i] = true;
        }
    ScriptRun r;
    r.out = capture_stdout([&] { r.status = executer_script(in, "script", o); });
    std::fclose(in);
    std::string *fields[] = {&r.problems, &r.steps, &r.story, &r.svg, &r.tex};
    for (std::size_t i = 0; i < std::size(streams); i++)
        if (caught[i])
            *fields[i] = read_back(*streams[i]);
    return r;
}
