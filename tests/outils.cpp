/*
 * Gives the tests views of a tree, as text, as a list and as a test result, and runs other
 * programs as child processes. lance passes input and collects output through unlinked temporary
 * files rather than pipes, so a child is not blocked waiting for the parent to read.
 */
#include "outils.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// A leaf is bare and a missing child leaves its side of the comma empty: 4(1,5), 4(1,), 4(,5).
std::string forme(ab_t x)
{
    if (x == nullptr)
        return "";
    std::string s = std::to_string(x->e);
    if (x->gauche != nullptr || x->droite != nullptr)
        s.append(1, '(').append(forme(x->gauche)).append(1, ',').append(forme(x->droite)).append(1, ')');
    return s;
}

namespace {

void collecte(ab_t x, std::vector<element_t> &v)
{
    if (x == nullptr)
        return;
    collecte(x->gauche, v);
    v.push_back(x->e);
    collecte(x->droite, v);
}

std::string lit_descripteur(int fd)
{
    // The offset is shared with the child that wrote, so it has to return to the start.
    std::string s;
    char tampon[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
        s.append(tampon, static_cast<std::size_t>(n));
    return s;
}

int fichier_temporaire()
{
    // A writable array, because mkstemp writes the chosen name into it.
    char nom[] = "/tmp/arbre-XXXXXX";
    int fd = ::mkstemp(nom);
    if (fd < 0)
        std::abort();
    ::unlink(nom);
    return fd;
}

} // namespace

std::vector<element_t> elements(ab_t x)
{
    std::vector<element_t> v;
    collecte(x, v);
    return v;
}

testing::AssertionResult arbre_valide(ab_t x)
{
    const std::string faute = defaut_structure(x);
    if (faute.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << faute;
}

Execution lance(const std::string &programme,
                const std::vector<std::string> &arguments,
                const std::vector<std::string> &environnement,
                Sortie mode,
                const std::string &entree)
{
    int out = fichier_temporaire();
    int err = fichier_temporaire();
    int in = fichier_temporaire();
    if (::write(in, entree.data(), entree.size()) != static_cast<ssize_t>(entree.size()))
        std::abort();
    ::lseek(in, 0, SEEK_SET);

    std::vector<std::string> args = {programme};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // argv points into the strings of args, which must not change from here on.
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // putenv takes a non-const pointer and keeps it, so the child needs its own strings.
    std::vector<std::string> env = environnement;

    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (mode == Sortie::capturee)
            ::dup2(out, STDOUT_FILENO);
        else if (mode == Sortie::pleine)
            ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        for (auto &v : env)
            ::putenv(v.data());
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // statut is the raw wait status; a failed execv shows there as exit code 127. The output is
    // read only once the child has ended.
    Execution r;
    ::waitpid(pid, &r.statut, 0);
    r.sortie = lit_descripteur(out);
    r.erreurs = lit_descripteur(err);
    ::close(out);
    ::close(err);
    ::close(in);
    return r;
}

std::string lit_fichier(const std::string &chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
