// The listener of the traced build's steps: the caller's, or none.
#include "trace.h"

constinit thread_local const ecouteur_s *trace::ecouteur = nullptr;

namespace {

constinit thread_local bool dedans = false; // the listener's own calls are no steps

} // namespace

const ecouteur_s *ecouter_pas(const ecouteur_s *e)
{
    const ecouteur_s *avant = trace::ecouteur;
    trace::ecouteur = e;
    return avant;
}

bool trace::dire(const pas_s &p)
{
    if (dedans)
        return false;
    dedans = true;
    ecouteur->pas(ecouteur->contexte, p);
    dedans = false;
    return true;
}

void trace::dire_retour(operation_t appele)
{
    if (dedans)
        return;
    dedans = true;
    ecouteur->retour(ecouteur->contexte, appele);
    dedans = false;
}

void trace::dire_variable(const variable_s &v)
{
    if (dedans || ecouteur->variable == nullptr)
        return;
    dedans = true;
    ecouteur->variable(ecouteur->contexte, v);
    dedans = false;
}
