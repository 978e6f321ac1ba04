/*
 * Cuts a script into lines and words inside one growing buffer, turns words into bounded integers,
 * and quotes text for messages. lire_ligne refills the buffer held by lecteur_s; mot_suivant and
 * reste then end their words by writing NULs into it, so what they return lasts only until the
 * next lire_ligne.
 */
#include "script_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void *allouer(void *p, std::size_t n)
{
    p = std::realloc(p, n);
    if (p == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    return p;
}

bool lire_ligne(lecteur_s &l)
{
    std::size_t n = 0;
    int c = 0;
    l.octet_nul = false;
    while ((c = std::getc(l.f)) != EOF && c != '\n') {
        // Room for this byte and the final NUL; the capacity goes 0, 128, 384.
        if (n + 2 > l.capacite) {
            l.capacite = l.capacite * 2 + 128;
            l.ligne = static_cast<char *>(allouer(l.ligne, l.capacite));
        }
        l.octet_nul = l.octet_nul || c == '\0';
        l.ligne[n++] = static_cast<char>(c);
    }
    // A last line without a line feed still counts as a line.
    if (c == EOF && n == 0)
        return false;
    if (n > 0 && l.ligne[n - 1] == '\r')
        n--;
    if (l.numero++ == 0 && n >= 3 && std::memcmp(l.ligne, "\xEF\xBB\xBF", 3) == 0) {
        n -= 3;
        std::memmove(l.ligne, l.ligne + 3, n);
    }
    // Still null if no line so far had a byte before its line feed: true is returned all the same.
    if (l.ligne != nullptr)
        l.ligne[n] = '\0';
    return true;
}

namespace {

bool blanc(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

char *mot_suivant(char *&p)
{
    while (blanc(*p))
        p++;
    if (*p == '\0' || *p == '#')
        return nullptr;
    char *mot = p;
    while (*p != '\0' && !blanc(*p) && *p != '#')
        p++;
    // p stays on the new NUL, so the next call returns nullptr.
    if (*p == '#')
        *p = '\0'; // the comment runs to the end of the line
    else if (*p != '\0')
        *p++ = '\0';
    return mot;
}

const char *reste(char *p)
{
    while (blanc(*p))
        p++;
    char *fin = p + std::strlen(p);
    while (fin > p && blanc(fin[-1]))
        fin--;
    *fin = '\0';
    return p;
}

bool lire_entier(const char *mot, std::int64_t min, std::int64_t max, std::int64_t &v)
{
    const bool negatif = *mot == '-';
    if (*mot == '-' || *mot == '+')
        mot++;
    if (*mot == '\0')
        return false;
    v = 0;
    for (; *mot != '\0'; mot++) {
        if (*mot < '0' || *mot > '9')
            return false;
        v = v * 10 + (*mot - '0');
        // Stops once the magnitude fits neither sign, which also keeps v small. With 32-bit
        // bounds, 2147483648 passes here because -v equals min; the last test then accepts it only
        // if negative.
        if (v > max && -v < min)
            return false;
    }
    if (negatif)
        v = -v;
    return v >= min && v <= max;
}

bool lire_element(const char *mot, element_t &a)
{
    std::int64_t v = 0;
    if (!lire_entier(mot, INT32_MIN, INT32_MAX, v))
        return false;
    a = static_cast<element_t>(v);
    return true;
}

namespace {

// The length of the character at p if it is printable UTF-8 (neither a
// control nor malformed, overlong, a surrogate or past U+10FFFF), else 0.
// U+FEFF, a byte-order mark out of place, counts as a control: it would
// not show.
std::size_t caractere(const unsigned char *p)
{
    const unsigned c = p[0];
    if (c < 0x80)
        return c >= 0x20 && c != 0x7F ? 1 : 0;
    std::size_t n = 0;
    unsigned v = 0;
    unsigned plus_petit = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, v = c & 0x1FU, plus_petit = 0xA0; // U+0080 to U+009F are the C1 controls
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, v = c & 0x0FU, plus_petit = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, v = c & 0x07U, plus_petit = 0x10000;
    } else {
        return 0;
    }
    // The final NUL is no continuation byte, so a character cut short ends the loop before p runs
    // past the text.
    for (std::size_t i = 1; i < n; i++) {
        if ((p[i] & 0xC0U) != 0x80)
            return 0;
        v = v << 6 | (p[i] & 0x3FU);
    }
    if (v < plus_petit || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFEFF)
        return 0;
    return n;
}

} // namespace

void citer(std::FILE *f, const char *texte, std::size_t longueur_max)
{
    const auto *p = reinterpret_cast<const unsigned char *>(texte);
    const std::size_t longueur = std::strlen(texte);
    std::size_t i = 0;
    while (i < longueur) {
        const std::size_t n = caractere(p + i);
        // The limit counts bytes of texte, not the four characters of an escape. At i = 39 with a
        // limit of 40, a two-byte character is left out whole rather than split.
        if (i + (n == 0 ? 1 : n) > longueur_max) {
            std::fprintf(f, "... (%zu %s)", longueur, longueur > 1 ? "octets" : "octet");
            return;
        }
        if (n == 0) {
            std::fprintf(f, "\\x%02x", p[i++]);
        } else {
            std::fwrite(p + i, 1, n, f);
            i += n;
        }
    }
}

void signaler_echec(std::FILE *f, const char *echec, const char *nom, int erreur)
{
    std::fprintf(f, "%s: ", echec);
    citer(f, nom, SIZE_MAX);
    std::fprintf(f, ": %s\n", std::strerror(erreur));
}
