/* Preloaded into 32-bit Wine when it runs under qemu-user (i386 guest).
 *
 * qemu-user 7.2 delivers a guest's SIGSEGV, SIGILL, SIGFPE and SIGTRAP with
 * the trap number in the signal context set to -1 instead of the x86 trap
 * that raised it. Wine's signal handlers pick the Windows exception from
 * that number, so under qemu every page fault becomes an illegal
 * instruction: guard pages, probes of memory inside exception blocks and
 * the like end the process, and Wine's own services crash while a prefix
 * is made.
 *
 * The shim stands between sigaction() and Wine's handlers for those
 * signals: when the trap number is -1, it puts back the one the signal and
 * its si_code say, then calls Wine's handler with the same arguments. On a
 * kernel that fills the trap number in it changes nothing.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stddef.h>
#include <ucontext.h>

enum {
    TRAP_DIVIDE = 0,
    TRAP_DEBUG = 1,
    TRAP_BREAKPOINT = 3,
    TRAP_INVALID_OPCODE = 6,
    TRAP_PROTECTION = 13,
    TRAP_PAGE_FAULT = 14,
    TRAP_FPU = 16,
    TRAP_ALIGNMENT = 17,
};

typedef int (*sigaction_fn)(int, const struct sigaction *, struct sigaction *);
typedef void (*handler_fn)(int, siginfo_t *, void *);

static handler_fn wine_handlers[NSIG];

static int trap_for(int sig, const siginfo_t *info)
{
    switch (sig) {
    case SIGSEGV:
        return info->si_code == SEGV_MAPERR || info->si_code == SEGV_ACCERR ? TRAP_PAGE_FAULT : TRAP_PROTECTION;
    case SIGBUS:
        return info->si_code == BUS_ADRALN ? TRAP_ALIGNMENT : TRAP_PROTECTION;
    case SIGILL:
        return TRAP_INVALID_OPCODE;
    case SIGFPE:
        return info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF ? TRAP_DIVIDE : TRAP_FPU;
    case SIGTRAP:
        return info->si_code == TRAP_TRACE ? TRAP_DEBUG : TRAP_BREAKPOINT;
    default:
        return -1;
    }
}

static void restore_trap(int sig, siginfo_t *info, void *context)
{
    ucontext_t *uc = context;
    if (uc->uc_mcontext.gregs[REG_TRAPNO] == -1)
        uc->uc_mcontext.gregs[REG_TRAPNO] = trap_for(sig, info);
    wine_handlers[sig](sig, info, context);
}

static int watched(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

int sigaction(int sig, const struct sigaction *act, struct sigaction *old)
{
    static sigaction_fn next;
    if (!next)
        next = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");

    handler_fn previous = watched(sig) ? wine_handlers[sig] : NULL;
    int status;
    if (act && watched(sig) && (act->sa_flags & SA_SIGINFO)) {
        struct sigaction wrapped = *act;
        wine_handlers[sig] = act->sa_sigaction;
        wrapped.sa_sigaction = restore_trap;
        status = next(sig, &wrapped, old);
    } else {
        status = next(sig, act, old);
    }
    /* Whoever asks sees the handler they installed, not the shim. */
    if (status == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == restore_trap)
        old->sa_sigaction = previous;
    return status;
}
