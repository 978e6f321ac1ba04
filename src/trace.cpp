// The listener of the traced build's steps: the caller's, or one that does
// nothing.
#include "trace.h"

namespace {

void rien(void * /*contexte*/, const pas_s & /*p*/) {}
void rien(void * /*contexte*/, operation_t /*appele*/) {}

const ecouteur_s muet = {rien, rien, nullptr};

thread_local const ecouteur_s *ecouteur = &muet;
thread_local bool dedans = false; // the listener's own calls are no steps

} // namespace

const ecouteur_s *ecouter_pas(const ecouteur_s *e)
{
    const ecouteur_s *avant = ecouteur;
    ecouteur = e != nullptr ? e : &muet;
    return avant != &muet ? avant : nullptr;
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
