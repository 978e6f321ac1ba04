// The module beside std::set and POSIX tsearch, on the same keys.
//
// Counters: ns_par_op (time per element handled), octets_par_element (heap
// held per element, from mallinfo2) and, for the module and std::set,
// profondeur_moyenne (mean node depth, the root at 1): the cost per level
// of depth is ns_par_op / profondeur_moyenne.
#include "arbreB.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <malloc.h>
#include <random>
#include <search.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// n distinct keys in random order, and n more that are never inserted.
struct Cles {
    std::vector<element_t> presentes, absentes;
};

Cles cles(std::int64_t n)
{
    std::vector<element_t> v;
    for (std::uint32_t i = 0; i < 2 * static_cast<std::uint32_t>(n); i++)
        v.push_back(static_cast<element_t>(i * 2654435761U)); // odd multiplier: distinct
    std::mt19937 gen(12345);
    std::shuffle(v.begin(), v.end(), gen);
    const auto milieu = v.begin() + n;
    return {{v.begin(), milieu}, {milieu, v.end()}};
}

std::vector<element_t> melange(std::vector<element_t> v, unsigned graine)
{
    std::mt19937 gen(graine);
    std::shuffle(v.begin(), v.end(), gen);
    return v;
}

// Standard output sent to /dev/null while it lives.
class Puits {
public:
    Puits()
    {
        std::fflush(stdout);
        int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    Puits(const Puits &) = delete;
    Puits &operator=(const Puits &) = delete;
    ~Puits()
    {
        std::fflush(stdout);
        ::dup2(sauve, STDOUT_FILENO);
        ::close(sauve);
    }

private:
    int sauve = ::dup(STDOUT_FILENO);
};

std::size_t tas()
{
    return mallinfo2().uordblks;
}

// Every tree is built on a consolidated heap, so that its nodes lie in
// insertion order whichever structure freed memory last: layouts left by
// earlier runs would otherwise decide the cache behaviour. A large-bin
// request makes glibc merge its free lists; with trimming off, the memory
// stays mapped and no page faults fall into the timed code.
const int sans_rognage = mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());

void tas_neuf()
{
    std::free(std::malloc(4096));
}

struct Module {
    ab_t x = nullptr;
    Module() = default;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    ~Module() { vider(&x); }
    void ajoute(element_t a) { inserer(&x, a); }
    bool trouve(element_t a) const { return rechercher(x, a) != nullptr; }
    void retire(element_t a) { supprimer(&x, rechercher(x, a)); }
    void vide() { vider(&x); }
    void liste() const { parcours_infixe(x); }
    static void somme(ab_t n, double p, double &s)
    {
        if (n == nullptr)
            return;
        s += p;
        somme(n->gauche, p + 1, s);
        somme(n->droite, p + 1, s);
    }
    double profondeur_moyenne() const
    {
        double s = 0;
        somme(x, 1, s);
        return s / cardinal(x);
    }
};

struct Ensemble {
    std::set<element_t> s;
    void ajoute(element_t a) { s.insert(a); }
    bool trouve(element_t a) const { return s.find(a) != s.end(); }
    void retire(element_t a) { s.erase(a); }
    void vide() { s.clear(); }
    void liste() const
    {
        for (element_t a : s)
            affiche_element(a);
    }
    // Climbs libstdc++'s parent links up to the header node.
    double profondeur_moyenne() const
    {
        const auto *tete = s.end()._M_node;
        double total = 0;
        for (auto it = s.begin(); it != s.end(); ++it)
            for (const auto *n = it._M_node; n != tete; n = n->_M_parent)
                total += 1;
        return total / static_cast<double>(s.size());
    }
};

// tsearch keeps pointers; the element itself is stored in the pointer.
struct Tsearch {
    void *racine = nullptr;
    Tsearch() = default;
    Tsearch(const Tsearch &) = delete;
    Tsearch &operator=(const Tsearch &) = delete;
    ~Tsearch() { vide(); }
    static void *cle(element_t a)
    {
        return reinterpret_cast<void *>(static_cast<std::intptr_t>(a)); // NOLINT(performance-no-int-to-ptr)
    }
    static element_t valeur(const void *p)
    {
        return static_cast<element_t>(reinterpret_cast<std::intptr_t>(p));
    }
    static int ordre(const void *a, const void *b) { return -comparer(valeur(a), valeur(b)); }
    static void rien(void * /*cle*/) {}
    static void visite(const void *noeud, VISIT v, int /*niveau*/)
    {
        if (v == postorder || v == leaf)
            affiche_element(valeur(*static_cast<void *const *>(noeud)));
    }
    void ajoute(element_t a) { tsearch(cle(a), &racine, ordre); }
    bool trouve(element_t a) const { return tfind(cle(a), &racine, ordre) != nullptr; }
    void retire(element_t a) { tdelete(cle(a), &racine, ordre); }
    void vide()
    {
        tdestroy(racine, rien);
        racine = nullptr;
    }
    void liste() const { twalk(racine, visite); }
    static double profondeur_moyenne() { return 0; } // not measured
};

void par_element(benchmark::State &st, std::int64_t n)
{
    st.counters["ns_par_op"] =
        benchmark::Counter(static_cast<double>(n) / 1e9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class T>
void construit(T &t, const std::vector<element_t> &v)
{
    tas_neuf();
    for (element_t a : v)
        t.ajoute(a);
}

template <class T>
void forme_et_tas(benchmark::State &st, const std::vector<element_t> &v)
{
    const std::size_t avant = tas();
    T t;
    construit(t, v);
    st.counters["octets_par_element"] = static_cast<double>(tas() - avant) / static_cast<double>(v.size());
    if (double p = t.profondeur_moyenne(); p > 0)
        st.counters["profondeur_moyenne"] = p;
}

// Inserting every key of v into an empty tree, v in its order.
template <class T>
void insere(benchmark::State &st, const std::vector<element_t> &v)
{
    tas_neuf();
    for (auto _ : st) {
        T t;
        for (element_t a : v)
            t.ajoute(a);
        st.PauseTiming();
        t.vide();
        tas_neuf();
        st.ResumeTiming();
    }
    par_element(st, static_cast<std::int64_t>(v.size()));
    forme_et_tas<T>(st, v);
}

template <class T>
void insertion(benchmark::State &st)
{
    insere<T>(st, cles(st.range(0)).presentes);
}

template <class T>
void insertion_triee(benchmark::State &st)
{
    std::vector<element_t> v(static_cast<std::size_t>(st.range(0)));
    for (std::size_t i = 0; i < v.size(); i++)
        v[i] = static_cast<element_t>(i);
    insere<T>(st, v);
}

template <class T, bool succes>
void recherche(benchmark::State &st)
{
    const auto c = cles(st.range(0));
    T t;
    construit(t, c.presentes);
    const auto cherchees = melange(succes ? c.presentes : c.absentes, 7);
    for (auto _ : st)
        for (element_t a : cherchees)
            benchmark::DoNotOptimize(t.trouve(a));
    par_element(st, st.range(0));
    forme_et_tas<T>(st, c.presentes);
}

// rechercher then supprimer for the module; erase for std::set; tdelete.
template <class T>
void suppression(benchmark::State &st)
{
    const auto c = cles(st.range(0));
    auto moitie = melange(c.presentes, 11);
    moitie.resize(moitie.size() / 2);
    for (auto _ : st) {
        st.PauseTiming();
        T t;
        construit(t, c.presentes);
        st.ResumeTiming();
        for (element_t a : moitie)
            t.retire(a);
        st.PauseTiming();
        t.vide();
        st.ResumeTiming();
    }
    par_element(st, static_cast<std::int64_t>(moitie.size()));
}

template <class T>
void vidage(benchmark::State &st)
{
    const auto c = cles(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        T t;
        construit(t, c.presentes);
        st.ResumeTiming();
        t.vide();
    }
    par_element(st, st.range(0));
}

// A walk that writes the whole tree, repeated into /dev/null.
template <class T, class Marche>
void vers_le_puits(benchmark::State &st, Marche marche)
{
    const auto c = cles(st.range(0));
    T t;
    construit(t, c.presentes);
    Puits puits;
    for (auto _ : st)
        marche(t);
    par_element(st, st.range(0));
}

template <class T>
void parcours(benchmark::State &st)
{
    vers_le_puits<T>(st, [](const T &t) { t.liste(); });
}

void affichage(benchmark::State &st)
{
    vers_le_puits<Module>(st, [](const Module &t) { afficher_arbre(t.x); });
}

void tailles(benchmark::internal::Benchmark *b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}

void tailles_triees(benchmark::internal::Benchmark *b)
{
    b->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);
}

#define TROIS(f)                                                                                             \
    BENCHMARK_TEMPLATE(f, Module)->Apply(tailles);                                                           \
    BENCHMARK_TEMPLATE(f, Ensemble)->Apply(tailles);                                                         \
    BENCHMARK_TEMPLATE(f, Tsearch)->Apply(tailles)

TROIS(insertion);
TROIS(suppression);
TROIS(vidage);
TROIS(parcours);
BENCHMARK_TEMPLATE(recherche, Module, true)->Apply(tailles);
BENCHMARK_TEMPLATE(recherche, Ensemble, true)->Apply(tailles);
BENCHMARK_TEMPLATE(recherche, Tsearch, true)->Apply(tailles);
BENCHMARK_TEMPLATE(recherche, Module, false)->Apply(tailles);
BENCHMARK_TEMPLATE(recherche, Ensemble, false)->Apply(tailles);
BENCHMARK_TEMPLATE(recherche, Tsearch, false)->Apply(tailles);
BENCHMARK(affichage)->Apply(tailles);
BENCHMARK_TEMPLATE(insertion_triee, Module)->Apply(tailles_triees);
BENCHMARK_TEMPLATE(insertion_triee, Ensemble)->Apply(tailles_triees);

} // namespace

BENCHMARK_MAIN();
