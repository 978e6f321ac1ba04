// A link-time seam around malloc, realloc and free (the binary is linked
// with -Wl,--wrap=malloc,--wrap=realloc,--wrap=free), so that tests can
// count the allocations and releases of the module and of arbre-script and
// make one of them fail, in the real code.
//
// In a whole program, ARBREB_FAIL_MALLOC=k makes the k-th allocation of the
// run fail, if it comes before the program starts to exit. fmemopen is
// wrapped too (--wrap=fmemopen): ARBREB_FAIL_FMEMOPEN=k fails its k-th call.
// So is unlinkat (--wrap=unlinkat): ARBREB_FAIL_UNLINK=NAME fails with EPERM the
// removal of each file called NAME, as an immutable file's would fail.
#ifndef ARBREB_TESTS_ALLOCATION_H
#define ARBREB_TESTS_ALLOCATION_H

namespace allocation {

long allocations(); // successful and failed calls so far
long releases();    // calls of free with a non-null pointer so far

// The k-th allocation from now fails with ENOMEM (k >= 1); 0 disarms.
void fail_at(long k);

// Each unlinkat of a file called name fails with EPERM from now on, as
// ARBREB_FAIL_UNLINK=name has it; nullptr disarms.
void fail_unlink(const char *name);

} // namespace allocation

#endif
