// The module beside std::set and POSIX tsearch, on the same keys, and the
// demonstration program beside its floor. Standard output, where the
// listings and pictures go, is /dev/null; the report goes to standard error
// (or to --benchmark_out).
//
// Time per element is Google Benchmark's own: items_per_second, one item per
// element handled. Counters: bytes_per_element (heap held, from mallinfo2),
// and for the module mean_depth (mean node depth, the root at 1) beside
// balanced_depth, the same figure for a perfectly balanced tree of n nodes.
//
// The AVL tree (avl.h) beside std::set: rounds that alternate which of the
// two goes first, each operation timed alone on the same keys; counters
// avl_ns and set_ns, the medians of the rounds' ns per element, and ratio,
// the median of the rounds' ratios.
#include "arbreB.h"
#include "avl.h"
#include "figure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <random>
#include <search.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// n distinct keys in random order, and n more that are never inserted.
struct Keys {
    std::vector<element_t> present, absent;
};

Keys keys(std::int64_t n)
{
    std::vector<element_t> v;
    for (std::uint32_t i = 0; i < 2 * static_cast<std::uint32_t>(n); i++)
        v.push_back(static_cast<element_t>(i * 2654435761U)); // odd multiplier: distinct
    std::mt19937 gen(12345);
    std::shuffle(v.begin(), v.end(), gen);
    const auto middle = v.begin() + n;
    return {{v.begin(), middle}, {middle, v.end()}};
}

std::vector<element_t> shuffled(std::vector<element_t> v, unsigned seed)
{
    std::mt19937 gen(seed);
    std::shuffle(v.begin(), v.end(), gen);
    return v;
}

// Every tree is built on a consolidated heap, so that its nodes lie in
// insertion order whichever structure freed memory last. A large-bin
// request makes glibc merge its free lists; with trimming off, the memory
// stays mapped and no page faults fall into the timed code. Round after
// round in one process, the nodes still scatter: the AVL's rounds each have
// a process of their own (round_alone).
const int no_trim = mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());

void fresh_heap()
{
    std::free(std::malloc(4096));
}

struct Module {
    ab_t x = nullptr;
    Module() = default;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    ~Module() { vider(&x); }
    void add(element_t a) { inserer(&x, a); }
    bool find(element_t a) const { return rechercher(x, a) != nullptr; }
    void remove(element_t a) { supprimer(&x, rechercher(x, a)); }
    void clear() { vider(&x); }
    void list() const { parcours_infixe(x); }
};

struct Avl {
    ab_t x = nullptr;
    Avl() = default;
    Avl(const Avl &) = delete;
    Avl &operator=(const Avl &) = delete;
    ~Avl() { vider(&x); }
    void add(element_t a) { inserer_avl(&x, a); }
    bool find(element_t a) const { return rechercher(x, a) != nullptr; }
    void remove(element_t a) { supprimer_avl(&x, rechercher(x, a)); }
    void clear() { vider(&x); }
};

struct Set {
    std::set<element_t> s;
    void add(element_t a) { s.insert(a); }
    bool find(element_t a) const { return s.find(a) != s.end(); }
    void remove(element_t a) { s.erase(a); }
    void clear() { s.clear(); }
    void list() const
    {
        for (element_t a : s)
            affiche_element(a);
    }
};

// tsearch keeps pointers; the element itself is stored in the pointer.
struct Tsearch {
    void *root = nullptr;
    Tsearch() = default;
    Tsearch(const Tsearch &) = delete;
    Tsearch &operator=(const Tsearch &) = delete;
    ~Tsearch() { clear(); }
    static void *key(element_t a)
    {
        return reinterpret_cast<void *>(static_cast<std::intptr_t>(a)); // NOLINT(performance-no-int-to-ptr)
    }
    static element_t value(const void *p)
    {
        return static_cast<element_t>(reinterpret_cast<std::intptr_t>(p));
    }
    static int order(const void *a, const void *b) { return -comparer(value(a), value(b)); }
    static void nothing(void * /*key*/) {}
    static void visit(const void *node, VISIT v, int /*level*/)
    {
        if (v == postorder || v == leaf)
            affiche_element(value(*static_cast<void *const *>(node)));
    }
    void add(element_t a) { tsearch(key(a), &root, order); }
    bool find(element_t a) const { return tfind(key(a), &root, order) != nullptr; }
    void remove(element_t a) { tdelete(key(a), &root, order); }
    void clear()
    {
        tdestroy(root, nothing);
        root = nullptr;
    }
    void list() const { twalk(root, visit); }
};

template <class T>
void build(T &t, const std::vector<element_t> &v)
{
    fresh_heap();
    for (element_t a : v)
        t.add(a);
}

void depth_sum(ab_t x, double depth, double &sum)
{
    if (x == nullptr)
        return;
    sum += depth;
    depth_sum(x->gauche, depth + 1, sum);
    depth_sum(x->droite, depth + 1, sum);
}

// Heap per element and, for the module, its depth beside a balanced tree's.
template <class T>
void shape_counters(benchmark::State &st, const std::vector<element_t> &v)
{
    const std::size_t before = mallinfo2().uordblks;
    T t;
    build(t, v);
    const auto n = static_cast<double>(v.size());
    st.counters["bytes_per_element"] = static_cast<double>(mallinfo2().uordblks - before) / n;
    if constexpr (std::is_same_v<T, Module>) {
        double sum = 0;
        depth_sum(t.x, 1, sum);
        st.counters["mean_depth"] = sum / n;
        // A balanced tree has 2^(d-1) nodes at depth d; the last level holds the rest.
        double balanced = 0;
        double left = n;
        for (double d = 1, level = 1; left > 0; d++, level *= 2) {
            balanced += d * std::min(level, left);
            left -= level;
        }
        st.counters["balanced_depth"] = balanced / n;
    }
}

void per_element(benchmark::State &st, std::size_t n)
{
    st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(n));
}

// Inserting every key of v into an empty tree, v in its order.
template <class T>
void insert_all(benchmark::State &st, const std::vector<element_t> &v)
{
    fresh_heap();
    for (auto _ : st) {
        T t;
        for (element_t a : v)
            t.add(a);
        st.PauseTiming();
        t.clear();
        fresh_heap();
        st.ResumeTiming();
    }
    per_element(st, v.size());
    shape_counters<T>(st, v);
}

template <class T>
void insertion(benchmark::State &st)
{
    insert_all<T>(st, keys(st.range(0)).present);
}

template <class T>
void sorted_insertion(benchmark::State &st)
{
    std::vector<element_t> v(static_cast<std::size_t>(st.range(0)));
    for (std::size_t i = 0; i < v.size(); i++)
        v[i] = static_cast<element_t>(i);
    insert_all<T>(st, v);
}

template <class T, bool hit>
void search(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    T t;
    build(t, k.present);
    const auto wanted = shuffled(hit ? k.present : k.absent, 7);
    for (auto _ : st)
        for (element_t a : wanted)
            benchmark::DoNotOptimize(t.find(a));
    per_element(st, wanted.size());
}

// rechercher then supprimer for the module; erase for std::set; tdelete.
template <class T>
void removal(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    auto half = shuffled(k.present, 11);
    half.resize(half.size() / 2);
    for (auto _ : st) {
        st.PauseTiming();
        T t;
        build(t, k.present);
        st.ResumeTiming();
        for (element_t a : half)
            t.remove(a);
        st.PauseTiming();
        t.clear();
        st.ResumeTiming();
    }
    per_element(st, half.size());
}

template <class T>
void clearing(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        T t;
        build(t, k.present);
        st.ResumeTiming();
        t.clear();
    }
    per_element(st, k.present.size());
}

template <class T>
void listing(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    T t;
    build(t, k.present);
    for (auto _ : st)
        t.list();
    per_element(st, k.present.size());
}

void drawing(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    Module t;
    build(t, k.present);
    for (auto _ : st)
        afficher_arbre(t.x);
    per_element(st, k.present.size());
}

// Fills t with n random keys, or with the chain that n sorted keys make.
void grow(Module &t, std::int64_t n, bool chain)
{
    if (chain)
        for (element_t a = 0; a < n; a++)
            t.add(a);
    else
        build(t, keys(n).present);
}

// A walk of the module's tree of n random keys, or of the chain: the
// level-order walk's worst case, n^2 / 2 steps.
void walk(benchmark::State &st, void (*f)(ab_t), bool chain)
{
    Module t;
    grow(t, st.range(0), chain);
    for (auto _ : st)
        f(t.x);
    per_element(st, static_cast<std::size_t>(st.range(0)));
}

// The top-down drawing of n random keys, or of the chain of n sorted keys:
// the layout, then its SVG, written to /dev/null.
void top_down(benchmark::State &st, bool chain)
{
    Module t;
    grow(t, st.range(0), chain);
    std::FILE *f = std::fopen("/dev/null", "w");
    for (auto _ : st)
        ecrire_svg(f, t.x, "Affichage");
    std::fclose(f);
    per_element(st, static_cast<std::size_t>(st.range(0)));
}

// A script that inserts n random keys, 1,000 to a line, then asks
// cardinal, read by arbre-script's interpreter; beside the same work done
// through the module directly. Both release the tree.
void script_direct(benchmark::State &st)
{
    const auto k = keys(st.range(0));
    for (auto _ : st) {
        Module t;
        build(t, k.present);
        std::printf("cardinal: %d\n", cardinal(t.x));
    }
    per_element(st, k.present.size());
}

// A whole run of a program, its output to /dev/null.
void run(benchmark::State &st, char *const *argv)
{
    const char *path = argv[0];
    for (auto _ : st) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0) {
            st.SkipWithError("the program did not run");
            break;
        }
    }
}

void program(benchmark::State &st, const char *path)
{
    char *const argv[] = {const_cast<char *>(path), nullptr}; // NOLINT(cppcoreguidelines-pro-type-const-cast)
    run(st, argv);
}

// The same script run by arbre-script, whose interpreter hears the module's
// steps; with pas, those of its last insertion line are written as well.
void script_read(benchmark::State &st, bool pas)
{
    const auto k = keys(st.range(0));
    char name[] = "/tmp/arbre_bench_XXXXXX";
    const int fd = mkstemp(name);
    std::FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (f == nullptr) {
        st.SkipWithError("no temporary file");
        return;
    }
    for (std::size_t i = 0; i < k.present.size(); i++)
        std::fprintf(
            f, i % 1000 == 0 ? "%sinserer %d" : "%s %d", i % 1000 == 0 && i > 0 ? "\n" : "", k.present[i]);
    std::fputs("\ncardinal\n", f);
    std::fclose(f);
    std::string line = std::to_string((k.present.size() + 999) / 1000);
    std::string path = ARBREB_SCRIPT_PROGRAM;
    std::string option = "--pas";
    char *const plain[] = {path.data(), name, nullptr};
    char *const traced[] = {path.data(), option.data(), line.data(), name, nullptr};
    run(st, pas ? traced : plain);
    std::remove(name);
    per_element(st, k.present.size());
}

enum class Step : std::uint8_t { insert, search, remove, clear };

// The keys of a comparison, in the order that insertion takes them: n
// random keys in random order (those of the tables above), or 0 to n - 1
// increasing; the order in which searches take them; the half that
// removals take, in their order.
struct Workload {
    std::vector<element_t> order, wanted, half;
};

Workload workload(std::int64_t n, bool sorted)
{
    Workload w;
    if (sorted) {
        for (element_t a = 0; a < n; a++)
            w.order.push_back(a);
        w.wanted = w.order;
        for (element_t a = 0; a < n; a += 2)
            w.half.push_back(a);
    } else {
        w.order = keys(n).present;
        w.wanted = shuffled(w.order, 7);
        w.half = shuffled(w.order, 11);
        w.half.resize(w.half.size() / 2);
    }
    return w;
}

// One run of s on a tree built from w, timed by the processor time that it
// takes, so that time the machine gives to others stays out: ns per element
// handled.
template <class T>
double round_of(Step s, const Workload &w)
{
    T t;
    if (s == Step::insert)
        fresh_heap();
    else
        build(t, w.order);
    const std::clock_t start = std::clock();
    std::size_t handled = w.order.size();
    switch (s) {
    case Step::insert:
        for (element_t a : w.order)
            t.add(a);
        break;
    case Step::search:
        for (element_t a : w.wanted)
            benchmark::DoNotOptimize(t.find(a));
        handled = w.wanted.size();
        break;
    case Step::remove:
        for (element_t a : w.half)
            t.remove(a);
        handled = w.half.size();
        break;
    case Step::clear:
        t.clear();
        break;
    }
    const double ns = 1e9 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return ns / static_cast<double>(handled);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size() / 2;
    return v.size() % 2 == 1 ? v[k] : (v[k - 1] + v[k]) / 2;
}

// One round in a process of its own: "--round avl|set STEP N sorted|random"
// prints the round's ns per element. Its heap is one that no tree has used:
// taken from the system, faulted in, then given back to malloc, which keeps
// it (no_trim), so that each tree's nodes lie in insertion order.
int round_alone(char **argv)
{
    const bool avl = std::strcmp(argv[2], "avl") == 0;
    const auto s = static_cast<Step>(std::atoi(argv[3]));
    const std::int64_t n = std::atoll(argv[4]);
    mallopt(M_MMAP_THRESHOLD, std::numeric_limits<int>::max());
    const Workload w = workload(n, std::strcmp(argv[5], "sorted") == 0);
    const auto bytes = static_cast<std::size_t>(n) * 64;
    auto *heap = static_cast<char *>(std::malloc(bytes));
    if (heap == nullptr)
        return 1;
    std::memset(heap, 1, bytes);
    std::free(heap);
    std::printf("%.17g\n", avl ? round_of<Avl>(s, w) : round_of<Set>(s, w));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The round of s for n keys, of the AVL or of std::set, run alone; a
// negative time if it could not run.
double round_apart(bool avl, Step s, std::int64_t n, bool sorted)
{
    const std::string step = std::to_string(static_cast<int>(s));
    const std::string size = std::to_string(n);
    const char *argv[] = {"/proc/self/exe",
                          "--round",
                          avl ? "avl" : "set",
                          step.c_str(),
                          size.c_str(),
                          sorted ? "sorted" : "random",
                          nullptr};
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    char *const *args = const_cast<char *const *>(argv);
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, args, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    std::size_t got = 0;
    ssize_t k = 0;
    while (got < sizeof text - 1 && (k = read(out[0], text + got, sizeof text - 1 - got)) > 0)
        got += static_cast<std::size_t>(k);
    close(out[0]);
    int status = 1;
    if (!spawned || waitpid(pid, &status, 0) != pid || status != 0 || got == 0)
        return -1;
    return std::strtod(text, nullptr);
}

// Each iteration a round of the AVL and of std::set, each in a process of
// its own, the first of the two alternating; its time is the AVL's per
// element.
template <Step s, bool sorted>
void avl_beside_set(benchmark::State &st)
{
    const std::int64_t n = st.range(0);
    std::vector<double> avl;
    std::vector<double> set;
    std::vector<double> ratio;
    for (auto _ : st) {
        const bool avl_first = avl.size() % 2 == 0;
        const double first = round_apart(avl_first, s, n, sorted);
        const double second = round_apart(!avl_first, s, n, sorted);
        if (first < 0 || second < 0) {
            st.SkipWithError("a round did not run");
            break;
        }
        avl.push_back(avl_first ? first : second);
        set.push_back(avl_first ? second : first);
        ratio.push_back(avl.back() / set.back());
        st.SetIterationTime(avl.back() * 1e-9);
    }
    st.counters["avl_ns"] = median(avl);
    st.counters["set_ns"] = median(set);
    st.counters["ratio"] = median(ratio);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}

#define THREE(f)                                                                                             \
    BENCHMARK_TEMPLATE(f, Module)->Apply(sizes);                                                             \
    BENCHMARK_TEMPLATE(f, Set)->Apply(sizes);                                                                \
    BENCHMARK_TEMPLATE(f, Tsearch)->Apply(sizes)

THREE(insertion);
THREE(removal);
THREE(clearing);
THREE(listing);
BENCHMARK_TEMPLATE(search, Module, true)->Apply(sizes);
BENCHMARK_TEMPLATE(search, Set, true)->Apply(sizes);
BENCHMARK_TEMPLATE(search, Tsearch, true)->Apply(sizes);
BENCHMARK_TEMPLATE(search, Module, false)->Apply(sizes);
BENCHMARK_TEMPLATE(search, Set, false)->Apply(sizes);
BENCHMARK_TEMPLATE(search, Tsearch, false)->Apply(sizes);
BENCHMARK(drawing)->Apply(sizes);
BENCHMARK_TEMPLATE(sorted_insertion, Module)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(sorted_insertion, Set)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walk, prefixe, parcours_prefixe, false)->Apply(sizes);
BENCHMARK_CAPTURE(walk, largeur, parcours_largeur, false)->Apply(sizes);
BENCHMARK_CAPTURE(walk, infixe_chain, parcours_infixe, true)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(walk, largeur_chain, parcours_largeur, true)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(top_down, random, false)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(top_down, chain, true)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(script_direct)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(script_read, plain, false)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(script_read, pas, true)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, arbre, ARBREB_PROGRAM)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(program, floor, ARBREB_FLOOR)->Unit(benchmark::kMicrosecond);

// Rounds: 11 at 100,000 keys, 7 at 1,000,000.
#define AVL_BESIDE_SET(s, sorted)                                                                            \
    BENCHMARK_TEMPLATE(avl_beside_set, Step::s, sorted)->Arg(100000)->Iterations(11)->UseManualTime();       \
    BENCHMARK_TEMPLATE(avl_beside_set, Step::s, sorted)->Arg(1000000)->Iterations(7)->UseManualTime()

AVL_BESIDE_SET(insert, false);
AVL_BESIDE_SET(search, false);
AVL_BESIDE_SET(remove, false);
AVL_BESIDE_SET(clear, false);
AVL_BESIDE_SET(insert, true);
AVL_BESIDE_SET(search, true);
AVL_BESIDE_SET(remove, true);
AVL_BESIDE_SET(clear, true);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--round") == 0)
        return round_alone(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    benchmark::ConsoleReporter report;
    report.SetOutputStream(&std::cerr);
    report.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
