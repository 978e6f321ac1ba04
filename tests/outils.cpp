#include "outils.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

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

// Every element of x strictly between bas and haut.
testing::AssertionResult verifie(ab_t x, long long bas, long long haut)
{
    if (x == nullptr)
        return testing::AssertionSuccess();
    if (x->e <= bas || x->e >= haut)
        return testing::AssertionFailure() << "element " << x->e << " out of order or repeated";
    for (ab_t fils : {x->gauche, x->droite})
        if (fils != nullptr && fils->parent != x)
            return testing::AssertionFailure() << "the child " << fils->e << " of " << x->e
                                               << " does not link back to it";
    auto g = verifie(x->gauche, bas, x->e);
    return g ? verifie(x->droite, x->e, haut) : g;
}

std::string lit_descripteur(int fd)
{
    std::string s;
    char tampon[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
        s.append(tampon, static_cast<std::size_t>(n));
    return s;
}

int fichier_temporaire()
{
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
    if (x != nullptr && x->parent != nullptr)
        return testing::AssertionFailure() << "the root " << x->e << " has a parent";
    return verifie(x, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
}

std::string capture_sortie(const std::function<void()> &f)
{
    std::fflush(stdout);
    int fd = fichier_temporaire();
    int sauve = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    f();
    std::fflush(stdout);
    ::dup2(sauve, STDOUT_FILENO);
    ::close(sauve);
    std::string s = lit_descripteur(fd);
    ::close(fd);
    return s;
}

Execution lance(const std::string &programme, const std::vector<std::string> &arguments,
                const std::vector<std::string> &environnement, Sortie mode, const std::string &entree)
{
    int out = fichier_temporaire();
    int err = fichier_temporaire();
    int in = fichier_temporaire();
    if (::write(in, entree.data(), entree.size()) != static_cast<ssize_t>(entree.size()))
        std::abort();
    ::lseek(in, 0, SEEK_SET);

    std::vector<std::string> args = {programme};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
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
